// An engine that sleeps through silence must give every sample a never-sleeping engine gives.
#include "EnginePathTest.h"
#include "dsp/engine/DelayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

/** What a stretch feeds the engine: exact silence, or noise on both channels or on one alone (a
    hard-panned source). */
enum class Input
{
    silence,
    noise,
    leftOnly,
    rightOnly
};

/** A stretch of input with the settings the host holds meanwhile; startsAsleep: the sleeping
    engine must be asleep when it begins, so that the stretch shows what wakes it. */
struct Stretch
{
    double seconds;
    Input input;
    EngineParameters parameters;
    bool startsAsleep = false;
    bool bypassed = false;
};

constexpr bool startsAsleep = true;
constexpr bool bypassed = true;

EngineParameters setting(float style, bool shiftPath, float feedback, float delay, float count,
                         float shift)
{
    EngineParameters p;
    p.shiftStyle = style;
    p.shiftPath = shiftPath;
    p.feedback = feedback;
    p.delay = delay;
    p.count = count;
    p.shift = shift;
    return p;
}

struct Run
{
    std::vector<float> output;
    int blocksAsleep = 0;
    // Per stretch: whether the engine was asleep after the last block before it began.
    std::vector<bool> asleepBefore;
};

/** The stretches through an engine on path, in blocks of the sizes given in turn, so that noise
    starts and stops inside blocks. */
Run render(EnginePath path, bool sleepAllowed, const std::vector<Stretch>& stretches,
           bool postLimiterOn)
{
    const std::vector<int> blockSizes{512, 333, 480, 64, 1000, 17};
    DelayEngine engine(path);
    engine.Prepare(sampleRate, 512, postLimiterOn);
    engine.AllowSleep(sleepAllowed);
    const FixedSwitch postLimiter(postLimiterOn);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);

    struct Sample
    {
        float left, right;
        size_t stretch;
    };
    std::vector<Sample> input;
    for (size_t s = 0; s < stretches.size(); ++s)
        for (int i = 0; i < static_cast<int>(stretches[s].seconds * sampleRate); ++i)
        {
            const auto kind = stretches[s].input;
            const auto left =
                kind == Input::noise || kind == Input::leftOnly ? noise(random) : 0.0f;
            const auto right =
                kind == Input::noise || kind == Input::rightOnly ? noise(random) : 0.0f;
            input.push_back({left, right, s});
        }

    Run run;
    run.asleepBefore.resize(stretches.size());
    std::vector<float> left, right;
    size_t block = 0;
    for (size_t start = 0; start < input.size(); ++block)
    {
        const auto n = std::min(input.size() - start,
                                static_cast<size_t>(blockSizes[block % blockSizes.size()]));
        left.resize(n);
        right.resize(n);
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = input[start + i].left;
            right[i] = input[start + i].right;
            const auto at = start + i;
            if (at == 0 || input[at].stretch != input[at - 1].stretch)
                run.asleepBefore[input[at].stretch] = engine.IsAsleep();
        }
        // The host's values at the start of the block.
        const auto& stretch = stretches[input[start].stretch];
        float* channels[] = {left.data(), right.data()};
        engine.Process(channels, 2, static_cast<int>(n), !stretch.bypassed, stretch.parameters,
                       postLimiter);
        run.blocksAsleep += engine.IsAsleep() ? 1 : 0;
        for (size_t i = 0; i < n; ++i)
        {
            run.output.push_back(left[i]);
            run.output.push_back(right[i]);
        }
        start += n;
    }
    return run;
}

size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return i;
    return a.size();
}

class EngineSleep : public EnginePathTest
{
};
} // namespace

TEST_P(EngineSleep, SleepsThroughSilenceWithoutChangingASample)
{
    // Bursts of noise, each followed by silence long enough for its echoes to die away to zero
    // (little or no feedback, short delays) and the engine to fall asleep. While it sleeps the
    // host raises the feedback, makes the delays longer (within the zeros written so far, then
    // beyond them, where the echoes of the last burst still wait, which wakes it), changes the
    // style (random draws and glides go on), the shift path and the bypass; noise on one channel
    // alone wakes it as well.
    const auto wander = setting(6.0f, true, 0.0f, 12.0f, 8.0f, 200.0f);
    const auto jumble = setting(5.0f, true, 60.0f, 40.0f, 8.0f, 300.0f);
    const auto star = setting(4.0f, false, 0.0f, 20.0f, 8.0f, 500.0f);
    auto little = setting(3.0f, true, 0.0f, 15.0f, 3.0f, 50.0f);
    little.wet = 0.0f;
    auto up = setting(0.0f, true, 0.0f, 250.0f, 8.0f, 100.0f);
    const std::vector<Stretch> stretches{{0.2, Input::noise, wander},
                                         {3.0, Input::silence, wander},
                                         {2.0, Input::silence, jumble, startsAsleep},
                                         {0.1, Input::rightOnly, jumble, startsAsleep},
                                         {3.0, Input::silence, star},
                                         {0.3, Input::silence, star, startsAsleep, bypassed},
                                         {0.05, Input::leftOnly, star, startsAsleep},
                                         {3.0, Input::silence, little},
                                         {4.0, Input::silence, up, startsAsleep},
                                         {0.2, Input::noise, little, startsAsleep},
                                         {1.0, Input::silence, little}};

    for (const bool postLimiterOn : {true, false})
    {
        SCOPED_TRACE(postLimiterOn ? "limiter on" : "limiter off");
        const auto sleeping = render(GetParam(), true, stretches, postLimiterOn);
        const auto awake = render(GetParam(), false, stretches, postLimiterOn);
        for (size_t s = 0; s < stretches.size(); ++s)
        {
            if (stretches[s].startsAsleep)
            {
                EXPECT_TRUE(sleeping.asleepBefore[s])
                    << "the engine was awake before stretch " << s << ", which is to wake it";
            }
        }
        ASSERT_EQ(sleeping.output.size(), awake.output.size());
        const auto at = firstDifference(sleeping.output, awake.output);
        EXPECT_EQ(at, awake.output.size())
            << "first differing sample at " << static_cast<double>(at / 2) / sampleRate << " s, "
            << (at % 2 == 0 ? "left" : "right");
        EXPECT_EQ(awake.blocksAsleep, 0);
        // A good part of the silence passes asleep.
        EXPECT_GT(sleeping.blocksAsleep, 300) << "the engine hardly slept";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, EngineSleep, testing::ValuesIn(allEnginePaths),
                         EnginePathTest::Name);
