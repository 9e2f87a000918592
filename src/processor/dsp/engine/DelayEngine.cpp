#include "dsp/engine/DelayEngine.h"

#include "dsp/blocks/FAST.h"
#include "dsp/blocks/HilbertAllpassPair.h"
#include "dsp/engine/ReferenceTapBank.h"
#include "dsp/engine/ScopedFlushToZero.h"
#include "dsp/simd/VectorTapBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// Rates above this would give every one of the 16 eight-second lines tens of megabytes; no audio
// interface runs faster.
constexpr double maximumSampleRate = 768000.0;

// The level below which an echo counts as gone: 100 dB below full scale.
constexpr double inaudible = 1.0e-5;

// What one round trip of a tap's loop can gain at most, times the feedback gain. Without a shift
// in the loop it is the feedback high-pass's peak (damping 1, Q = 1: 2 / sqrt 3, +1.25 dB, just
// above the cutoff, at every rate): the shifter at 0 Hz is an allpass and the clipper only
// lowers a level. A shifting loop moves its echoes up to where the phase splitter is less exact,
// and the slowest echoes there gained up to +1.5 dB a round trip in long runs near the limit
// (ending at -100 dB through flush-to-zero or growing back to the clipper's level): 1.2 at the
// limit, down to the high-pass's peak at 75 % feedback and below, where they decayed faster than
// it says. Where the bound reaches 1 the echoes sustain themselves: from 86.6 % feedback without
// a shift in the loop, from 83.3 % with one.
double loopGainBound(double feedbackGain, bool shiftInTheLoop)
{
    constexpr double highpassPeak = 1.1547005383792515;
    constexpr double shiftingAtTheLimit = 1.2;
    constexpr double shiftingFrom = 0.75;
    if (!shiftInTheLoop)
        return feedbackGain * highpassPeak;
    const auto towardsTheLimit = std::clamp(
        (feedbackGain - shiftingFrom) / (1.0 / shiftingAtTheLimit - shiftingFrom), 0.0, 1.0);
    return feedbackGain * (highpassPeak + (shiftingAtTheLimit - highpassPeak) * towardsTheLimit);
}

