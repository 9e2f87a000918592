#include "dsp/engine/TapControl.h"
#include "EngineRender.h"
#include "dsp/engine/ReferenceTapBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/** The shift targets of one random style after three blocks, in the order the draws are designed to
    go: blocks, channel 0 then 1, taps 0 to 7, the tap-input smoother before the feedback one. Each
    target is read on the path where it is active: the input smoothers' on the input path, the
    feedback ones' on the feedback path; both paths draw alike. */
std::vector<float> targetsInDrawOrder(float style, float shift)
{
    TapControl controls[2];
    ReferenceTapBank banks[2];
    EngineParameters parameters;
    parameters.shiftStyle = style;
    parameters.shift = shift;
    for (auto& control : controls)
        control.Prepare(48000.0);
    for (auto& bank : banks)
        bank.Prepare(48000.0f, 1000, 1.0);

    std::vector<float> targets;
    for (int block = 0; block < 3; ++block)
        for (int ch = 0; ch < 2; ++ch)
        {
            for (const bool path : {false, true})
            {
                parameters.shiftPath = path;
                controls[path].SetUpTaps(ch, parameters, banks[path]);
                controls[path].UpdateShiftStyle(ch, parameters, banks[path]);
            }
            for (int t = 0; t < 8; ++t)
            {
                EXPECT_EQ(controls[false].feedbackShiftSmoothers[ch][t].target, 0.0f);
                EXPECT_EQ(controls[true].tapShiftSmoothers[ch][t].target, 0.0f);
                targets.push_back(controls[false].tapShiftSmoothers[ch][t].target);
                targets.push_back(controls[true].feedbackShiftSmoothers[ch][t].target);
            }
        }
    return targets;
}
} // namespace

// Without audio every target is taken at once, so every smoother has arrived in every block and
// all 32 draw, the inactive ones too. A style's shift rises with its draw, so the targets, taken in
// the designed order, must rank as the random sequence's draws do: any other order, or a smoother
// that skips its draw, puts some pair the wrong way round. At a "Shift" of 0 LITTLE is its draw
// alone, the same for every tap; WANDER is 0 for draws that shift by nothing.
TEST(TapControl, RandomStylesDrawForEveryArrivedSmootherInTheDesignedOrder)
{
    const struct
    {
        const char* name;
        float style;
        float shift;
    } styles[] = {{"LITTLE", 3.0f, 0.0f}, {"WANDER", 6.0f, 1.0f}};
    for (const auto& style : styles)
    {
        SCOPED_TRACE(style.name);
        const auto targets = targetsInDrawOrder(style.style, style.shift);
        BAS::Random random(-12.0f, 12.0f, 4569u);
        std::vector<float> draws(targets.size());
        for (auto& draw : draws)
            draw = random.Generate();

        std::vector<size_t> byDraw(draws.size());
        for (size_t i = 0; i < byDraw.size(); ++i)
            byDraw[i] = i;
        std::sort(byDraw.begin(), byDraw.end(),
                  [&draws](size_t a, size_t b) { return draws[a] < draws[b]; });
        int rising = 0;
        bool shifted = false;
        float previous = 0.0f;
        for (const auto i : byDraw)
        {
            if (targets[i] == 0.0f)
            {
                EXPECT_FALSE(shifted)
                    << "draw " << i << " shifted by nothing after smaller ones did";
                continue;
            }
            if (shifted)
            {
                EXPECT_LT(previous, targets[i]) << "draw " << i << " reached the wrong smoother";
                ++rising;
            }
            previous = targets[i];
            shifted = true;
        }
        EXPECT_GT(rising, static_cast<int>(targets.size()) / 3) << "too few draws shifted at all";
    }
}

// Tap t comes back (t + 1) x Delay x TimeSpread after its input, that product computed in float and
// truncated to whole samples. Taps are switched by exact 0/1 gains, so adding one to Count changes
// the output from exactly that tap's arrival on; the shifters' allpass tails make onsets in the
// summed output itself hard to read.
TEST(TapControl, EachTapComesBackAfterItsDelayInWholeSamples)
{
    struct Case
    {
        double sampleRate;
        float delayMs;
        float timeSpread;
        size_t arrivals[8];
    };
    const Case cases[] = {
        {48000.0, 50.0f, 1.61803f, {3883, 7766, 11649, 15533, 19416, 23299, 27182, 31066}},
        {96000.0, 7.0f, 0.5f, {336, 672, 1008, 1344, 1680, 2016, 2352, 2688}},
        // 30 ms is a float a little below 0.03 s: taps 2, 4 and 5 land a sample short of the exact
        // products (3969, 6615, 7938).
        {44100.0, 30.0f, 1.0f, {1323, 2646, 3968, 5292, 6614, 7937, 9261, 10584}},
    };
    for (const auto& c : cases)
    {
        EngineParameters parameters;
        parameters.dry = -18.0f;
        parameters.wet = 0.0f;
        parameters.feedback = 0.0f;
        parameters.shift = 0.0f;
        parameters.delay = c.delayMs;
        parameters.timeSpread = c.timeSpread;
        const auto arrivals =
            engine_render::tapArrivals(c.sampleRate, parameters, c.arrivals[7] + 100);
        for (size_t t = 0; t < 8; ++t)
            for (size_t ch = 0; ch < 2; ++ch)
                EXPECT_EQ(arrivals[t][ch], c.arrivals[t])
                    << c.sampleRate << " Hz, Delay " << c.delayMs << " ms x " << c.timeSpread
                    << ", channel " << ch << ", tap " << t;
    }
}
