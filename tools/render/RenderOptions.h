#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/** What the command line asks for. */
struct RenderOptions
{
    juce::File input;
    juce::File output;
    juce::File plugin;
    juce::File stateToLoad;
    juce::File stateToSave;
    juce::File spectrogram;
    juce::String preset;
    std::vector<std::pair<juce::String, juce::String>> assignments;
    int blockSize = 512;
    // Unset: as long as the settings ring, at most Renderer::longestDefaultTail.
    std::optional<double> tailSeconds;
    // The tempo synced echoes follow, as a host's transport gives it.
    double bpm = 120.0;
    // A mono input comes out as stereo echoes.
    bool stereo = false;
    bool floatOutput = false;
    bool compensateLatency = true;
    bool bypass = false;
    bool quiet = false;
    bool listParameters = false;
    bool listPresets = false;
    bool help = false;

    /** Reads the arguments after the program name; throws RenderError (status 2) on bad use. */
    static RenderOptions parse(const juce::StringArray& arguments);

    static const char* usage();
};
