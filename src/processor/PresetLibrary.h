#pragma once

#include "preferences/UserPresets.h"

#include <juce_core/juce_core.h>

#include <vector>

class TBIAudioProcessor;

/** Every preset the editor offers: the factory presets built into the plug-in, then the user's
    own from their folder, read by refresh() (the list is empty before). Loading one sets the
   processor's parameters as the user's own turns would and makes it the current preset. Message
   thread. */
class PresetLibrary
{
public:
    explicit PresetLibrary(TBIAudioProcessor& processor, UserPresets userPresets = UserPresets());

    struct Entry
    {
        juce::String name;
        bool isFactory;
        juce::File file; // a user preset's
    };

    /** Reads the user's folder again. */
    void refresh();

    const std::vector<Entry>& getEntries() const { return entries; }
    int getNumFactoryPresets() const { return numFactory; }
    /** Files in the user's folder that could not be read as presets at the last refresh. */
    int getNumUnreadable() const { return unreadable; }

    /** The entry of the current preset, or -1. */
    int indexOfCurrent() const;
    /** Whether a parameter changed since the current preset loaded. */
    bool isCurrentModified() const;

    /** Loads entry index. Returns what failed (a user preset that cannot be read any more), or an
        empty text. */
    juce::String load(int index);
    /** Loads the entry before (direction -1) or after (+1) the current one, wrapping from the end
        of the list to its start; without a current preset, the last or the first. */
    juce::String step(int direction);

    /** Why name cannot name a new user preset, or an empty text. */
    juce::String nameProblem(const juce::String& name) const;
    /** Whether saving as name would replace a user preset. */
    bool existsAsUserPreset(const juce::String& name) const;
    /** Saves the parameters as the user preset name, which becomes current. Returns what failed,
        or an empty text. */
    juce::String saveAs(const juce::String& name);
    /** Deletes the current user preset's file; the values stay, from no preset. Returns what
        failed, or an empty text. */
    juce::String removeCurrent();

    const UserPresets& getUserPresets() const { return userPresets; }

private:
    TBIAudioProcessor& processor;
    UserPresets userPresets;
    std::vector<Entry> entries;
    int numFactory = 0;
    int unreadable = 0;
};
