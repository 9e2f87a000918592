#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The state a host keeps for the plug-in in its project: one XML element in JUCE's binary XML
    block, with an attribute per parameter, the release that wrote it and the preset the values
    came from. Every release reads every earlier one's; only juce_core is needed, so that the LV2's
    processing, which has no GUI code, reads and writes the same state as the processor. */
struct SavedState
{
    /** Each parameter's value in its own units, in parameterTable's order; a toggle's is 0 or 1.
        Read, each is inside its range, and a parameter the state lacks has its default. */
    std::vector<float> values;
    /** The preset the values came from, or empty. */
    juce::String preset;
    /** Whether a value has changed since that preset loaded. */
    bool presetChanged = false;
    /** Whether the host that kept this state keeps each value as a control port's too, and gives
        the ports back with it (the LV2 since it has control ports). */
    bool portsHoldTheValues = false;

    /** The state in data, or nothing for bytes that are not one (damaged or another plug-in's). */
    static std::optional<SavedState> read(const void* data, int sizeInBytes);

    /** Replaces destination's bytes with this state, as written by this release. */
    void write(juce::MemoryBlock& destination) const;
};
