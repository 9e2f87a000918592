/*
 * Tests the editor's Reset and Randomize requests, which are flags in InstanceStorage. The
 * processor acts on them during a processed block, including a bypassed one. When both flags are
 * set, it resets first and then randomizes, and it clears each flag it carries out. Randomize
 * takes draws from a seedable mt19937 in a fixed order and snaps some values to their 0.01 grids.
 * It never touches Dry, Wet or Post Limiter, and in tempo sync it draws the note in place of the
 * delay. The fixture prepares one processor at 48 kHz with 64-sample blocks and runs it through a
 * ProcessorDriver.
 */
#include "ProcessorTestSupport.h"
#include "processor/TBIAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
struct RequestsTest : testing::Test
{
    void SetUp() override { processor.prepareToPlay(48000.0, 64); }

    void setAllAwayFromDefaults()
    {
        *processor.dryParam = 2.0f;
        *processor.wetParam = -12.0f;
        *processor.countParam = 1.5f;
        *processor.delayParam = 200.0f;
        *processor.timeSpreadParam = 0.3f;
        *processor.feedbackParam = 99.0f;
        *processor.shiftPathParam = false;
        *processor.shiftParam = 10.0f;
        *processor.shiftStyleParam = 6.0f;
        *processor.postLimiterParam = false;
        *processor.tempoSyncParam = true;
        *processor.noteParam = 20.0f;
    }

    TBIAudioProcessor processor;
    ProcessorDriver driver{processor};
    // Declared after processor, so it binds to the processor's storage only once the processor
    // exists. The same order keeps driver valid.
    InstanceStorage& storage = *processor.getInstanceStorage();
};

// With includingRandomized false, only the three values Randomize leaves alone are checked. Tempo
// Sync and Note are checked by the callers.
void expectDefaults(TBIAudioProcessor& p, bool includingRandomized)
{
    EXPECT_EQ(p.dryParam->get(), -3.0f);
    EXPECT_EQ(p.wetParam->get(), -3.0f);
    EXPECT_TRUE(p.postLimiterParam->get());
    if (!includingRandomized)
        return;
    EXPECT_EQ(p.countParam->get(), 4.0f);
    EXPECT_EQ(p.delayParam->get(), 50.0f);
    EXPECT_FLOAT_EQ(p.timeSpreadParam->get(), 1.615f);
    EXPECT_EQ(p.feedbackParam->get(), 50.0f);
    EXPECT_TRUE(p.shiftPathParam->get());
    EXPECT_EQ(p.shiftParam->get(), 333.0f);
    EXPECT_EQ(p.shiftStyleParam->get(), 2.0f);
}
} // namespace

// Randomize never un-syncs. Synced, the note takes the delay's draw: every note value as likely
// as the next, the delay as it was, and every other value from the same draws as unsynced.
TEST_F(RequestsTest, SyncedRandomizeDrawsANoteInPlaceOfTheDelay)
{
    // A second, unsynced processor given the same seed each round serves as the reference for
    // every draw except the delay-or-note one.
    TBIAudioProcessor unsynced;
    ProcessorDriver unsyncedDriver{unsynced};
    unsynced.prepareToPlay(48000.0, 64);
    std::vector<int> picks(noteValues.size());
    for (int round = 0; round < 400; ++round)
    {
        processor.seedRandomize(static_cast<std::uint32_t>(round));
        unsynced.seedRandomize(static_cast<std::uint32_t>(round));
        *processor.tempoSyncParam = true;
        *processor.delayParam = 123.0f;
        storage.randomizeRequested = true;
        unsynced.getInstanceStorage()->randomizeRequested = true;
        driver.silence(0);
        unsyncedDriver.silence(0);

        ASSERT_TRUE(processor.tempoSyncParam->get());
        ASSERT_FALSE(unsynced.tempoSyncParam->get());
        EXPECT_EQ(processor.delayParam->get(), 123.0f);
        EXPECT_EQ(unsynced.noteParam->get(), 7.0f) << "unsynced, the note is left alone";
        using Member = juce::AudioParameterFloat* TBIAudioProcessor::*;
        for (const Member parameter :
             {&TBIAudioProcessor::countParam, &TBIAudioProcessor::timeSpreadParam,
              &TBIAudioProcessor::feedbackParam, &TBIAudioProcessor::shiftParam,
              &TBIAudioProcessor::shiftStyleParam})
            EXPECT_EQ((processor.*parameter)->get(), (unsynced.*parameter)->get());
        EXPECT_EQ(processor.shiftPathParam->get(), unsynced.shiftPathParam->get());
        const auto note = processor.noteParam->get();
        // Only whole note values may be drawn, because the value is used as an index into picks.
        ASSERT_EQ(note, std::floor(note));
        ++picks[static_cast<size_t>(note)];
    }
    // Over 400 rounds each note must be picked more than 5 times, which a draw that skips or
    // starves a note would fail.
    for (size_t note = 0; note < picks.size(); ++note)
        EXPECT_GT(picks[note], 5) << noteValues[note].name << " is picked too rarely";
}

