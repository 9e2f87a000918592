#include "dsp/engine/TapControl.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int numTaps = TapControl::numTaps;

// Shift multiplier of each tap; the channels differ on taps 3 to 6, which spreads the shifted
// echoes across the stereo field.
constexpr float tapShiftRatios[TapControl::numChannels][numTaps] = {
    {0.25f, 0.5f, 1.0f, 1.9f, 3.3f, 3.5f, 3.75f, 4.0f},
    {0.25f, 0.5f, 1.0f, 2.1f, 3.4f, 3.6f, 3.9f, 4.0f}};

// Share of "Shift" a tap starts from in the STAR and LITTLE styles.
constexpr float starStartRatios[numTaps] = {0.095f, 0.096f, 0.097f, 0.01f,
                                            0.15f,  0.2f,   0.05f,  0.099f};

enum ShiftStyle
{
    up,
    down,
    out,
    little,
    star,
    jumble,
    wander
};

bool isArrived(const OnePoleSmoother& smoother)
{
    return smoother.current == smoother.target;
}

// (t + 1) notes at the tempo in samples. Every factor is a whole number or a tempo of few bits, so
// for whole sample rates the one division is exact where the delay is a whole number of samples.
double syncedDelaySamples(const EngineParameters& parameters, int t, double sampleRate)
{
    const auto& note = noteValues[static_cast<size_t>(noteIndexOf(parameters.note))];
    return static_cast<double>(t + 1) * note.quartersNumerator * 60.0 * sampleRate /
           (note.quartersDenominator * parameters.tempo);
}

// A random draw that lands below 0.01 Hz or is not a usable number shifts by nothing.
float zeroIfNegligible(float r)
{
    return (r < 0.01f || !std::isnormal(r)) ? 0.0f : r;
}
} // namespace

void TapControl::Prepare(double rate)
{
    sampleRate = rate;
    shiftCoefficient = smoothingCoefficient(smoothingSamples(0.0425f, rate));
    const auto tapGainCoefficient = smoothingCoefficient(smoothingSamples(0.05f, rate));
    for (int ch = 0; ch < numChannels; ++ch)
        for (int t = 0; t < numTaps; ++t)
        {
            tapShiftSmoothers[ch][t] = OnePoleSmoother{};
            tapShiftSmoothers[ch][t].coefficient = shiftCoefficient;
            feedbackShiftSmoothers[ch][t] = tapShiftSmoothers[ch][t];
            tapGainSmoothers[ch][t] = OnePoleSmoother{};
            tapGainSmoothers[ch][t].coefficient = tapGainCoefficient;
        }
    styleRandom = BAS::Random(-12.0f, 12.0f, 4569u);
}

void TapControl::SetUpTaps(int ch, const EngineParameters& parameters, TapBank& taps)
{
    const auto feedback = parameters.feedback / 100.0f;
    const auto count = static_cast<int>(parameters.count);

    for (int t = 0; t < numTaps; ++t)
    {
        taps.SetDelay(ch, t, TapDelaySamples(parameters, t, sampleRate));
        taps.SetFeedback(ch, t, feedback);
        // A synced tap beyond its line falls silent; the taps that fit keep time.
        tapGainSmoothers[ch][t].SetTarget(t < count && TapFits(parameters, t, sampleRate) ? 1.0f
                                                                                          : 0.0f);
        tapShiftSmoothers[ch][t].coefficient = shiftCoefficient;
        feedbackShiftSmoothers[ch][t].coefficient = shiftCoefficient;
    }
}

int TapControl::TapDelaySamples(const EngineParameters& parameters, int t, double sampleRate)
{
    if (parameters.sync)
        return static_cast<int>(std::min(syncedDelaySamples(parameters, t, sampleRate),
                                         static_cast<double>(LineLength(sampleRate) - 1)));
    const auto delaySeconds = parameters.delay / 1000.0f;
    return static_cast<int>(parameters.timeSpread * (static_cast<float>(t + 1) * delaySeconds) *
                            static_cast<float>(sampleRate));
}

bool TapControl::TapFits(const EngineParameters& parameters, int t, double sampleRate)
{
    return !parameters.sync || syncedDelaySamples(parameters, t, sampleRate) <
                                   static_cast<double>(LineLength(sampleRate));
}

void TapControl::UpdateShiftStyle(int ch, const EngineParameters& parameters, const TapBank& taps)
{
    const auto style = static_cast<int>(parameters.shiftStyle);
    const auto p = parameters.shift;
    const auto path = parameters.shiftPath;

    for (int t = 0; t < numTaps; ++t)
    {
        auto& tap = tapShiftSmoothers[ch][t];
        auto& fb = feedbackShiftSmoothers[ch][t];
        const auto ratio = tapShiftRatios[ch][t];

        // The active path gets the style's value, the other one 0 Hz.
        const auto set = [&](float v)
        {
            tap.SetTarget(path ? 0.0f : v);
            fb.SetTarget(path ? v : 0.0f);
        };
        const auto littleValue = [&]
        {
            const auto r = styleRandom.Generate();
            return starStartRatios[t] * p + static_cast<float>(static_cast<double>(r) * 0.1);
        };
        const auto wanderValue = [&]
        { return zeroIfNegligible(styleRandom.Generate() * 3.0f) * p; };
        // STAR jumps to a tiny shift and sweeps up to the tap's UP value over four times its delay.
        const auto restart = [&](OnePoleSmoother& smoother)
        {
            smoother.current = (starStartRatios[t] * p) * 0.01f;
            smoother.snapNext = false;
            smoother.target = ratio * p;
            smoother.coefficient = smoothingCoefficient(4 * taps.GetDelaySamples(ch, t));
        };
        // An arrived smoother draws its next value even on the inactive path, where it is not
        // used, so the random sequence advances alike for both paths.
        const auto drawWhenArrived = [&](auto value)
        {
            if (isArrived(tap))
            {
                const auto v = value();
                tap.SetTarget(path ? 0.0f : v);
            }
            if (isArrived(fb))
            {
                const auto v = value();
                fb.SetTarget(path ? v : 0.0f);
            }
        };

        switch (style)
        {
        case up:
            set(ratio * p);
            break;
        case down:
            set(ratio * -p);
            break;
        case out:
            set(t % 2 == 0 ? -ratio * p : ratio * p);
            break;
        case little:
            drawWhenArrived(littleValue);
            break;
        case star:
            if (isArrived(tap))
            {
                if (path)
                    tap.SetTarget(0.0f);
                else
                    restart(tap);
            }
            if (isArrived(fb))
            {
                if (path)
                    restart(fb);
                else
                    fb.SetTarget(0.0f);
            }
            break;
        case jumble:
            set(zeroIfNegligible(styleRandom.Generate() * p));
            break;
        case wander:
            drawWhenArrived(wanderValue);
            break;
        default:
            break;
        }
    }
}

void TapControl::EndFirstBlock(int ch)
{
    for (int t = 0; t < numTaps; ++t)
    {
        tapShiftSmoothers[ch][t].snapNext = false;
        feedbackShiftSmoothers[ch][t].snapNext = false;
        tapGainSmoothers[ch][t].snapNext = false;
    }
}
