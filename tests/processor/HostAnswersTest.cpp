/*
 * Checks what the processor reports to a host: its fixed identity answers, which bus layouts it
 * accepts, how its reported latency follows the post-limiter switch, that an unprepared or badly
 * prepared instance passes audio through unchanged, and that MIDI input has no effect on the
 * audio. Local helpers build layouts and a stereo ramp and compare buffers sample by sample.
 * ProcessorDriver, from the test support header, feeds blocks through the processor.
 */
#include "ProcessorTestSupport.h"
#include "processor/TBIAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with one input and one output bus. With hasInputBus false, the input list stays
// empty, so the layout has no input bus at all and `in` is ignored.
juce::AudioProcessor::BusesLayout layout(Set in, Set out, bool hasInputBus = true)
{
    juce::AudioProcessor::BusesLayout result;
    if (hasInputBus)
        result.inputBuses.add(in);
    result.outputBuses.add(out);
    return result;
}

// Fills two channels with a ramp that starts at 0.001 and grows by 0.001 per sample, negated on
// the right channel. Sample 2 is 0.003 on the left and -0.003 on the right. No sample is zero, so
// a pass-through cannot be mistaken for silence.
juce::AudioBuffer<float> ramp(int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(ch, i, 0.001f * static_cast<float>(i + 1) * (ch == 0 ? 1.0f : -1.0f));
    return buffer;
}

// Compares exactly, but only over a's channel and sample counts, so b must be at least as large as
// a. Every caller passes buffers of the same shape.
bool equal(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}
} // namespace

TEST(HostAnswers, FixedAnswers)
{
    TBIAudioProcessor p;
    EXPECT_EQ(p.getName(), "Quillmere");
    EXPECT_TRUE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getProgramName(0), "Default") << "validators reject a nameless program";
    EXPECT_EQ(p.getProgramName(1), "");
    // An out-of-range program index leaves the single program 0 selected.
    p.setCurrentProgram(3);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
}

TEST(HostAnswers, BusLayouts)
{
    const struct
    {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    } cases[] = {
        {"mono/mono", layout(Set::mono(), Set::mono()), true},
        {"stereo/stereo", layout(Set::stereo(), Set::stereo()), true},
        {"mono/stereo", layout(Set::mono(), Set::stereo()), true},
        {"stereo/mono", layout(Set::stereo(), Set::mono()), false},
        {"discrete two", layout(Set::discreteChannels(2), Set::discreteChannels(2)), false},
        {"5.1", layout(Set::create5point1(), Set::create5point1()), false},
        {"no output bus", juce::AudioProcessor::BusesLayout{{Set::stereo()}, {}}, false},
        {"stereo out without input bus", layout({}, Set::stereo(), false), false},
    };
    TBIAudioProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ(p.checkBusesLayoutSupported(c.layout), c.accepted) << c.what;
}

TEST(HostAnswers, LatencyFollowsPostLimiterAtPreparation)
{
    TBIAudioProcessor p;
    EXPECT_EQ(p.getLatencySamples(), 0) << "before the first preparation";

    // The cases run in order on one processor, so each preparation must recompute latency from the
    // current switch. When the limiter is on, latency is the rate divided by 1000 with the
    // fraction dropped: 44100 Hz gives 44. When it is off, latency is 0.
    const struct
    {
        double sampleRate;
        bool limiterOn;
        int latency;
    } cases[] = {{44100.0, true, 44}, {48000.0, true, 48}, {96000.0, true, 96},
                 {44100.0, false, 0}, {48000.0, true, 48}, {48000.0, false, 0}};
    for (const auto& c : cases)
    {
        *p.postLimiterParam = c.limiterOn;
        p.prepareToPlay(c.sampleRate, 512);
        EXPECT_EQ(p.getLatencySamples(), c.latency) << c.sampleRate << " Hz, on " << c.limiterOn;
    }
}

TEST(HostAnswers, LatencyStepRunsAtTheStartOfEveryBlock)
{
    TBIAudioProcessor p;
    ProcessorDriver driver(p);
    p.prepareToPlay(48000.0, 64);

    *p.postLimiterParam = false;
    EXPECT_EQ(p.getLatencySamples(), 48) << "a change is seen only by the next block";
    driver.silence(0);
    EXPECT_EQ(p.getLatencySamples(), 0) << "a block of zero samples still runs the step";

    *p.postLimiterParam = true;
    // The true argument makes this a bypassed block, which must still update latency from the
    // switch.
    driver.silence(16, true);
    EXPECT_EQ(p.getLatencySamples(), 48) << "bypassed blocks run it too";

    *p.postLimiterParam = false;
    *p.postLimiterParam = true;
    // Turning the switch off and back on before any block leaves no trace. Only the value present
    // when the block starts counts, so latency stays 48.
    driver.silence(16);
    EXPECT_EQ(p.getLatencySamples(), 48);
}

TEST(HostAnswers, UnpreparedOrBadlyPreparedProcessorPassesAudioThrough)
{
    const struct
    {
        const char* what;
        double sampleRate;
        int blockSize;
    } preparations[] = {{"never prepared", 0.0, -1},
                        {"NaN rate", std::numeric_limits<double>::quiet_NaN(), 64},
                        {"infinite rate", std::numeric_limits<double>::infinity(), 64},
                        {"zero rate", 0.0, 64},
                        {"negative rate", -48000.0, 64},
                        {"absurd rate", 1.0e12, 64},
                        {"zero block size", 48000.0, 0}};
    // Each case gets a fresh processor, so no earlier valid preparation can hide the bad one. A
    // blockSize of -1 marks the case where prepareToPlay is never called.
    for (const auto& c : preparations)
    {
        TBIAudioProcessor p;
        if (c.blockSize >= 0)
            p.prepareToPlay(c.sampleRate, c.blockSize);
        auto buffer = ramp(256);
        ProcessorDriver(p).process(buffer);
        // The processed buffer must match a newly built ramp bit for bit.
        EXPECT_TRUE(equal(buffer, ramp(256))) << c.what;
    }
}

TEST(HostAnswers, MidiIsAcceptedAndIgnored)
{
    // Two identically prepared processors get the same ramp. One is also fed a note-on at sample 3
    // and a controller change at sample 9, the other no events, and their outputs must match
    // exactly.
    TBIAudioProcessor withMidi, without;
    for (auto* p : {&withMidi, &without})
        p->prepareToPlay(48000.0, 128);

    auto a = ramp(128);
    auto b = ramp(128);
    juce::MidiBuffer midi, none;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 3);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 20), 9);
    withMidi.processBlock(a, midi);
    without.processBlock(b, none);
    EXPECT_TRUE(equal(a, b));
    // The MIDI buffer still holds both events after processing.
    EXPECT_EQ(midi.getNumEvents(), 2);
}
