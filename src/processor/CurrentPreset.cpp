/*
 * Holds the current preset's name, its changed flag and the values it loaded, all under one lock.
 * loaded() and clear() go through restore(), so they take the same lock.
 */
#include "processor/CurrentPreset.h"

#include <cmath>

void CurrentPreset::loaded(const juce::String& presetName, std::vector<float> values)
{
    restore(presetName, false, std::move(values));
}

void CurrentPreset::clear()
{
    restore({}, false, {});
}

void CurrentPreset::restore(const juce::String& presetName, bool hasChanged,
                            std::vector<float> values)
{
    const juce::ScopedLock scope(lock);
    name = presetName;
    changed = hasChanged;
    loadedValues = std::move(values);
}

juce::String CurrentPreset::getName() const
{
    const juce::ScopedLock scope(lock);
    return name;
}

bool CurrentPreset::isModified(const std::vector<float>& values) const
{
    const juce::ScopedLock scope(lock);
    if (name.isEmpty())
        return false;
    // A host may hand a value back through its own precision; that is no change.
    constexpr float sameValue = 1.0e-6f;
    // Values are compared in pairs up to the shorter list, stopping at the first difference. 0.5
    // against 0.5000005 differs by 5e-7, which is no change.
    for (size_t index = 0; !changed && index < values.size() && index < loadedValues.size();
         ++index)
        changed = std::abs(values[index] - loadedValues[index]) > sameValue;
    return changed;
}
