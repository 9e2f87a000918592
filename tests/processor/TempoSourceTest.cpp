#include "ProcessorTestSupport.h"
#include "processor/TBIAudioProcessor.h"
#include "support/TempoPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace
{
/** Where the first tap of the processor's current settings answers an impulse, in samples. */
int firstTapArrival(TBIAudioProcessor& processor)
{
    processor.prepareToPlay(48000.0, 512);
    ProcessorDriver driver{processor};
    std::vector<float> impulse(48000, 0.0f);
    impulse[0] = 1.0f;
    const auto out = driver.run(impulse, 512);
    return static_cast<int>(
        std::find_if(out.begin(), out.end(), [](float x) { return x != 0.0f; }) - out.begin());
}

void echoesAloneSynced(TBIAudioProcessor& processor)
{
    *processor.dryParam = -18.0f;
    *processor.postLimiterParam = false;
    *processor.countParam = 1.0f;
    *processor.tempoSyncParam = true;
    *processor.noteParam = 10.0f; // 1/8
}
} // namespace

// The taps follow the host's tempo; without one, the processor's own (120 BPM unless the program
// sets another); a host that stops giving its tempo leaves its last one in place.
TEST(TempoSource, TheHostsTempoElseTheLastOneItGaveElseTheProcessorsOwn)
{
    TBIAudioProcessor processor;
    echoesAloneSynced(processor);
    EXPECT_EQ(firstTapArrival(processor), 12000) << "an eighth at 120 BPM";
    processor.setFallbackTempo(90.0);
    EXPECT_EQ(firstTapArrival(processor), 16000);

    TempoPlayHead host;
    processor.setPlayHead(&host);
    EXPECT_EQ(firstTapArrival(processor), 16000) << "a play head without a tempo";
    host.tempo = 137.5;
    EXPECT_EQ(firstTapArrival(processor), 10472);
    EXPECT_EQ(processor.getTempo(), 137.5);
    host.tempo.reset();
    EXPECT_EQ(firstTapArrival(processor), 10472);
    for (const auto nonsense : {0.0, -120.0, std::nan(""), HUGE_VAL})
    {
        host.tempo = nonsense;
        EXPECT_EQ(firstTapArrival(processor), 10472) << nonsense;
    }
    host.tempo = 5000.0;
    firstTapArrival(processor);
    EXPECT_EQ(processor.getTempo(), maximumTempo);
    processor.setPlayHead(nullptr);
}

TEST(TempoSource, TheProcessorsOwnTempoIsHeldToTheRange)
{
    TBIAudioProcessor processor;
    EXPECT_EQ(processor.getFallbackTempo(), 120.0);
    processor.setFallbackTempo(1.0);
    EXPECT_EQ(processor.getFallbackTempo(), minimumTempo);
    processor.setFallbackTempo(std::nan(""));
    EXPECT_EQ(processor.getFallbackTempo(), minimumTempo);
    processor.setFallbackTempo(1.0e9);
    EXPECT_EQ(processor.getFallbackTempo(), maximumTempo);
}

// A mono track with a stereo output gets stereo echoes: the mono input feeds both channels' taps,
// sample for sample as the same signal on both inputs of a stereo track would.
TEST(MonoToStereo, EqualsStereoWithTheSameSignalOnBothInputs)
{
    const auto stereoOut = juce::AudioChannelSet::stereo();
    TBIAudioProcessor mono, stereo;
    ASSERT_TRUE(mono.setBusesLayout({{juce::AudioChannelSet::mono()}, {stereoOut}}));
    for (auto* p : {&mono, &stereo})
    {
        p->seedRandomize(7);
        *p->shiftStyleParam = 0.0f; // UP: the channels shift differently
        *p->shiftPathParam = false;
        p->prepareToPlay(44100.0, 256);
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    juce::MidiBuffer midi;
    bool channelsDiffer = false;
    for (int block = 0; block < 200; ++block)
    {
        juce::AudioBuffer<float> monoBuffer(2, 256), stereoBuffer(2, 256);
        for (int i = 0; i < 256; ++i)
        {
            const auto x = block < 100 ? noise(random) : 0.0f;
            monoBuffer.setSample(0, i, x);
            monoBuffer.setSample(1, i, 0.25f); // what a host leaves in the output-only channel
            stereoBuffer.setSample(0, i, x);
            stereoBuffer.setSample(1, i, x);
        }
        mono.processBlock(monoBuffer, midi);
        stereo.processBlock(stereoBuffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(monoBuffer.getReadPointer(ch), stereoBuffer.getReadPointer(ch),
                                  256 * sizeof(float)),
                      0)
                << "block " << block << ", channel " << ch;
        channelsDiffer =
            channelsDiffer || std::memcmp(stereoBuffer.getReadPointer(0),
                                          stereoBuffer.getReadPointer(1), 256 * sizeof(float)) != 0;
    }
    EXPECT_TRUE(channelsDiffer) << "the echoes are stereo";
}
