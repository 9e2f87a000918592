#include "dsp/engine/DelayEngine.h"

#include "dsp/blocks/FAST.h"
#include "dsp/engine/ReferenceTapBank.h"
#include "dsp/engine/ScopedFlushToZero.h"
#include "dsp/simd/VectorTapBank.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Rates above this would give every one of the 16 eight-second lines tens of megabytes; no audio
// interface runs faster.
constexpr double maximumSampleRate = 768000.0;

std::unique_ptr<TapBank> makeTapBank(EnginePath path)
{
    if (path == EnginePath::reference)
        return std::make_unique<ReferenceTapBank>();
    return std::make_unique<VectorTapBank>(path);
}
} // namespace

// A path this processor cannot run falls back to the fastest one it can.
DelayEngine::DelayEngine(EnginePath enginePath)
    : path(isAvailable(enginePath) ? enginePath : fastestEnginePath()), taps(makeTapBank(path))
{
}

DelayEngine::~DelayEngine() = default;

bool DelayEngine::Prepare(double sampleRate, int maximumExpectedSamplesPerBlock, bool postLimiterOn)
{
    if (!(std::isfinite(sampleRate) && sampleRate > 0.0 && sampleRate <= maximumSampleRate &&
          maximumExpectedSamplesPerBlock >= 1))
    {
        prepared = false;
        return false;
    }

    // Every allocation goes into locals, and the taps (which keep their old state if theirs
    // fails) come last: an allocation that throws leaves the engine as it was, never half built.
    const auto blockSize = static_cast<size_t>(maximumExpectedSamplesPerBlock);
    const auto limiterSize = static_cast<unsigned>(sampleRate / 750.0);
    std::optional<Limiter> newLimiters[numChannels];
    std::optional<BasicDelay> newDryDelays[numChannels];
    std::vector<float> newDryBuffers[numChannels];
    std::vector<unsigned char> newPostLimiterReads[numChannels];
    for (int ch = 0; ch < numChannels; ++ch)
    {
        newLimiters[ch].emplace(sampleRate, limiterSize);
        const auto m = newLimiters[ch]->GetLatencySamples();
        newDryDelays[ch].emplace(2 * m);
        newDryDelays[ch]->SetDelayCoefficient(0.63212055f);
        newDryDelays[ch]->SetDelay(m);
        newDryDelays[ch]->Reset();
        newDryBuffers[ch].resize(blockSize);
        newPostLimiterReads[ch].resize(blockSize);
    }

    const auto coefficientFor = [sampleRate](float seconds)
    { return smoothingCoefficient(smoothingSamples(seconds, sampleRate)); };
    taps->Prepare(static_cast<float>(sampleRate), static_cast<int>(8.0 * sampleRate),
                  static_cast<double>(coefficientFor(0.1f)));

    const auto gainCoefficient = coefficientFor(0.01f);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The levels carry over a preparation: only their glide restarts.
        for (auto* gain : {&wetGainSmoothers[ch], &dryGainSmoothers[ch]})
        {
            gain->coefficient = gainCoefficient;
            gain->snapNext = true;
            gain->current = gain->target;
        }
        std::swap(limiters[ch], newLimiters[ch]);
        std::swap(dryDelays[ch], newDryDelays[ch]);
        std::swap(dryBuffers[ch], newDryBuffers[ch]);
        std::swap(postLimiterReads[ch], newPostLimiterReads[ch]);
    }
    control.Prepare(sampleRate);
    maximumBlockSize = maximumExpectedSamplesPerBlock;
    lastPostLimiterOn = postLimiterOn;
    prepared = true;
    return true;
}

bool DelayEngine::FollowPostLimiter(bool on)
{
    if (!prepared || on == lastPostLimiterOn)
        return false;

    for (auto& dryDelay : dryDelays)
        dryDelay->Reset();
    lastPostLimiterOn = on;
    return true;
}

int DelayEngine::GetLatencySamples() const
{
    return prepared && lastPostLimiterOn ? limiters[0]->GetLatencySamples() : 0;
}

void DelayEngine::Process(float* const* channels, int numChannelsToProcess, int numSamples,
                          bool active, const EngineParameters& parameters,
                          const LiveSwitch& postLimiter)
{
    const auto ins = std::min(numChannelsToProcess, numChannels);
    if (!prepared || numSamples <= 0 || ins < 1)
        return;

    ScopedFlushToZero flushToZero(true);

    // One NaN or infinity from upstream would poison the shifters' allpass states for good.
    for (int ch = 0; ch < ins; ++ch)
        for (int i = 0; i < numSamples; ++i)
            channels[ch][i] = std::isfinite(channels[ch][i]) ? channels[ch][i] : 0.0f;

    // dryBuffers hold one announced block, so a longer block runs in pieces of that size.
    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        float* piece[numChannels]{};
        for (int ch = 0; ch < ins; ++ch)
            piece[ch] = channels[ch] + start;
        ProcessPiece(piece, ins, std::min(maximumBlockSize, numSamples - start), active, parameters,
                     postLimiter);
    }
}

