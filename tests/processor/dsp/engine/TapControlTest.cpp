#include "dsp/engine/TapControl.h"
#include "dsp/engine/ReferenceTapBank.h"

#include <gtest/gtest.h>

#include <cmath>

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
