#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The preset the parameters were last loaded from, and whether any of them has changed since:
    shown in the editor's menu and kept with the project. Changed stays true once a value has
    moved, until the next preset loads. The editor and the host's state calls use it, on any thread
    but the audio thread, which never touches it. */
class CurrentPreset
{
public:
    /** A preset called name was loaded; values are the parameters' normalised values after it. */
    void loaded(const juce::String& name, std::vector<float> values);

    /** The parameters no longer come from a preset (reset, randomize). */
    void clear();

    /** As a saved state had it: the name (empty for none) and whether it had changed, with the
        values restored with it. */
    void restore(const juce::String& name, bool changed, std::vector<float> values);

    juce::String getName() const;

    /** Whether a preset is current and any of values (the parameters' normalised values now)
        differs from what it loaded. */
    bool isModified(const std::vector<float>& values) const;

private:
    juce::CriticalSection lock;
    juce::String name;
    std::vector<float> loadedValues;
    mutable bool changed = false;
};