/** How many samples from the start are zero (of either sign) in every channel. */
int leadingZeros(const float* const* channels, int ins, int numSamples)
{
    // As bits without the sign, sixteen at a time first, which the compiler tests as vectors.
    constexpr int stride = 16;
    const auto magnitudeBits = [](const float* x)
    {
        std::uint32_t bits;
        std::memcpy(&bits, x, sizeof bits);
        return bits & 0x7fffffffu;
    };
    auto zeros = numSamples;
    for (int ch = 0; ch < ins; ++ch)
    {
        const auto* x = channels[ch];
        int i = 0;
        for (; i + stride <= zeros; i += stride)
        {
            std::uint32_t any = 0u;
            for (int j = 0; j < stride; ++j)
                any |= magnitudeBits(x + i + j);
            if (any != 0u)
                break;
        }
        while (i < zeros && magnitudeBits(x + i) == 0u)
            ++i;
        zeros = i;
    }
    return zeros;
}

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
    taps->Prepare(static_cast<float>(sampleRate), TapControl::LineLength(sampleRate),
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
    asleep = false;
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

double DelayEngine::TailSeconds(const EngineParameters& parameters, bool postLimiterOn,
                                double sampleRate)
{
    const auto lookAhead = postLimiterOn ? Limiter::HoldSamplesFor(sampleRate) : 0;
    const auto wetGain =
        parameters.wet < -17.0f ? 0.0 : std::pow(10.0, static_cast<double>(parameters.wet) / 20.0);
    if (wetGain == 0.0)
        return lookAhead / sampleRate;

    const auto loopGain = loopGainBound(static_cast<double>(parameters.feedback) / 100.0,
                                        parameters.shiftPath && parameters.shift > 0.0f);
    if (loopGain >= 1.0)
        return std::numeric_limits<double>::infinity();

    // The longest audible tap, in whole samples as the taps take it, is also the longest round
    // trip. The echoes of a full-scale input start at full scale in every audible tap, and may
    // add up in phase at the wet level. Synced taps beyond their lines are silent.
    const auto count = std::clamp(static_cast<int>(parameters.count), 1, TapBank::numTaps);
    auto longest = 0;
    for (int t = 0; t < count; ++t)
        if (TapControl::TapFits(parameters, t, sampleRate))
            longest = TapControl::TapDelaySamples(parameters, t, sampleRate) + 1;
    const auto start = count * wetGain;
    const auto roundTrips = loopGain > 0.0 && start > inaudible
                                ? std::ceil(std::log(inaudible / start) / std::log(loopGain))
                                : 0.0;
    // A tone at the phase splitter's pole frequencies (0 Hz, half the rate) leaves a chain ringing
    // at up to 1.6 times the tone's level, and four sections ring a little longer than the
    // slowest alone: 12 dB more for the ringing.
    const auto ringing = HilbertAllpassPair::RingingSamples(inaudible / (4.0 * start));
    const auto samples = static_cast<double>(longest) * (roundTrips + 1.0) + ringing + lookAhead;
    return samples / sampleRate;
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

    // Asleep, the silence at the start is all that matters, and zeros need no cleaning.
    const auto silent = asleep ? leadingZeros(channels, ins, numSamples) : 0;

    // One NaN or infinity from upstream would poison the shifters' allpass states for good.
    for (int ch = 0; ch < ins; ++ch)
        for (int i = silent; i < numSamples; ++i)
            channels[ch][i] = std::isfinite(channels[ch][i]) ? channels[ch][i] : 0.0f;

    // dryBuffers hold one announced block, so a longer block runs in pieces of that size.
    for (int start = 0; start < numSamples; start += maximumBlockSize)
    {
        float* piece[numChannels]{};
        for (int ch = 0; ch < ins; ++ch)
            piece[ch] = channels[ch] + start;
        const auto length = std::min(maximumBlockSize, numSamples - start);
        ProcessPiece(piece, ins, length, std::clamp(silent - start, 0, length), active, parameters,
                     postLimiter);
    }
}

void DelayEngine::ProcessPiece(float* const* channels, int ins, int numSamples, int silent,
                               bool active, const EngineParameters& parameters,
                               const LiveSwitch& postLimiter)
{
    // Bypass fades to the dry signal alone. Just above the bottom of their range the levels
    // mute, so the knob's end is silence.
    auto wetTarget = 0.0f;
    auto dryTarget = 1.0f;
    if (active)
    {
        wetTarget = parameters.wet < -17.0f ? 0.0f : wetLevel.Of(parameters.wet);
        dryTarget = parameters.dry > -17.0f ? dryLevel.Of(parameters.dry) : 0.0f;
    }
    for (int ch = 0; ch < ins; ++ch)
    {
        wetGainSmoothers[ch].SetTarget(wetTarget);
        dryGainSmoothers[ch].SetTarget(dryTarget);
    }

    // The control of one channel never reads the other's audio, so both channels' control can
    // run before their taps; the random draws keep their order (channel 0, then 1).
    for (int ch = 0; ch < ins; ++ch)
    {
        control.SetUpTaps(ch, parameters, *taps);
        control.UpdateShiftStyle(ch, parameters, *taps);
    }

    // A delay made longer reaches further back into the lines, where echoes may still wait; a
    // channel that joins may hold some.
    asleep = asleep && (ins == asleepChannels ? taps->StaysSilent(ins) : CanSleep(ins));
    if (!asleep)
        silent = 0;
    Sleep(channels, ins, silent, postLimiter);
    if (silent < numSamples)
    {
        asleep = false;
        Compute(channels, ins, silent, numSamples - silent, postLimiter);
        asleep = sleepAllowed && CanSleep(ins);
        asleepChannels = ins;
    }
    for (int ch = 0; ch < ins; ++ch)
        control.EndFirstBlock(ch);
}

void DelayEngine::Sleep(float* const* channels, int ins, int numSamples,
                        const LiveSwitch& postLimiter)
{
    if (numSamples <= 0)
        return;
    taps->RenderSilence(ins, numSamples, control);
    for (int ch = 0; ch < ins; ++ch)
    {
        FAST::Zero(numSamples, channels[ch]);
        // Limiter and dry delay at rest: only their positions move.
        if (postLimiter.IsOn())
            limiters[ch]->SkipSilence(numSamples);
        if (postLimiter.IsOn())
            dryDelays[ch]->SkipSilence(numSamples);
        for (auto* gain : {&wetGainSmoothers[ch], &dryGainSmoothers[ch]})
        {
            if (gain->current != gain->target)
                for (int i = 0; i < numSamples; ++i)
                    gain->Next();
            gain->snapNext = false;
        }
    }
}

bool DelayEngine::CanSleep(int ins) const
{
    if (!taps->IsSilent(ins))
        return false;
    for (int ch = 0; ch < ins; ++ch)
        if (!limiters[ch]->IsAtRest() || !dryDelays[ch]->IsSilent())
            return false;
    return true;
}

void DelayEngine::Compute(float* const* blockChannels, int ins, int start, int numSamples,
                          const LiveSwitch& postLimiter)
{
    float* channels[numChannels]{};
    for (int ch = 0; ch < ins; ++ch)
    {
        channels[ch] = blockChannels[ch] + start;
        FAST::Copy(numSamples, channels[ch], dryBuffers[ch].data());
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
