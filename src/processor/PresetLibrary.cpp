/*
 * Keeps the factory presets and the user's preset files in one indexed list, and loads, steps
 * through, saves and deletes them for a processor. refresh() rebuilds the list with factory
 * presets first and user presets after. Indices used by load(), step() and removeCurrent() refer
 * to that list until the next refresh(). The current preset is found by matching its name in
 * CurrentPreset against the entries.
 */
#include "processor/PresetLibrary.h"

#include "processor/Parameters.h"
#include "processor/TBIAudioProcessor.h"
#include "resources/FactoryPresets.h"

namespace
{
/** A factory preset's values: each named parameter's from its text, every other at its default. */
std::vector<float> factoryValues(const TBIAudioProcessor& processor,
                                 const FactoryPresets::Preset& preset)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
    {
        // A reference dynamic_cast throws std::bad_cast for any parameter that is not a
        // RangedAudioParameter.
        const auto& ranged = dynamic_cast<const juce::RangedAudioParameter&>(*parameter);
        // Starts from the default in the parameter's own units. A setting whose text cannot be
        // read keeps the value it has, and a later setting with the same name wins.
        auto value = ranged.convertFrom0to1(ranged.getDefaultValue());
        for (const auto& [name, text] : preset.settings)
            if (ranged.getName(100) == juce::String(name))
                value = valueOfText(ranged, juce::String(text)).value_or(value);
        values.push_back(value);
    }
    return values;
}
} // namespace

PresetLibrary::PresetLibrary(TBIAudioProcessor& processorToUse, UserPresets presets)
    : processor(processorToUse), userPresets(std::move(presets))
{
}

void PresetLibrary::refresh()
{
    entries.clear();
    for (const auto& preset : FactoryPresets::all())
        entries.push_back({juce::String(preset.name), true, {}});
    numFactory = static_cast<int>(entries.size());

    // A user file is listed only when the processor reads values from its state; any other file is
    // only counted.
    const auto listing = userPresets.list(
        [this](const juce::MemoryBlock& state)
        {
            return processor.valuesOfState(state.getData(), static_cast<int>(state.getSize()))
                .has_value();
        });
    for (const auto& preset : listing.presets)
        entries.push_back({preset.name, false, preset.file});
    unreadable = listing.unreadable;
}

int PresetLibrary::indexOfCurrent() const
{
    const auto name = processor.getInstanceStorage()->currentPreset.getName();
    if (name.isEmpty())
        return -1;
    // The first entry with that name is taken, so a factory preset comes before a user file of the
    // same name. Names compare case-sensitively.
    for (size_t index = 0; index < entries.size(); ++index)
        if (entries[index].name == name)
            return static_cast<int>(index);
    return -1;
}

bool PresetLibrary::isCurrentModified() const
{
    return processor.getInstanceStorage()->currentPreset.isModified(processor.normalisedValues());
}

juce::String PresetLibrary::load(int index)
{
    // An index outside the list, like a factory name that is no longer found, does nothing and
    // reports no problem.
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return {};
    const auto& entry = entries[static_cast<size_t>(index)];
    if (entry.isFactory)
    {
        const auto* preset = FactoryPresets::find(entry.name.toStdString());
        if (preset != nullptr)
            processor.loadPreset(entry.name, factoryValues(processor, *preset));
        return {};
    }

    // The file is read again, so a file deleted or damaged since refresh() gives the message
    // below.
    const auto state = userPresets.read(entry.file);
    const auto values =
        state ? processor.valuesOfState(state->getData(), static_cast<int>(state->getSize()))
              : std::nullopt;
    if (!values)
        return "Could not read the preset \"" + entry.name + "\" (" + entry.file.getFullPathName() +
               "): it is gone or damaged. The settings are unchanged.";
    processor.loadPreset(entry.name, *values);
    return {};
}

juce::String PresetLibrary::step(int direction)
{
    const auto count = static_cast<int>(entries.size());
    if (count == 0)
        return {};
    const auto current = indexOfCurrent();
    // With no current preset, stepping forward starts at the first entry and stepping back starts
    // at the last. Otherwise the index wraps: with five entries, index 0 and direction -1 give ((0
    // - 1) % 5 + 5) % 5 = 4.
    const auto next = current < 0 ? (direction > 0 ? 0 : count - 1)
                                  : ((current + direction) % count + count) % count;
    return load(next);
}

juce::String PresetLibrary::nameProblem(const juce::String& name) const
{
    if (const auto problem = UserPresets::nameProblem(name); problem.isNotEmpty())
        return problem;
    if (FactoryPresets::find(name.toStdString()) != nullptr)
        return "\"" + name + "\" is a factory preset's name: choose another.";
    return {};
}

bool PresetLibrary::existsAsUserPreset(const juce::String& name) const
{
    return userPresets.fileFor(name).existsAsFile();
}

juce::String PresetLibrary::saveAs(const juce::String& name)
{
    if (const auto problem = nameProblem(name); problem.isNotEmpty())
        return problem;
    // The preset's own state names it, unchanged, as loading it will.
    auto& current = processor.getInstanceStorage()->currentPreset;
    const auto before = current.getName();
    const auto wasModified = isCurrentModified();
    const auto values = processor.normalisedValues();
    current.loaded(name, values);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    const auto failed = userPresets.save(name, state);
    if (failed.isNotEmpty())
    {
        // The name and modified flag from before are put back, so a failed save leaves the current
        // preset as it was.
        current.restore(before, wasModified, values);
        return failed;
    }
    // Rebuilding the list lets indexOfCurrent() find the new preset by its name.
    refresh();
    return {};
}

juce::String PresetLibrary::removeCurrent()
{
    const auto index = indexOfCurrent();
    if (index < 0 || entries[static_cast<size_t>(index)].isFactory)
        return {};
    // entry points into entries, so it must be used before refresh() rebuilds that vector.
    const auto& entry = entries[static_cast<size_t>(index)];
    const auto failed = userPresets.remove({entry.name, entry.file});
    if (failed.isNotEmpty())
        return failed;
    processor.getInstanceStorage()->currentPreset.clear();
    refresh();
    return {};
}
