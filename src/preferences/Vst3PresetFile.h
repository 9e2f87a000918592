#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The VST3 preset file (".vstpreset") that VST3 hosts save and list: "VST3", version 1, the
    plug-in's class ID as 32 hexadecimal characters and the offset of the chunk list; then the
    component's state (the "Comp" chunk), the controller's ("Cont", empty) and the list of the two,
    each an identifier, an offset and a size. Numbers are little-endian. */
class Vst3PresetFile
{
public:
    /** The file that holds componentState for the plug-in class classId. */
    static juce::MemoryBlock write(const juce::MemoryBlock& componentState,
                                   const juce::String& classId);

    /** The component state a file of class classId holds, or nothing when the data is not one:
        too short, of another class, or with a chunk that lies outside the data. */
    static std::optional<juce::MemoryBlock> read(const juce::MemoryBlock& file,
                                                 const juce::String& classId);

    /** Quillmere's class ID, as its VST3 factory publishes it. */
    static juce::String quillmereClassId();
};
