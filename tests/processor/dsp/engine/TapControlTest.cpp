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
constexpr float starStartRatios[8] = {0.095f, 0.096f, 0.097f, 0.01f, 0.15f, 0.2f, 0.05f, 0.099f};

struct RandomStyle
{
    const char* name;
    float style;
    float (*value)(float draw, int tap, float shift);
};

float littleValue(float draw, int tap, float shift)
{
    return starStartRatios[tap] * shift + static_cast<float>(static_cast<double>(draw) * 0.1);
}

float wanderValue(float draw, int, float shift)
{
    const auto r = draw * 3.0f;
    return (r < 0.01f ? 0.0f : r) * shift;
}
} // namespace

// Each smoother that has arrived draws, the inactive one too: channel 0 then 1, taps 0 to 7, the
// tap-input smoother before the feedback one. Without audio every target is taken at once, so
// every smoother has arrived in every block and all 32 draw.
TEST(TapControl, RandomStylesDrawForEveryArrivedSmootherInTheDesignedOrder)
{
    const RandomStyle styles[] = {{"LITTLE", 3.0f, littleValue}, {"WANDER", 6.0f, wanderValue}};
    for (const auto& style : styles)
        for (const bool path : {false, true})
        {
            SCOPED_TRACE(std::string(style.name) + (path ? " FEEDBACK" : " INPUT"));
            ReferenceTapBank bank;
            bank.Prepare(48000.0f, 1000, 1.0);
            TapControl control;
            control.Prepare(48000.0);
            EngineParameters parameters;
            parameters.shiftStyle = style.style;
            parameters.shiftPath = path;
            parameters.shift = 200.0f;

            BAS::Random expected(-12.0f, 12.0f, 4569u);
            for (int block = 0; block < 3; ++block)
                for (int ch = 0; ch < 2; ++ch)
                {
                    control.SetUpTaps(ch, parameters, bank);
                    control.UpdateShiftStyle(ch, parameters, bank);
                    for (int t = 0; t < 8; ++t)
                    {
                        const auto tapValue = style.value(expected.Generate(), t, parameters.shift);
                        const auto fbValue = style.value(expected.Generate(), t, parameters.shift);
                        EXPECT_EQ(control.tapShiftSmoothers[ch][t].target, path ? 0.0f : tapValue)
                            << "block " << block << " channel " << ch << " tap " << t;
                        EXPECT_EQ(control.feedbackShiftSmoothers[ch][t].target,
                                  path ? fbValue : 0.0f)
                            << "block " << block << " channel " << ch << " tap " << t;
                    }
                }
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
        const auto length = c.arrivals[7] + 100;
        std::vector<float> impulse(length, 0.0f);
        impulse[0] = 1.0f;
        engine_render::Stereo previous{std::vector<float>(length), std::vector<float>(length)};
        for (int count = 1; count <= 8; ++count)
        {
            parameters.count = static_cast<float>(count);
            const auto out = engine_render::render(fastestEnginePath(), c.sampleRate, 512,
                                                   parameters, false, {impulse, impulse});
            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto arrival = static_cast<size_t>(
                    std::mismatch(out[ch].begin(), out[ch].end(), previous[ch].begin()).first -
                    out[ch].begin());
                EXPECT_EQ(arrival, c.arrivals[count - 1])
                    << c.sampleRate << " Hz, Delay " << c.delayMs << " ms x " << c.timeSpread
                    << ", channel " << ch << ", tap " << count - 1;
            }
            previous = out;
        }
    }
}
