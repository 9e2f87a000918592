// Projects saved with an old release must open the same in every later one. The states in
// tests/compatibility were written once by each release and are never regenerated: each loads,
// through the plug-in as a host runs it, to the values recorded beside it.
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
const juce::File vst3Bundle{QUILLMERE_VST3_BUNDLE};
#if JUCE_PLUGINHOST_LV2
const juce::File lv2Bundle{QUILLMERE_LV2_BUNDLE};
#endif
const juce::File release100 = juce::File(QUILLMERE_COMPATIBILITY_DIR).getChildFile("1.0.0");

struct Value
{
    juce::String parameter;
    juce::String text;
    double normalised;
};

std::vector<Value> recordedValues(const juce::File& folder)
{
    const auto json = juce::JSON::parse(folder.getChildFile("values.json"));
    std::vector<Value> values;
    if (const auto* parameters = json["parameters"].getArray())
        for (const auto& p : *parameters)
            values.push_back(
                {p["name"].toString(), p["text"].toString(), static_cast<double>(p["normalised"])});
    return values;
}

juce::MemoryBlock contentsOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

/** A host's way of giving a saved state back to a fresh instance. JUCE's VST3 hosting shows the
    plug-in's own value texts, its LV2 hosting numbers of its own. */
struct SavedState
{
    const char* what;
    const juce::File* bundle;
    std::function<bool(juce::AudioPluginInstance&)> restore;
    bool showsTheTexts = true;
};

bool restoreHostState(juce::AudioPluginInstance& instance, const juce::File& file)
{
    const auto state = contentsOf(file);
    if (state.isEmpty())
        return false;
    instance.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    return true;
}
} // namespace

TEST(SavedStates, WhatRelease100WroteLoadsToItsValues)
{
    const auto expected = recordedValues(release100);
    ASSERT_EQ(expected.size(), 10u) << release100.getFullPathName();

    const SavedState states[] = {
        {"the VST3's state in a host", &vst3Bundle,
         [](auto& instance)
         { return restoreHostState(instance, release100.getChildFile("vst3-host-state.bin")); }},
        {"a .vstpreset", &vst3Bundle,
         [](auto& instance)
         {
             return PluginHost::loadVst3Preset(
                 instance, contentsOf(release100.getChildFile("Quillmere-1.0.0.vstpreset")));
         }},
#if JUCE_PLUGINHOST_LV2
        {"the LV2's state in a host", &lv2Bundle,
         [](auto& instance)
         { return restoreHostState(instance, release100.getChildFile("lv2-host-state.bin")); },
         false},
#endif
    };

    for (const auto& state : states)
    {
        SCOPED_TRACE(state.what);
        const auto instance = PluginHost::load(*state.bundle, 48000.0, 512);
        ASSERT_TRUE(state.restore(*instance));
        // A hosted plug-in's parameters take their restored values with the next block.
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);

        for (const auto& value : expected)
        {
            auto& parameter = PluginHost::parameter(*instance, value.parameter);
            if (state.showsTheTexts)
            {
                EXPECT_EQ(parameter.getCurrentValueAsText(), value.text) << value.parameter;
            }
            EXPECT_NEAR(parameter.getValue(), value.normalised, 1.0e-6) << value.parameter;
        }
    }
}
