#include "FailingAllocation.h"
#include "dsp/engine/DelayEngine.h"

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <vector>

// A preparation whose allocation fails must leave the engine as it was: a prepared engine keeps
// playing as its twin that was never asked, an unprepared one keeps passing audio through, and the
// next preparation works. Every allocation of the preparation is made to fail in turn; run under
// AddressSanitizer, a line freed while still in use shows up here.
namespace
{
constexpr int blockSize = 256;

EngineParameters busyParameters()
{
    EngineParameters p;
    p.count = 8.0f;
    p.feedback = 70.0f;
    p.shift = 120.0f;
    p.shiftStyle = 3.0f;
    return p;
}

/** Runs blocks of noise through the engine (seeded, so that twins hear the same) and returns the
    output. */
std::vector<float> play(DelayEngine& engine, unsigned seed, int blocks = 6)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const FixedSwitch postLimiter(true);
    std::vector<float> out;
    for (int b = 0; b < blocks; ++b)
    {
        std::vector<float> left(blockSize);
        std::vector<float> right(blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            left[static_cast<size_t>(i)] = noise(random);
            right[static_cast<size_t>(i)] = noise(random);
        }
        float* channels[] = {left.data(), right.data()};
        engine.Process(channels, 2, blockSize, true, busyParameters(), postLimiter);
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    }
    return out;
}

/** Prepare with the count-th allocation from now failing; whether it threw. */
bool prepareFailing(DelayEngine& engine, long count, double sampleRate)
{
    failing_allocation::failAfter(count);
    bool threw = false;
    try
    {
        engine.Prepare(sampleRate, 2 * blockSize, true);
    }
    catch (const std::bad_alloc&)
    {
        threw = true;
    }
    failing_allocation::disarm();
    return threw;
}

class EngineAllocationFailure : public testing::TestWithParam<EnginePath>
{
};
} // namespace

TEST_P(EngineAllocationFailure, LeavesAPreparedEngineAsItWasAndTheNextPreparationWorks)
{
    long sites = 0;
    for (;; ++sites)
    {
        DelayEngine engine(GetParam());
        DelayEngine twin(GetParam());
        for (auto* e : {&engine, &twin})
        {
            ASSERT_TRUE(e->Prepare(8000.0, blockSize, true));
            play(*e, 1);
        }
        if (!prepareFailing(engine, sites, 11025.0))
            break;
        SCOPED_TRACE(testing::Message() << "allocation " << sites << " of the preparation failed");
        ASSERT_TRUE(engine.IsPrepared());
        ASSERT_EQ(play(engine, 2), play(twin, 2));

        ASSERT_TRUE(engine.Prepare(11025.0, 2 * blockSize, true));
        ASSERT_TRUE(twin.Prepare(11025.0, 2 * blockSize, true));
        ASSERT_EQ(play(engine, 3), play(twin, 3));
    }
    // A few lines, limiters and buffers at the least.
    EXPECT_GE(sites, 6);
}

TEST_P(EngineAllocationFailure, LeavesAnUnpreparedEnginePassingAudioThrough)
{
    long sites = 0;
    for (;; ++sites)
    {
        DelayEngine engine(GetParam());
        if (!prepareFailing(engine, sites, 8000.0))
            break;
        SCOPED_TRACE(testing::Message() << "allocation " << sites << " of the preparation failed");
        ASSERT_FALSE(engine.IsPrepared());

        std::vector<float> left(blockSize, 0.25f);
        std::vector<float> right(blockSize, -0.5f);
        float* channels[] = {left.data(), right.data()};
        engine.Process(channels, 2, blockSize, true, busyParameters(), FixedSwitch(true));
        ASSERT_EQ(left, std::vector<float>(blockSize, 0.25f));
        ASSERT_EQ(right, std::vector<float>(blockSize, -0.5f));

        DelayEngine fresh(GetParam());
        ASSERT_TRUE(engine.Prepare(8000.0, blockSize, true));
        ASSERT_TRUE(fresh.Prepare(8000.0, blockSize, true));
        ASSERT_EQ(play(engine, 4), play(fresh, 4));
    }
    EXPECT_GE(sites, 6);
}

INSTANTIATE_TEST_SUITE_P(Paths, EngineAllocationFailure,
                         testing::Values(EnginePath::reference, fastestEnginePath()),
                         [](const auto& path) { return std::string(nameOf(path.param)); });