void DelayEngine::ProcessPiece(float* const* channels, int ins, int numSamples, bool active,
                               const EngineParameters& parameters, const LiveSwitch& postLimiter)
{
    // Bypass fades to the dry signal alone. Just above the bottom of their range the levels
    // mute, so the knob's end is silence.
    auto wetTarget = 0.0f;
    auto dryTarget = 1.0f;
    if (active)
    {
        const auto wetLin =
            static_cast<float>(std::pow(10.0, static_cast<double>(parameters.wet) * 0.05));
        const auto dryLin =
            static_cast<float>(std::pow(10.0, static_cast<double>(parameters.dry) * 0.05));
        wetTarget = parameters.wet < -17.0f ? 0.0f : wetLin;
        dryTarget = parameters.dry > -17.0f ? dryLin : 0.0f;
    }
    for (int ch = 0; ch < ins; ++ch)
    {
        wetGainSmoothers[ch].SetTarget(wetTarget);
        dryGainSmoothers[ch].SetTarget(dryTarget);
        FAST::Copy(numSamples, channels[ch], dryBuffers[ch].data());
    }

    // The control of one channel never reads the other's audio, so both channels' control can
    // run before their taps; the random draws keep their order (channel 0, then 1).
    for (int ch = 0; ch < ins; ++ch)
    {
        control.SetUpTaps(ch, parameters, *taps);
        control.UpdateShiftStyle(ch, parameters, *taps);
    }
    taps->Render(channels, ins, numSamples, control);

    // "Post Limiter" is read for every sample, as the host may switch it part-way through a
    // block, then once for the dry path; channel 0 first. All reads come first, in that order, so
    // that the loops below call nothing.
    bool dryDelayOn[numChannels]{};
    for (int ch = 0; ch < ins; ++ch)
    {
        auto* on = postLimiterReads[ch].data();
        for (int i = 0; i < numSamples; ++i)
            on[i] = postLimiter.IsOn();
        dryDelayOn[ch] = postLimiter.IsOn();
    }

    // The two channels' limiters side by side, so that their envelopes' dependency chains
    // overlap; otherwise each over its runs of samples with the limiter on.
    const auto allOn = [&](int ch)
    {
        const auto* on = postLimiterReads[ch].data();
        return std::all_of(on, on + numSamples, [](unsigned char v) { return v != 0; });
    };
    if (ins == numChannels && allOn(0) && allOn(1))
        Limiter::ProcessPair(*limiters[0], channels[0], *limiters[1], channels[1], numSamples);
    else
        for (int ch = 0; ch < ins; ++ch)
        {
            const auto* on = postLimiterReads[ch].data();
            for (int i = 0; i < numSamples;)
            {
                int end = i;
                while (end < numSamples && on[end])
                    ++end;
                limiters[ch]->ProcessBlock(channels[ch] + i, end - i);
                i = end + 1;
            }
        }

    for (int ch = 0; ch < ins; ++ch)
    {
        control.EndFirstBlock(ch);

        auto* samples = channels[ch];
        auto* dry = dryBuffers[ch].data();
        if (dryDelayOn[ch])
            dryDelays[ch]->ProcessInPlace(numSamples, dry);

        // Local copies, which the loop keeps in registers.
        auto wetGain = wetGainSmoothers[ch];
        auto dryGain = dryGainSmoothers[ch];
        const auto wetOf = [](float w) { return w < 0.001f ? 0.0f : w; };
        if (wetGain.current == wetGain.target && dryGain.current == dryGain.target)
        {
            // Arrived levels stay where they are: the same products, in a loop the compiler can
            // vectorise.
            const auto w = wetOf(wetGain.current);
            const auto d = dryGain.current;
            for (int i = 0; i < numSamples; ++i)
                samples[i] = w * samples[i] + d * dry[i];
        }
        else
            for (int i = 0; i < numSamples; ++i)
            {
                const auto w = wetOf(wetGain.Next());
                samples[i] = w * samples[i] + dryGain.Next() * dry[i];
            }
        wetGain.snapNext = false;
        dryGain.snapNext = false;
        wetGainSmoothers[ch] = wetGain;
        dryGainSmoothers[ch] = dryGain;
    }
}
