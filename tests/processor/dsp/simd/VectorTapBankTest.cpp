/*
 * Checks that every vector engine path gives the same float output, bit for bit, as the reference
 * engine, and that preparing again at the same rate clears the delay lines. render drives a
 * DelayEngine block by block over seeded noise and clicks, optionally moving parameters, bypassing
 * blocks and flipping the limiter through FlippingSwitch, then returns the processed channels one
 * after another. The input seed and the switch's read count are the same in both renders, so both
 * engines see identical input and switch states and any difference comes from the path. Both tests
 * run once per vector path.
 */
#include "EnginePathTest.h"
#include "dsp/engine/DelayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
/** A Post Limiter switch that flips after every `period` reads, so that it changes part-way
    through blocks at the same samples in both engines. */
class FlippingSwitch final : public LiveSwitch
{
public:
    FlippingSwitch(bool startOn, int flipPeriod) : on(startOn), period(flipPeriod) {}
    // Every call counts as a read, including render's own call before each Process. With a period
    // of 0 it never flips; with 3001 it flips on reads 3001, 6002 and so on.
    bool IsOn() const override
    {
        if (period > 0 && ++reads % period == 0)
            on = !on;
        return on;
    }

private:
    // Mutable so that the const IsOn can count reads and flip.
    mutable bool on;
    int period;
    mutable long reads = 0;
};

// The defaults give a stereo 48 kHz run of 0.3 s in 512-sample blocks, style 2 on the feedback
// path with feedback 90 and the limiter on. Each scenario overrides only the fields it tests.
struct Scenario
{
    std::string name;
    double sampleRate = 48000.0;
    int channels = 2;
    std::vector<int> blockSizes{512};
    double seconds = 0.3;
    float style = 2.0f;
    bool shiftPath = true;
    float feedback = 90.0f;
    bool limiterOn = true;
    int limiterFlipPeriod = 0;
    int bypassEvery = 0;         // every n-th block is host-bypassed
    bool moveParameters = false; // change Delay, Shift, Count and levels between blocks
    float level = 0.5f;
    bool hugeBurst = false; // samples near the largest float, to reach the guards
    bool synced = false;    // taps spaced by short notes while the tempo ramps up block by block
};