TEST_F(RequestsTest, ResetWaitsForTheNextBlockAndThenRestoresEveryDefault)
{
    setAllAwayFromDefaults();
    storage.resetRequested = true;
    EXPECT_EQ(processor.dryParam->get(), 2.0f) << "nothing happens before a block";

    driver.silence(0);
    expectDefaults(processor, true);
    EXPECT_FALSE(processor.tempoSyncParam->get());
    EXPECT_EQ(processor.noteParam->get(), 7.0f);
    EXPECT_FALSE(storage.resetRequested) << "the request is consumed";
    // Reset turns Post Limiter on, and 48 samples is the limiter latency reported in the same
    // block.
    EXPECT_EQ(processor.getLatencySamples(), 48)
        << "turning Post Limiter back on reports the latency in the same block";
}

TEST_F(RequestsTest, RequestsAreCarriedOutInBypassedBlocksToo)
{
    setAllAwayFromDefaults();
    storage.resetRequested = true;
    // The second argument runs the block bypassed.
    driver.silence(16, true);
    expectDefaults(processor, true);
}

TEST_F(RequestsTest, RandomizeFollowsTheDrawRuleAndLeavesLevelsAlone)
{
    processor.seedRandomize(1234);
    storage.randomizeRequested = true;
    driver.silence(8);

    // The same draws taken independently: uniform_real_distribution<double> on a 32-bit
    // engine consumes two outputs per value.
    std::mt19937 model(1234);
    std::uniform_real_distribution<double> u;
    const auto lerp = [&](double a, double b)
    { return static_cast<float>(a + u(model) * (b - a)); };
    const auto snap = [](juce::AudioParameterFloat& p, float v)
    { return p.convertFrom0to1(p.convertTo0to1(v)); };

    // The expectations run in the processor's draw order: count, delay, path, spread, feedback,
    // shift, style. The model must consume its draws in that same order.
    EXPECT_EQ(processor.countParam->get(), lerp(1, 8));
    EXPECT_EQ(processor.delayParam->get(), snap(*processor.delayParam, lerp(10, 250)));
    EXPECT_EQ(processor.shiftPathParam->get(), u(model) >= 0.5);
    EXPECT_EQ(processor.timeSpreadParam->get(),
              snap(*processor.timeSpreadParam, lerp(0.125, (double)1.61803f)));
    EXPECT_EQ(processor.feedbackParam->get(), snap(*processor.feedbackParam, lerp(0, 100)));
    EXPECT_EQ(processor.shiftParam->get(), snap(*processor.shiftParam, lerp(0, 666)));
    // Count and Shift Style are compared without snapping.
    EXPECT_EQ(processor.shiftStyleParam->get(), lerp(0, 6));
    expectDefaults(processor, false);

    // Fourteen outputs per randomize: the next request continues from the same point.
    storage.randomizeRequested = true;
    driver.silence(8);
    EXPECT_EQ(processor.countParam->get(), lerp(1, 8));
}

TEST_F(RequestsTest, RandomizedValuesStayInRangeAndOnTheirGrids)
{
    for (int round = 0; round < 200; ++round)
    {
        storage.randomizeRequested = true;
        driver.silence(0);
        expectDefaults(processor, false);
        // The small tolerance allows for float rounding at the top of the spread range.
        EXPECT_LE(processor.timeSpreadParam->get(), 1.615f + 1e-6f);
        EXPECT_LT(processor.countParam->get(), 8.0f);
        EXPECT_LT(processor.shiftStyleParam->get(), 6.0f);
        for (auto* grid : {processor.delayParam, processor.feedbackParam, processor.shiftParam})
        {
            // Delay, feedback and shift must land on steps of 0.01 from their range starts. For
            // example, a feedback of 37.25 is 3725 steps.
            const auto steps = (grid->get() - grid->range.start) / 0.01f;
            EXPECT_NEAR(steps, std::round(steps), 1e-2f) << grid->getName(20);
        }
    }
}

TEST_F(RequestsTest, BothRequestsResetFirstThenRandomize)
{
    setAllAwayFromDefaults();
    storage.resetRequested = true;
    storage.randomizeRequested = true;
    driver.silence(4);
    // Only the non-random defaults are checked, because the randomize that follows the reset
    // changes the rest.
    expectDefaults(processor, false);
    EXPECT_FALSE(storage.resetRequested);
    EXPECT_FALSE(storage.randomizeRequested);
}

TEST(Requests, ProcessorsSeedTheirGeneratorsIndependently)
{
    // Neither processor is seeded explicitly. Equal sums here would mean both drew the same
    // values.
    TBIAudioProcessor a, b;
    for (auto* p : {&a, &b})
    {
        p->getInstanceStorage()->randomizeRequested = true;
        ProcessorDriver(*p).silence(0);
    }
    EXPECT_NE(a.delayParam->get() + a.shiftParam->get(), b.delayParam->get() + b.shiftParam->get());
}
