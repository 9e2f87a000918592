#include "EngineRender.h"
#include "SignalMeasure.h"
#include "dsp/engine/ReferenceTapBank.h"
#include "dsp/engine/TapControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using namespace signal_measure;
using engine_render::Stereo;

constexpr float upStyle = 0.0f;
constexpr float downStyle = 1.0f;
constexpr float outStyle = 2.0f;
constexpr float littleStyle = 3.0f;
constexpr float starStyle = 4.0f;
constexpr float jumbleStyle = 5.0f;
constexpr float wanderStyle = 6.0f;

// What UP shifts each tap by with "Shift" at 333 Hz, channel 0 then channel 1.
constexpr double upShiftsAt333[2][8] = {
    {83.25, 166.5, 333.0, 632.7, 1098.9, 1165.5, 1248.75, 1332.0},
    {83.25, 166.5, 333.0, 699.3, 1132.2, 1198.8, 1298.7, 1332.0}};

// Where STAR starts and LITTLE centres each tap, as a share of "Shift".
constexpr double startShares[8] = {0.095, 0.096, 0.097, 0.01, 0.15, 0.2, 0.05, 0.099};

// The probe tone lies above every shift, so DOWN never folds through 0 Hz and the sign of each
// shift is audible; it is also far above the 1600 Hz high-pass in the feedback loops.
constexpr double toneHz = 3000.0;

/** Echoes only, no dry signal, no limiter; the caller picks the shift and the repeats. */
EngineParameters plainEchoes(float style, bool feedbackPath)
{
    EngineParameters p;
    p.dry = -18.0f;
    p.wet = 0.0f;
    p.count = 8.0f;
    p.delay = 100.0f;
    p.timeSpread = 1.0f;
    p.feedback = 0.0f;
    p.shiftPath = feedbackPath;
    p.shift = 333.0f;
    p.shiftStyle = style;
    return p;
}

/** The same tone burst on both channels: burst samples of the probe tone, then silence. */
Stereo toneBurst(double sampleRate, int burst, int total)
{
    auto x = sine(toneHz, sampleRate, burst);
    x.resize(static_cast<size_t>(total), 0.0f);
    return {x, x};
}

//==============================================================================
// The fixed styles, heard one echo at a time.

struct FixedStyle
{
    const char* name;
    float style;
    double sign[8]; // direction of each tap's shift
};

const FixedStyle fixedStyles[] = {
    {"UP", upStyle, {1, 1, 1, 1, 1, 1, 1, 1}},
    {"DOWN", downStyle, {-1, -1, -1, -1, -1, -1, -1, -1}},
    {"OUT", outStyle, {-1, 1, -1, 1, -1, 1, -1, 1}},
};

// The tolerance: the smallest difference the styles must show is 66.6 Hz (tap 3 on the two
// channels), and the measurement reads a clean tone to well within 0.1 Hz.
constexpr double frequencyToleranceHz = 0.5;

TEST(ShiftStyle, FixedStylesShiftEveryTapOfBothChannelsByItsOwnRatio)
{
    // Shifted at the taps' inputs with no repeats: one burst comes back once from each tap,
    // 100 ms apart, and each echo is a clean tone at the burst's frequency plus that tap's shift.
    constexpr double rate = 48000.0;
    constexpr int spacing = 4800;
    constexpr int burst = 4000;
    constexpr size_t margin = 400; // past the allpass onset of the echo
    for (const auto& style : fixedStyles)
    {
        const auto out =
            engine_render::render(fastestEnginePath(), rate, 512, plainEchoes(style.style, false),
                                  false, toneBurst(rate, burst, 9 * spacing));
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t t = 0; t < 8; ++t)
            {
                const auto first = (t + 1) * spacing + margin;
                const auto heard = zeroCrossingFrequency(out[ch], first, burst - 2 * margin, rate);
                EXPECT_NEAR(heard, toneHz + style.sign[t] * upShiftsAt333[ch][t],
                            frequencyToleranceHz)
                    << style.name << ", channel " << ch << ", tap " << t;
            }
    }
}

TEST(ShiftStyle, OnTheFeedbackPathEachRepeatIsShiftedOnceMore)
{
    // Shifted inside the loop: the first echo comes back at the burst's frequency and every
    // repeat moves by the tap's shift once more. With Count 1 only tap 0 is heard, so its repeats
    // do not overlap other taps' echoes.
    constexpr double rate = 48000.0;
    constexpr int spacing = 4800;
    constexpr int burst = 4000;
    constexpr size_t margin = 400;
    for (const auto& style : fixedStyles)
    {
        auto parameters = plainEchoes(style.style, true);
        parameters.count = 1.0f;
        parameters.feedback = 50.0f;
        const auto out = engine_render::render(fastestEnginePath(), rate, 512, parameters, false,
                                               toneBurst(rate, burst, 4 * spacing));
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t echo = 1; echo <= 3; ++echo)
            {
                const auto heard = zeroCrossingFrequency(out[ch], echo * spacing + margin,
                                                         burst - 2 * margin, rate);
                const auto shifts = static_cast<double>(echo - 1);
                EXPECT_NEAR(heard, toneHz + shifts * style.sign[0] * upShiftsAt333[ch][0],
                            frequencyToleranceHz)
                    << style.name << ", channel " << ch << ", echo " << echo;
            }
    }
}

