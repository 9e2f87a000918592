#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

/** The user's own presets: ".vstpreset" files in the per-user folder where VST3 hosts keep and
    list them, so that every host, the LV2 and the standalone program share one set. The folder is
    read when asked, never watched. */
class UserPresets
{
public:
    /** Where presets live: ~/.vst3/presets/<vendor>/<plug-in> on Linux, Documents\VST3 Presets\
        <vendor>\<plug-in> on Windows. */
    static juce::File defaultFolder();

    explicit UserPresets(juce::File folder = defaultFolder());

    const juce::File& getFolder() const { return folder; }

    /** A preset in the folder: its name (the file's, without ".vstpreset") and file. */
    struct Entry
    {
        juce::String name;
        juce::File file;
    };

    /** What the folder holds: the presets whose state isReadable accepts, sorted by name (letter
        case aside), and how many other ".vstpreset" files could not be read. */
    struct Listing
    {
        std::vector<Entry> presets;
        int unreadable = 0;
    };
    using StateCheck = std::function<bool(const juce::MemoryBlock& state)>;
    Listing list(const StateCheck& isReadable) const;

    /** The state a preset file holds; nothing for a file that is missing, larger than any preset
        (a megabyte), or no Quillmere preset. */
    std::optional<juce::MemoryBlock> read(const juce::File& file) const;

    /** Why name cannot name a preset file on every system (empty, too long, a character that a
        file name cannot hold, a name that Windows keeps for devices), or an empty text. */
    static juce::String nameProblem(const juce::String& name);

    /** The file a preset of that name is saved to. */
    juce::File fileFor(const juce::String& name) const;

    /** Writes state as the preset name, through a file beside it that is then renamed over it,
        so that a failure leaves any preset of that name whole. Returns what failed, or an empty
        text. */
    juce::String save(const juce::String& name, const juce::MemoryBlock& state) const;

    /** Deletes a preset's file. Returns what failed, or an empty text. */
    juce::String remove(const Entry& preset) const;

    static constexpr const char* extension = ".vstpreset";
    /** No preset comes near this; a larger file is no preset and is not read. */
    static constexpr juce::int64 largestFile = 1 << 20;

private:
    juce::File folder;
};