std::vector<float> render(EnginePath path, const Scenario& scenario)
{
    DelayEngine engine(path);
    const auto maxBlock = *std::max_element(scenario.blockSizes.begin(), scenario.blockSizes.end());
    // With several block sizes the engine is prepared for 512, the largest size in the mixed list;
    // with one size it is prepared for exactly that size.
    engine.Prepare(scenario.sampleRate, scenario.blockSizes.size() > 1 ? 512 : maxBlock,
                   scenario.limiterOn);
    FlippingSwitch limiter(scenario.limiterOn, scenario.limiterFlipPeriod);

    // Truncated to whole samples, for example 0.3 x 48000 = 14400.
    const auto total = static_cast<int>(scenario.seconds * scenario.sampleRate);
    // A fixed seed, so the reference render and the vector render get identical input.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-scenario.level, scenario.level);
    std::vector<std::vector<float>> input(2, std::vector<float>(static_cast<size_t>(total)));
    // Draws alternate between the channels within each sample, so left and right carry different
    // noise.
    for (int i = 0; i < total; ++i)
        for (auto& channel : input)
        {
            auto v = noise(random);
            // Sparse clicks with silence between them, so the lines also run through quiet.
            if ((i / 4000) % 3 == 2)
                v = i % 997 == 0 ? 1.0f : 0.0f;
            // At 48 kHz over 0.3 s the burst covers samples 4800 to 4849 of both channels,
            // alternating between two values near the float limit.
            if (scenario.hugeBurst && i >= total / 3 && i < total / 3 + 50)
                v = (i % 2 ? 3.0e38f : -3.2e38f);
            channel[static_cast<size_t>(i)] = v;
        }

    EngineParameters parameters;
    parameters.shiftStyle = scenario.style;
    parameters.shiftPath = scenario.shiftPath;
    parameters.feedback = scenario.feedback;
    parameters.delay = 12.0f;
    parameters.timeSpread = 0.5f;
    parameters.count = 8.0f;
    parameters.dry = -6.0f;
    parameters.wet = 0.0f;
    parameters.sync = scenario.synced;
    parameters.note = 1.0f;

    std::vector<float> output;
    int block = 0;
    // Block sizes repeat in order. The last block is cut to the samples that remain, so total need
    // not be a multiple of any size.
    for (int start = 0; start < total; ++block)
    {
        const auto size =
            std::min(total - start,
                     scenario.blockSizes[static_cast<size_t>(block) % scenario.blockSizes.size()]);
        if (scenario.synced)
        {
            // Tempo rises 1.5 BPM per block from 90, and the note steps through 0, 1 and 2 every
            // ten blocks.
            parameters.tempo = 90.0 + 1.5 * block;
            parameters.note = static_cast<float>(block / 10 % 3);
        }
        if (scenario.moveParameters)
        {
            // Delay cycles over 10 to 22 ms every 5 blocks and Shift over 0 to 540 Hz every 7.
            // Count cycles 1 to 8, wet drops to -18 every fourth block, and the shift path
            // switches every three blocks.
            parameters.delay = 10.0f + static_cast<float>(block % 5) * 3.0f;
            parameters.shift = static_cast<float>(block % 7) * 90.0f;
            parameters.count = 1.0f + static_cast<float>(block % 8);
            parameters.wet = block % 4 == 0 ? -18.0f : 0.0f;
            parameters.shiftPath = block % 6 < 3;
        }
        // bypassEvery 0 means no bypass; with 3, blocks 0, 3, 6 and so on are bypassed.
        const bool active = scenario.bypassEvery == 0 || block % scenario.bypassEvery != 0;
        std::vector<float*> channels;
        for (auto& channel : input)
            channels.push_back(channel.data() + start);
        engine.FollowPostLimiter(limiter.IsOn());
        engine.Process(channels.data(), scenario.channels, size, active, parameters, limiter);
        start += size;
    }
    // Only the scenario's channels are returned: for mono that is channel 0, though two were
    // filled.
    for (int ch = 0; ch < scenario.channels; ++ch)
        output.insert(output.end(), input[static_cast<size_t>(ch)].begin(),
                      input[static_cast<size_t>(ch)].end());
    return output;
}

class VectorTapBank : public EnginePathTest
{
};
} // namespace

// A vector path against the single-tap engine, sample for sample and bit for bit.
TEST_P(VectorTapBank, MatchesTheReferenceEngineBitForBit)
{
    // Seven styles on each of the two paths make fourteen basic scenarios; the special cases
    // follow.
    std::vector<Scenario> scenarios;
    for (int style = 0; style <= 6; ++style)
        for (const bool path : {false, true})
        {
            Scenario s;
            s.name = "style " + std::to_string(style) + (path ? " feedback" : " input");
            s.style = static_cast<float>(style);
            s.shiftPath = path;
            scenarios.push_back(s);
        }
    {
        Scenario s;
        s.name = "limiter switched mid-block, loud, full feedback";
        s.limiterFlipPeriod = 3001;
        s.feedback = 100.0f;
        s.level = 4.0f;
        s.style = 4.0f;
        scenarios.push_back(s);
    }
    {
        Scenario s;
        s.name = "limiter off, bypass in and out, parameters moving";
        s.limiterOn = false;
        s.bypassEvery = 3;
        s.moveParameters = true;
        s.style = 6.0f;
        scenarios.push_back(s);
    }
    for (const double rate : {44100.0, 96000.0})
    {
        Scenario s;
        s.name = "rate " + std::to_string(static_cast<int>(rate));
        s.sampleRate = rate;
        s.style = 3.0f;
        s.moveParameters = true;
        scenarios.push_back(s);
    }
    for (const auto& sizes :
         std::vector<std::vector<int>>{{1}, {7}, {64}, {4096}, {5, 512, 1, 64, 333, 7, 2}})
    {
        Scenario s;
        s.name = "blocks of " + std::to_string(sizes.front()) + (sizes.size() > 1 ? "..." : "");
        s.blockSizes = sizes;
        s.style = 5.0f;
        s.seconds = sizes.front() == 1 ? 0.1 : 0.3;
        scenarios.push_back(s);
    }
    {
        Scenario s;
        s.name = "mono";
        s.channels = 1;
        s.style = 0.0f;
        s.shiftPath = false;
        s.moveParameters = true;
        scenarios.push_back(s);
    }
    {
        Scenario s;
        s.name = "synced, tempo and note moving";
        s.synced = true;
        s.style = 6.0f;
        s.moveParameters = true;
        scenarios.push_back(s);
    }
    {
        Scenario s;
        s.name = "huge finite burst";
        s.hugeBurst = true;
        s.style = 2.0f;
        scenarios.push_back(s);
    }

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE(scenario.name);
        const auto expected = render(EnginePath::reference, scenario);
        const auto actual = render(GetParam(), scenario);
        ASSERT_EQ(expected.size(), actual.size());
        // memcmp compares the bit patterns, so it also catches a signed zero or NaN payload that
        // == would miss.
        if (std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(float)) != 0)
        {
            size_t first = 0;
            // This stops because memcmp has already found a difference somewhere in the buffers.
            while (std::memcmp(&expected[first], &actual[first], sizeof(float)) == 0)
                ++first;
            double largest = 0.0;
            // The largest absolute gap over all samples shows whether the paths drift apart or
            // differ only by rounding.
            for (size_t i = 0; i < expected.size(); ++i)
                largest = std::max(largest, std::abs(static_cast<double>(expected[i]) -
                                                     static_cast<double>(actual[i])));
            ADD_FAILURE() << "first difference at sample " << first << " of " << expected.size()
                          << ": " << expected[first] << " vs " << actual[first]
                          << "; largest difference " << largest;
        }
    }
}

