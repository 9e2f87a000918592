// Projects saved with an old release must open the same in every later one. The states in
// tests/compatibility were written once by each release and are never regenerated: each loads,
// through the plug-in as a host runs it, to the values recorded beside it.
#include "PluginHost.h"
#include "support/WhiteNoise.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace
{
const juce::File vst3Bundle{QUILLMERE_VST3_BUNDLE};
#if JUCE_PLUGINHOST_LV2
const juce::File lv2Bundle{QUILLMERE_LV2_BUNDLE};
#endif
const juce::File release100 = juce::File(QUILLMERE_COMPATIBILITY_DIR).getChildFile("1.0.0");
// Made by Debian 12's Ardour 7.3, headless, with both plug-ins on a track each.
const juce::File ardourSession = release100.getChildFile("ardour/quillmere-1.0.0.ardour");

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

/** A host's way of giving a saved state back to a fresh instance. JUCE's VST3 hosting reads the
    plug-in's values back; the LV2's controls are ports, which only the host sets, so there the
    sound tells the values. */
struct SavedState
{
    const char* what;
    const juce::File* bundle;
    std::function<bool(juce::AudioPluginInstance&)> restore;
    bool readsTheValues = true;
};

/** Half a second of noise and the echoes after it, in host-sized blocks: the sound tells every
    value. */
std::vector<float> render(juce::AudioPluginInstance& instance)
{
    const auto noise = whiteNoise(24000, 0.5f, 3);
    std::vector<float> output;
    juce::MidiBuffer midi;
    for (size_t start = 0; start < 96000; start += 512)
    {
        juce::AudioBuffer<float> buffer(2, 512);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = start; i < std::min<size_t>(start + 512, noise.size()); ++i)
                buffer.setSample(ch, static_cast<int>(i - start), noise[i]);
        instance.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.insert(output.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + 512);
    }
    return output;
}

bool restoreHostState(juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    if (state.isEmpty())
        return false;
    instance.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    return true;
}

bool restoreHostState(juce::AudioPluginInstance& instance, const juce::File& file)
{
    return restoreHostState(instance, contentsOf(file));
}

/** The element of an Ardour session that holds the plug-in of one track. */
const juce::XmlElement* ardourProcessor(const juce::File& session, const juce::String& track,
                                        const juce::String& type)
{
    static const auto xml = juce::parseXML(session);
    if (xml == nullptr)
        return nullptr;
    if (const auto* routes = xml->getChildByName("Routes"))
        for (const auto* route : routes->getChildWithTagNameIterator("Route"))
            if (route->getStringAttribute("name") == track)
                for (const auto* processor : route->getChildWithTagNameIterator("Processor"))
                    if (processor->getStringAttribute("type") == type)
                        return processor;
    return nullptr;
}

/** Ardour keeps a VST3's state in its session as a preset file's bytes, in base64. */
juce::MemoryBlock ardourVst3Preset(const juce::File& session, const juce::String& track)
{
    juce::MemoryOutputStream preset;
    if (const auto* processor = ardourProcessor(session, track, "vst3"))
        if (const auto* vst3 = processor->getChildByName("vst3"))
            if (const auto* chunk = vst3->getChildByName("chunk"))
                juce::Base64::convertFromBase64(preset, chunk->getAllSubText().trim());
    return preset.getMemoryBlock();
}

#if JUCE_PLUGINHOST_LV2
/** Ardour keeps an LV2's state in a Turtle file of the session folder, whose subject is the file
    itself ("<>"); read from text, as JUCE's LV2 hosting reads a state, it needs the file's own
    address in its place. */
juce::MemoryBlock ardourLv2State(const juce::File& session, const juce::String& track)
{
    if (const auto* processor = ardourProcessor(session, track, "lv2"))
        if (const auto* lv2 = processor->getChildByName("lv2"))
        {
            const auto file = session.getSiblingFile("plugins")
                                  .getChildFile(processor->getStringAttribute("id"))
                                  .getChildFile(lv2->getStringAttribute("state-dir"))
                                  .getChildFile("state.ttl");
            const auto text = file.loadFileAsString().replace(
                "\n<>\n", "\n<" + juce::URL(file).toString(false) + ">\n");
            return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
        }
    return {};
}
#endif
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
        {"the VST3 in an Ardour 7 session", &vst3Bundle,
         [](auto& instance)
         {
             return PluginHost::loadVst3Preset(instance,
                                               ardourVst3Preset(ardourSession, "Quillmere VST3"));
         }},
#if JUCE_PLUGINHOST_LV2
        {"the LV2's state in a host", &lv2Bundle,
         [](auto& instance)
         { return restoreHostState(instance, release100.getChildFile("lv2-host-state.bin")); },
         false},
        {"the LV2 in an Ardour 7 session", &lv2Bundle,
         [](auto& instance)
         { return restoreHostState(instance, ardourLv2State(ardourSession, "Quillmere LV2")); },
         false},
#endif
    };

    // Each sounds as its plug-in does with the recorded values set as a host sets them.
    std::map<const juce::File*, std::vector<float>> sounds;
    for (const auto* bundle : {
             &vst3Bundle
#if JUCE_PLUGINHOST_LV2
                 ,
                 &lv2Bundle
#endif
         })
    {
        const auto instance = PluginHost::load(*bundle, 48000.0, 512);
        for (const auto& value : expected)
            PluginHost::parameter(*instance, value.parameter)
                .setValueNotifyingHost(static_cast<float>(value.normalised));
        juce::AudioBuffer<float> buffer(2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        instance->processBlock(buffer, midi);
        sounds[bundle] = render(*instance);
    }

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

        if (state.readsTheValues)
            for (const auto& value : expected)
            {
                auto& parameter = PluginHost::parameter(*instance, value.parameter);
                EXPECT_EQ(parameter.getCurrentValueAsText(), value.text) << value.parameter;
                EXPECT_NEAR(parameter.getValue(), value.normalised, 1.0e-6) << value.parameter;
            }
        EXPECT_TRUE(render(*instance) == sounds[state.bundle]) << "sounds as with the values set";
    }
}
