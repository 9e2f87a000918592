// The LV2's processing in-process, against the processor every other format runs: the same values
// from the same port settings, the same samples, the same saved state.
#include "Lv2TestHost.h"
#include "processor/SavedState.h"
#include "processor/TBIAudioProcessor.h"
#include "support/WhiteNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// The LV2 instance and the reference processor share rate and block size so their outputs can be
// compared sample by sample.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Files saved by the 1.0.0 release, used to restore an old state.
const juce::File release100 = juce::File(QUILLMERE_COMPATIBILITY_DIR).getChildFile("1.0.0");

// Writes a plain value through the parameter's own type, so it is clamped and rounded as a host
// change would be. A bool becomes true only above zero: 0.5 gives true, while -1000 and NaN give
// false. Any other parameter type is left unchanged.
void set(TBIAudioProcessor& processor, size_t index, float value)
{
    auto* parameter = processor.getParameters()[static_cast<int>(index)];
    if (auto* f = dynamic_cast<juce::AudioParameterFloat*>(parameter))
        *f = value;
    else if (auto* b = dynamic_cast<juce::AudioParameterBool*>(parameter))
        *b = value > 0.0f;
}

/** Each parameter's value as a state saved by the LV2 holds it. */
std::vector<float> savedValues(Lv2TestHost& host, Lv2Processor& processor)
{
    // The LV2 keeps the processor's state as base64 text under stateKey; it is decoded and read
    // with SavedState, and an unreadable state gives an empty vector so a comparison fails
    // instead.
    const auto state = host.save(processor);
    const auto& text = state.at(host.urid(Lv2Ports::stateKey)).bytes;
    juce::MemoryBlock block;
    block.fromBase64Encoding(juce::String::fromUTF8(text.data()));
    const auto values = SavedState::read(block.getData(), static_cast<int>(block.getSize()));
    return values ? values->values : std::vector<float>{};
}

std::vector<float> processorValues(TBIAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    // Reads the values back out of the processor's own saved state, so both sides are compared in
    // the same saved form.
    return *processor.valuesOfState(block.getData(), static_cast<int>(block.getSize()));
}

/** One second of stereo noise, then a second of silence for the echoes. */
std::array<std::vector<float>, 2> noise()
{
    // 48000 samples is one second at sampleRate; resizing to 96000 appends a second of zeros. The
    // seeds differ so the channels differ.
    auto left = whiteNoise(48000, 0.5f, 7);
    auto right = whiteNoise(48000, 0.5f, 8);
    left.resize(96000);
    right.resize(96000);
    return {left, right};
}
} // namespace

TEST(Lv2Processor, PublishesTheProcessorsParametersAndTakesValuesAsItsParametersDo)
{
    TBIAudioProcessor reference;
    const auto& parameters = reference.getParameters();
    // The LV2's parameter table must match the processor's parameters in number and in order,
    // since one index addresses both.
    ASSERT_EQ(static_cast<size_t>(parameters.size()), parameterTable.size());

    // Values below, inside and above the ranges, fractions, a huge value and NaN, so every clamp
    // and rounding the processor applies has to match.
    const float tries[] = {
        -1000.0f, -18.0f,   -7.254f, 0.0f,     0.005f, 0.5f,
        1.0f,     1.61803f, 2.5f,    4.37f,    7.99f,  8.0f,
        50.0f,    123.456f, 333.0f,  665.999f, 1.0e9f, std::numeric_limits<float>::quiet_NaN()};
    for (size_t index = 0; index < parameterTable.size(); ++index)
    {
        const auto& info = parameterTable[index];
        SCOPED_TRACE(info.name);
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameters[(int)index]);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->getName(100), info.name);
        EXPECT_EQ(ranged->getNormalisableRange().start, info.minimum);
        EXPECT_EQ(ranged->getNormalisableRange().end, info.maximum);
        // The table's default equals what a fresh processor saves.
        EXPECT_EQ(processorValues(reference)[index], info.defaultValue);

        for (const auto value : tries)
        {
            // A fresh processor and instance for every value keep earlier values from carrying
            // over.
            TBIAudioProcessor processor;
            set(processor, index, value);
            Lv2TestHost host;
            Lv2Instance lv2(host, sampleRate);
            lv2.controls[index] = value;
            // One short run of 16 silent samples is enough for the LV2 to take its control port
            // value.
            lv2.run({std::vector<float>(16), std::vector<float>(16)}, 16);
            EXPECT_EQ(lv2.processor.valueOf(index), processorValues(processor)[index])
                << "set to " << value;
        }
    }
}