// A host that prepares again at the same rate keeps the lines, which are then cleared where they
// are: every row, each holding one sample of all sixteen lanes. Noise with full feedback first
// fills every row of every lane; after the second preparation, silence must come out as silence
// while each tap's read passes over every row of its line (eight seconds). Asleep, the engine would
// not read the lines at all.
TEST_P(VectorTapBank, PreparingAgainAtTheSameRateClearsEveryRowOfTheLines)
{
    // A low rate keeps the eight-second lines at 32000 samples each.
    constexpr double rate = 4000.0;
    constexpr int blockSize = 500;
    constexpr int lineSeconds = 8;
    EngineParameters parameters;
    parameters.count = 8.0f;
    parameters.feedback = 100.0f;
    parameters.dry = -18.0f;
    parameters.wet = 0.0f;
    const FixedSwitch postLimiter(false);
    DelayEngine engine(GetParam());
    engine.AllowSleep(false);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);

    const auto run = [&](bool loud)
    {
        std::vector<float> left(blockSize), right(blockSize);
        bool silent = true;
        // (8 + 1) x 4000 / 500 = 72 blocks: nine seconds, one more than a line holds, so each
        // tap's read covers its whole line.
        for (int block = 0; block < (lineSeconds + 1) * static_cast<int>(rate) / blockSize; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                left[static_cast<size_t>(i)] = loud ? noise(random) : 0.0f;
                right[static_cast<size_t>(i)] = loud ? noise(random) : 0.0f;
            }
            float* channels[] = {left.data(), right.data()};
            engine.Process(channels, 2, blockSize, true, parameters, postLimiter);
            // Stays true only if every output sample of every block is exactly zero.
            silent = silent &&
                     std::all_of(left.begin(), left.end(), [](float x) { return x == 0.0f; }) &&
                     std::all_of(right.begin(), right.end(), [](float x) { return x == 0.0f; });
        }
        return silent;
    };
    ASSERT_TRUE(engine.Prepare(rate, blockSize, false));
    // The loud run must be heard, or the silent run after it would prove nothing.
    ASSERT_FALSE(run(true)) << "the noise was not heard";
    // Same rate and block size as before, which is the case where the lines are kept and must be
    // cleared.
    ASSERT_TRUE(engine.Prepare(rate, blockSize, false));
    EXPECT_TRUE(run(false)) << "echoes from before the preparation came back";
}

INSTANTIATE_TEST_SUITE_P(Paths, VectorTapBank, testing::ValuesIn(EnginePathTest::VectorPaths()),
                         EnginePathTest::Name);