//==============================================================================
// STAR, heard on tap 0 (Count 1) while its shift sweeps.

/** The shift heard in a tone that was shifted and delayed, over time: at the middle of every
    run of 16 cycles, that run's frequency minus the probe tone's. */
struct HeardShift
{
    std::vector<double> time; // in samples
    std::vector<double> hz;
};

HeardShift heardShift(const std::vector<float>& x, size_t first, double sampleRate)
{
    constexpr size_t cycles = 16;
    const auto crossings = upwardZeroCrossings(x, first, x.size() - first);
    HeardShift heard;
    for (size_t i = 0; i + cycles < crossings.size(); ++i)
    {
        const auto span = crossings[i + cycles] - crossings[i];
        heard.time.push_back(crossings[i] + span / 2.0);
        heard.hz.push_back(static_cast<double>(cycles) * sampleRate / span - toneHz);
    }
    return heard;
}

struct StarSweep
{
    double sampleRate;
    float delayMs;
    float timeSpread;
    int tapDelay; // tap 0's delay in samples: TimeSpread x Delay, truncated
};

TEST(ShiftStyle, StarSweepsEachShiftUpOverFourTimesTheTapsDelay)
{
    // A restart sets a glide whose time constant is four times the tap's delay. It governs the
    // rest of the block it happened in, so the whole run is one block: the shift heard on tap 0
    // must cover 1 - 1/e of the way from its start to its UP value four delays after the echo
    // begins. 2 % leaves room for the 16-cycle averaging of the measurement.
    const StarSweep cases[] = {
        {48000.0, 50.0f, 1.0f, 2400},
        {48000.0, 20.0f, 1.5f, 1440},
        {44100.0, 100.0f, 0.5f, 2205},
        {96000.0, 30.0f, 1.0f, 2880},
    };
    constexpr double shift = 666.0;
    const double start = startShares[0] * shift * 0.01;
    const double target = 0.25 * shift;
    const double oneTimeConstant = start + (1.0 - std::exp(-1.0)) * (target - start);
    for (const auto& c : cases)
    {
        auto parameters = plainEchoes(starStyle, false);
        parameters.count = 1.0f;
        parameters.shift = static_cast<float>(shift);
        parameters.delay = c.delayMs;
        parameters.timeSpread = c.timeSpread;
        const int total = c.tapDelay + 10 * c.tapDelay;
        const auto in = sine(toneHz, c.sampleRate, total);
        const auto out = engine_render::render(fastestEnginePath(), c.sampleRate, total, parameters,
                                               false, {in, in});
        const double expected = 4.0 * c.tapDelay;
        for (size_t ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE(::testing::Message() << c.sampleRate << " Hz, Delay " << c.delayMs
                                              << " ms x " << c.timeSpread << ", channel " << ch);
            const auto heard =
                heardShift(out[ch], static_cast<size_t>(c.tapDelay) + 200, c.sampleRate);
            ASSERT_FALSE(heard.hz.empty()) << "no echo of the tone";
            EXPECT_LT(heard.hz.front(), 0.1 * target) << "the sweep must start near 0 Hz";
            const auto reached = std::find_if(heard.hz.begin(), heard.hz.end(),
                                              [&](double hz) { return hz >= oneTimeConstant; });
            ASSERT_NE(reached, heard.hz.end()) << "the shift never reached 63 % of its target";
            const auto sweepTime =
                heard.time[static_cast<size_t>(reached - heard.hz.begin())] - c.tapDelay;
            EXPECT_NEAR(sweepTime, expected, 0.02 * expected)
                << "time constant of the sweep, in samples, for a tap delay of " << c.tapDelay;
        }
    }
}

TEST(ShiftStyle, StarRestartsTheSweepWhenItArrives)
{
    // With host-sized blocks the sweep runs at the 42.5 ms glide after its first block and
    // arrives, stalled by float resolution, after about 0.39 s at 48 kHz; the next block jumps it
    // back near 0 Hz. Each restart shows as the heard shift dropping from near its UP value to
    // near 0.
    constexpr double rate = 48000.0;
    auto parameters = plainEchoes(starStyle, false);
    parameters.count = 1.0f;
    parameters.delay = 50.0f;
    const int tapDelay = 2400;
    const auto in = sine(toneHz, rate, 2 * static_cast<int>(rate));
    const auto out =
        engine_render::render(fastestEnginePath(), rate, 512, parameters, false, {in, in});
    const double target = upShiftsAt333[0][0];
    for (size_t ch = 0; ch < 2; ++ch)
    {
        const auto heard = heardShift(out[ch], tapDelay + 200, rate);
        std::vector<double> restarts;
        bool nearTarget = false;
        for (size_t i = 0; i < heard.hz.size(); ++i)
        {
            if (heard.hz[i] > 0.9 * target)
                nearTarget = true;
            else if (nearTarget && heard.hz[i] < 0.1 * target)
            {
                restarts.push_back(heard.time[i]);
                nearTarget = false;
            }
        }
        ASSERT_GE(restarts.size(), 3u) << "channel " << ch << ": the sweep does not restart";
        for (size_t i = 1; i < restarts.size(); ++i)
            EXPECT_NEAR((restarts[i] - restarts[i - 1]) / rate, 0.39, 0.04)
                << "channel " << ch << ": seconds between restarts " << i - 1 << " and " << i;
    }
}