TEST(Lv2Processor, SoundsAsTheProcessorWithTheSameSettings)
{
    namespace index = ParameterIndex;
    // A tempo of 0 means the host gives none; bypassed sets the enabled port to 0 and runs the
    // processor's bypassed path.
    struct Case
    {
        const char* what;
        std::vector<std::pair<size_t, float>> settings;
        float tempo = 0.0f;
        bool bypassed = false;
    };
    const Case cases[] = {
        {"the defaults", {}},
        {"long feedback on the input, limiter off",
         {{index::feedback, 92.0f},
          {index::delay, 230.0f},
          {index::shiftPath, 0.0f},
          {index::postLimiter, 0.0f},
          {index::shiftStyle, 6.0f},
          {index::count, 8.0f}}},
        {"synced dotted eighths at the host's tempo",
         {{index::tempoSync, 1.0f}, {index::note, 12.0f}, {index::shiftStyle, 4.5f}},
         137.5f},
        {"bypassed by the host", {{index::feedback, 70.0f}}, 0.0f, true},
    };
    const auto input = noise();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TBIAudioProcessor processor;
        Lv2TestHost host;
        Lv2Instance lv2(host, sampleRate);
        for (const auto& [parameter, value] : c.settings)
        {
            set(processor, parameter, value);
            lv2.controls[parameter] = value;
        }
        // The processor takes the tempo as its fallback, the LV2 as an event on its events port.
        if (c.tempo > 0.0f)
        {
            processor.setFallbackTempo(c.tempo);
            lv2.processor.connect(Lv2Ports::events, host.tempoEvent(c.tempo));
        }
        lv2.enabled = c.bypassed ? 0.0f : 1.0f;
        processor.prepareToPlay(sampleRate, blockSize);

        // Both sides run the input in 256-sample blocks: 96000 / 256 gives exactly 375 blocks, so
        // no partial block is left.
        const auto output = lv2.run(input, blockSize);
        juce::MidiBuffer midi;
        for (size_t start = 0; start < input[0].size(); start += blockSize)
        {
            juce::AudioBuffer<float> buffer(2, blockSize);
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom(ch, 0, input[(size_t)ch].data() + start, blockSize);
            if (c.bypassed)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            // Exact equality with no tolerance, block by block, so the first differing block is
            // reported.
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE(std::equal(buffer.getReadPointer(ch),
                                       buffer.getReadPointer(ch) + blockSize,
                                       output[(size_t)ch].begin() + (long)start))
                    << "channel " << ch << ", block from " << start;
        }
        // The latency port reports the processor's latency.
        EXPECT_EQ(lv2.latency, static_cast<float>(processor.getLatencySamples()));
        if (c.tempo > 0.0f)
        {
            EXPECT_EQ(lv2.tempo, c.tempo);
        }
    }
}

TEST(Lv2Processor, AnUnconnectedRightInputFeedsBothChannelsLikeTheSameSignalOnBoth)
{
    auto input = noise();
    Lv2TestHost host;
    Lv2Instance mono(host, sampleRate);
    Lv2Instance twice(host, sampleRate);
    // An empty right vector stands for an unconnected right port.
    const auto fromMono = mono.run({input[0], {}}, blockSize);
    const auto fromBoth = twice.run({input[0], input[0]}, blockSize);
    EXPECT_EQ(fromMono, fromBoth);
    // Keeps the test from passing on two silent outputs.
    EXPECT_NE(fromMono[1], std::vector<float>(fromMono[1].size()));
}

TEST(Lv2Processor, TheLastTempoTheHostGaveHoldsUntilItGivesAnother)
{
    Lv2TestHost host;
    Lv2Instance lv2(host, sampleRate);
    const std::array<std::vector<float>, 2> block{std::vector<float>(64), std::vector<float>(64)};
    lv2.run(block, 64);
    // 120 is used until the host gives a tempo.
    EXPECT_EQ(lv2.tempo, 120.0f) << "no tempo given";
    lv2.processor.connect(Lv2Ports::events, host.tempoEvent(90.0f));
    lv2.run(block, 64);
    lv2.processor.connect(Lv2Ports::events, host.noEvents());
    lv2.run(block, 64);
    EXPECT_EQ(lv2.tempo, 90.0f);
    lv2.processor.connect(Lv2Ports::events, host.tempoEvent(5000.0f));
    lv2.run(block, 64);
    // 5000 is clamped to the engine's upper limit of 999.
    EXPECT_EQ(lv2.tempo, 999.0f) << "held to the engine's range";
}

