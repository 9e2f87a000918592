#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <stdexcept>
#include <vector>

/** Loads a built plug-in bundle the way a DAW does, through JUCE's VST3 or LV2 hosting (chosen
    by the bundle's extension, ".vst3" or ".lv2"). */
class PluginHost
{
public:
    /** Thrown by load when another installed copy of an LV2 plug-in would run in place of the
        bundle; the message names that copy. */
    struct ShadowedBundle : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    /** What the bundle publishes; throws std::runtime_error if it holds no plug-in. */
    static juce::PluginDescription describe(const juce::File& bundle);

    /** A new instance of the bundle's plug-in; throws std::runtime_error with the host's reason.
        An LV2 bundle is refused when another copy of its plug-in would run in its place. */
    static std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle,
                                                           double sampleRate, int blockSize);

    /** Runs the message loop for a while, so the plug-in's asynchronous notices to the host (such
        as a latency change) arrive as they would in a DAW. */
    static void deliverHostNotifications(int milliseconds = 100);

    /** The VST3 preset file (.vstpreset) of a hosted VST3 plug-in's present state, written by the
        plug-in's own SDK; empty for any other plug-in. */
    static juce::MemoryBlock vst3Preset(juce::AudioPluginInstance& instance);

    /** Loads a .vstpreset into a hosted VST3 plug-in as a DAW does; false if it is refused. */
    static bool loadVst3Preset(juce::AudioPluginInstance& instance, const juce::MemoryBlock& file);

    /** The shared libraries mapped into this process (from /proc/self/maps): which binaries a
        load really ran. */
    static std::vector<juce::File> mappedLibraries();

    /** The hosted parameter called name; throws std::runtime_error if there is none. */
    static juce::AudioProcessorParameter& parameter(juce::AudioPluginInstance& instance,
                                                    const juce::String& name);
};