//==============================================================================
// The random styles: where their shifts land over many draws.

struct Range
{
    double low, high; // in Hz
};

Range jumbleRange(int, double shift)
{
    return {0.01, 12.0 * shift};
}

Range wanderRange(int, double shift)
{
    return {0.01 * shift, 36.0 * shift};
}

Range littleRange(int tap, double shift)
{
    const auto centre = startShares[tap] * shift;
    return {centre - 1.2, centre + 1.2};
}

struct RandomStyle
{
    const char* name;
    float style;
    float shift;
    Range (*range)(int tap, double shift);
    double zeroShare; // share of the draws that shift by exactly 0 Hz
};

TEST(ShiftStyle, RandomStylesSpreadTheirShiftsEvenlyOverTheirRanges)
{
    // Without audio the smoothers still snap to every target, so every smoother arrives in every
    // block and draws anew: thousands of blocks give tens of thousands of shifts at once. The
    // active path's shifts, scaled to their range, must reach both ends (within 0.2 % of the
    // range), stay inside it, average its middle (1 %), and land on exactly 0 Hz about as often
    // as the style says (within 1.5 percentage points). The inactive path stays at 0 Hz.
    // JUMBLE's floor of 0.01 Hz is absolute, so a shift of 1 Hz shows it.
    const RandomStyle styles[] = {
        {"JUMBLE", jumbleStyle, 1.0f, jumbleRange, 0.5},
        {"JUMBLE", jumbleStyle, 333.0f, jumbleRange, 0.5},
        {"WANDER", wanderStyle, 1.0f, wanderRange, 0.5},
        {"WANDER", wanderStyle, 333.0f, wanderRange, 0.5},
        {"LITTLE", littleStyle, 333.0f, littleRange, 0.0},
    };
    constexpr int blocks = 4000;
    for (const auto& style : styles)
        for (const bool feedbackPath : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << style.name << ", Shift " << style.shift << ", "
                                              << (feedbackPath ? "FEEDBACK" : "INPUT") << " path");
            ReferenceTapBank bank;
            bank.Prepare(48000.0f, 48000, 1.0);
            TapControl control;
            control.Prepare(48000.0);
            auto parameters = plainEchoes(style.style, feedbackPath);
            parameters.shift = style.shift;

            int draws = 0;
            int zeros = 0;
            int inactiveNonZero = 0;
            double lowest = 1.0;
            double highest = 0.0;
            double sum = 0.0;
            for (int block = 0; block < blocks; ++block)
                for (int ch = 0; ch < 2; ++ch)
                {
                    control.SetUpTaps(ch, parameters, bank);
                    control.UpdateShiftStyle(ch, parameters, bank);
                    for (int t = 0; t < 8; ++t)
                    {
                        const auto& active = feedbackPath ? control.feedbackShiftSmoothers[ch][t]
                                                          : control.tapShiftSmoothers[ch][t];
                        const auto& inactive = feedbackPath ? control.tapShiftSmoothers[ch][t]
                                                            : control.feedbackShiftSmoothers[ch][t];
                        inactiveNonZero += inactive.current != 0.0f;
                        ++draws;
                        if (active.current == 0.0f)
                        {
                            ++zeros;
                            continue;
                        }
                        const auto range = style.range(t, static_cast<double>(style.shift));
                        const auto scaled = (static_cast<double>(active.current) - range.low) /
                                            (range.high - range.low);
                        lowest = std::min(lowest, scaled);
                        highest = std::max(highest, scaled);
                        sum += scaled;
                    }
                }
            const auto nonZero = draws - zeros;
            ASSERT_GT(nonZero, 0) << "every shift was 0 Hz";
            // A float's rounding of the range's ends, relative to its width.
            constexpr double rounding = 1e-5;
            EXPECT_GE(lowest, -rounding) << "a shift below the bottom of the range";
            EXPECT_LE(lowest, 0.002) << "the shifts do not reach the bottom of the range";
            EXPECT_LE(highest, 1.0 + rounding) << "a shift above the top of the range";
            EXPECT_GE(highest, 0.998) << "the shifts do not reach the top of the range";
            EXPECT_NEAR(sum / nonZero, 0.5, 0.01) << "the shifts do not spread evenly";
            EXPECT_NEAR(static_cast<double>(zeros) / draws, style.zeroShare, 0.015)
                << "share of shifts at 0 Hz";
            EXPECT_EQ(inactiveNonZero, 0) << "the inactive path must stay at 0 Hz";
        }
}

} // namespace