// 1.0.0's LV2 had no control ports: a host restores its state with every port at its default.
// The state's values hold until the user turns a control; then that control counts again.
TEST(Lv2Processor, AnOldStateHoldsUntilAControlMoves)
{
    juce::MemoryBlock old;
    ASSERT_TRUE(release100.getChildFile("plugin-state.bin").loadFileAsData(old));
    const auto expected = SavedState::read(old.getData(), static_cast<int>(old.getSize()))->values;

    Lv2TestHost host;
    Lv2Instance lv2(host, sampleRate);
    auto state = host.stateOf(old);
    // Restored with every control port still at its default, as a host does for a 1.0.0 state.
    ASSERT_EQ(lv2.processor.restore(Lv2TestHost::retrieve, &state), LV2_STATE_SUCCESS);
    const std::array<std::vector<float>, 2> block{std::vector<float>(64), std::vector<float>(64)};
    // The state's values must hold over successive runs while the ports stay at their defaults.
    lv2.run(block, 64);
    lv2.run(block, 64);

    TBIAudioProcessor processor;
    processor.setStateInformation(old.getData(), static_cast<int>(old.getSize()));
    EXPECT_EQ(savedValues(host, lv2.processor), processorValues(processor));
    // Makes sure that setting feedback to 12 is a visible change.
    EXPECT_NE(expected[ParameterIndex::feedback], 12.0f);

    lv2.controls[ParameterIndex::feedback] = 12.0f;
    lv2.run(block, 64);
    auto values = processorValues(processor);
    values[ParameterIndex::feedback] = 12.0f;
    // Moving one control replaces only its own value; all the others still come from the old
    // state.
    EXPECT_EQ(savedValues(host, lv2.processor), values);
}

TEST(Lv2Processor, ItsStateIsTheOneEveryFormatReads)
{
    Lv2TestHost host;
    Lv2Instance lv2(host, sampleRate);
    // Settings given only through ports must reach the saved state.
    lv2.controls[ParameterIndex::delay] = 123.45f;
    lv2.controls[ParameterIndex::shiftStyle] = 5.0f;
    lv2.controls[ParameterIndex::tempoSync] = 1.0f;
    lv2.run({std::vector<float>(64), std::vector<float>(64)}, 64);
    const auto saved = host.save(lv2.processor);

    // The processor reads it...
    const auto& text = saved.at(host.urid(Lv2Ports::stateKey)).bytes;
    juce::MemoryBlock block;
    ASSERT_TRUE(block.fromBase64Encoding(juce::String::fromUTF8(text.data())));
    TBIAudioProcessor processor;
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(processor.delayParam->getCurrentValueAsText(), "123.45");
    EXPECT_EQ(processor.shiftStyleParam->getCurrentValueAsText(), "JUMBLE");
    EXPECT_TRUE(processor.tempoSyncParam->get());

    // ...and a state the processor wrote, naming its preset, comes back out of the LV2 the same.
    processor.getInstanceStorage()->currentPreset.loaded("Kept", processor.normalisedValues());
    juce::MemoryBlock written;
    processor.getStateInformation(written);
    auto state = host.stateOf(written);
    Lv2Instance other(host, sampleRate);
    ASSERT_EQ(other.processor.restore(Lv2TestHost::retrieve, &state), LV2_STATE_SUCCESS);
    const auto resavedState = host.save(other.processor);
    const auto& again = resavedState.at(host.urid(Lv2Ports::stateKey)).bytes;
    juce::MemoryBlock resaved;
    ASSERT_TRUE(resaved.fromBase64Encoding(juce::String::fromUTF8(again.data())));
    const auto read = SavedState::read(resaved.getData(), static_cast<int>(resaved.getSize()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values, *processor.valuesOfState(written.getData(), (int)written.getSize()));
    EXPECT_EQ(read->preset, "Kept");
    // The preset is still marked as unchanged after the round trip.
    EXPECT_FALSE(read->presetChanged);

    // A one-character string under the state key is not a state the LV2 reads, so restore fails.
    Lv2TestHost::State foreign{
        {host.urid(Lv2Ports::stateKey), {{'x', '\0'}, host.urid(LV2_ATOM__String)}}};
    EXPECT_NE(other.processor.restore(Lv2TestHost::retrieve, &foreign), LV2_STATE_SUCCESS);
    Lv2TestHost::State empty;
    // With no state key at all, restore reports that the property is missing.
    EXPECT_EQ(other.processor.restore(Lv2TestHost::retrieve, &empty), LV2_STATE_ERR_NO_PROPERTY);
}

// A host saving a project keeps the ports beside the state and gives both back, even when the
// instance never ran (JUCE's hosting re-creates an instance for a new rate this way).
TEST(Lv2Processor, ItsOwnStateFollowsThePortsTheHostGivesBack)
{
    Lv2TestHost host;
    Lv2Instance before(host, sampleRate);
    before.controls[ParameterIndex::feedback] = 70.0f;
    // Saved without any run, as when JUCE's hosting re-creates an instance.
    auto state = host.save(before.processor);

    Lv2Instance after(host, sampleRate);
    // The host gives the port value back alongside the state, as it would after reopening a
    // project.
    after.controls[ParameterIndex::feedback] = 70.0f;
    ASSERT_EQ(after.processor.restore(Lv2TestHost::retrieve, &state), LV2_STATE_SUCCESS);
    after.run({std::vector<float>(64), std::vector<float>(64)}, 64);
    // The restored state and the given port agree, so feedback reads 70 after the first run.
    EXPECT_EQ(after.processor.valueOf(ParameterIndex::feedback), 70.0f);
}
