#include "PluginHost.h"
#include "support/TempoPlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
const juce::File vst3Bundle{QUILLMERE_VST3_BUNDLE};
const juce::File lv2Bundle{QUILLMERE_LV2_BUNDLE};
} // namespace

TEST(HostedLv2, PublishesAnAbsoluteUriAndTheSameIdentityAsTheVst3)
{
    const auto lv2 = PluginHost::describe(lv2Bundle);
    const auto vst3 = PluginHost::describe(vst3Bundle);

    // lilv-based hosts resolve a relative URI to a file path and then fail to instantiate.
    EXPECT_EQ(lv2.fileOrIdentifier, "https://tallowbark.org/plugins/quillmere");
    EXPECT_EQ(lv2.name, vst3.name);
    EXPECT_EQ(lv2.manufacturerName, vst3.manufacturerName);

    // JUCE's LV2 hosting does not read the release; the bundle's description carries it.
    const auto description = lv2Bundle.getChildFile("Quillmere.ttl").loadFileAsString();
    EXPECT_TRUE(description.contains("doap:revision \"" + vst3.version + "\""));
}

TEST(HostedLv2, LoadsAndListsTheParameters)
{
    const auto instance = PluginHost::load(lv2Bundle, 48000.0, 256);
    ASSERT_NE(instance, nullptr);
    // An installed copy (in ~/.lv2 or /usr/lib/lv2) would be refused rather than run in its place.
    const auto binary = lv2Bundle.getChildFile("Quillmere.so");
    int quillmeres = 0;
    bool ranTheBundle = false;
    for (const auto& library : PluginHost::mappedLibraries())
        if (library.getFileName() == binary.getFileName())
        {
            ++quillmeres;
            ranTheBundle = ranTheBundle || library == binary;
        }
    EXPECT_TRUE(ranTheBundle) << "the binary that runs is the bundle's own";
    EXPECT_EQ(quillmeres, 1);
    for (const auto* name : {"Dry", "Wet", "Count", "Delay", "TimeSpread", "Feedback", "Shift Path",
                             "Shift", "Shift Style", "Post Limiter", "Tempo Sync", "Note"})
        EXPECT_NO_THROW(PluginHost::parameter(*instance, name)) << name;
}

// JUCE's LV2 client takes the tempo from the host's time:Position; synced, one tap answers an
// impulse an eighth at that tempo later.
TEST(HostedLv2, SyncedTapsFollowTheHostsTempo)
{
    TempoPlayHead playHead(137.5);
    const auto instance = PluginHost::load(lv2Bundle, 48000.0, 512);
    ASSERT_NE(instance, nullptr);
    // Normalised, as JUCE's LV2 hosting reads no value texts: the dry level, "Count" and
    // "Feedback" at the bottom, no limiter, no shift, synced to an eighth (index 10 of 0 to 20).
    const std::pair<const char*, float> settings[] = {
        {"Dry", 0.0f},   {"Count", 0.0f},      {"Feedback", 0.0f}, {"Post Limiter", 0.0f},
        {"Shift", 0.0f}, {"Tempo Sync", 1.0f}, {"Note", 0.5f}};
    for (const auto& [name, value] : settings)
        PluginHost::parameter(*instance, name).setValueNotifyingHost(value);
    instance->setPlayHead(&playHead);
    // The controls reach the plug-in with the first block; the impulse follows it.
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    instance->processBlock(buffer, midi);
    std::vector<float> output;
    for (int block = 0; block < 24; ++block)
    {
        buffer.clear();
        if (block == 0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample(ch, 0, 1.0f);
        instance->processBlock(buffer, midi);
        output.insert(output.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 512);
    }
    instance->setPlayHead(nullptr);
    const auto first =
        std::find_if(output.begin(), output.end(), [](float x) { return x != 0.0f; }) -
        output.begin();
    EXPECT_EQ(first, 10472) << "half a beat at 137.5 BPM is 10472.7 samples";
}
