/*
 * Holds one built-in processor and changes its parameters by name. loadState checks that a file's
 * binary holds XML with the expected root tag before handing the bytes to the processor, and
 * saveState writes through a temporary file. assign parses a text, checks it against the
 * parameter's range and sets it. parameterNamed is the single lookup behind every by-name change,
 * and when nothing matches it lists every name. summary and describe walk the parameters in index
 * order and take the unit at the same index in the two unit tables, so those tables must follow
 * the parameter order.
 */
#include "PluginSettings.h"

#include "RenderError.h"

#include "processor/Parameters.h"

#include <cmath>

namespace
{
// Units of the parameters, in their order; the parameters themselves carry no unit label.
const char* const units[] = {"dB", "dB", "taps",  "ms", "factor", "%",
                             "",   "Hz", "style", "",   "",       "note"};
// The same after a value in running text, where "factor" and "style" say nothing.
const char* const shortUnits[] = {"dB", "dB", "taps", "ms", "", "%", "", "Hz", "", "", "", ""};

// A parameter past the lists (added later) has no unit rather than another's, or none at all.
template <size_t size>
const char* unitOf(const char* const (&list)[size], int index)
{
    // An index outside the list, negative or too large, gives an empty unit. For example, index 12
    // of the twelve-entry lists gives "".
    return index >= 0 && static_cast<size_t>(index) < size ? list[index] : "";
}

juce::String numberText(float value)
{
    // The value is printed with five decimals, then trailing zeros and a bare point are trimmed.
    // For example, 20.0 becomes "20.00000", then "20.", then "20", and 0.5 becomes "0.5".
    return juce::String(value, 5).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
}

} // namespace

PluginSettings::PluginSettings() = default;

void PluginSettings::loadState(const juce::File& file)
{
    juce::MemoryBlock block;
    if (!file.loadFileAsData(block))
        throw RenderError("cannot read the state file " + file.getFullPathName().toStdString());

    // The state is parsed only to check its root tag. A block that is not JUCE binary XML gives
    // null and is refused before the processor sees it.
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase("Orrery_XML"))
        throw RenderError(file.getFullPathName().toStdString() +
                          " is not a saved Quillmere state (save one with --save-state)");
    // The processor restores from the same raw bytes, not from the parsed XML.
    quillmere.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

void PluginSettings::saveState(const juce::File& file)
{
    juce::MemoryBlock block;
    quillmere.getStateInformation(block);
    // A failed write leaves any existing state file as it was, because the target is replaced only
    // after the temporary file is fully written.
    juce::TemporaryFile temporary(file);
    if (!temporary.getFile().replaceWithData(block.getData(), block.getSize()) ||
        !temporary.overwriteTargetFileWithTemporary())
        throw RenderError("cannot write the state file " + file.getFullPathName().toStdString() +
                          ": check that its folder exists and is writable");
}

juce::RangedAudioParameter& PluginSettings::parameterNamed(const juce::String& name)
{
    juce::StringArray names;
    for (auto* parameter : quillmere.getParameters())
    {
        // Every parameter is taken to be ranged. A reference dynamic_cast throws std::bad_cast
        // otherwise, which renderMain reports with status 1.
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&>(*parameter);
        // The asked name is trimmed and compared without case, so " delay " matches a parameter
        // named "Delay".
        if (ranged.getName(100).equalsIgnoreCase(name.trim()))
            return ranged;
        names.add("\"" + ranged.getName(100) + "\"");
    }
    // Status 2 marks a usage error, as the option parser's errors do.
    throw RenderError("unknown parameter \"" + name.toStdString() + "\"; the parameters are " +
                          names.joinIntoString(", ").toStdString(),
                      2);
}

void PluginSettings::assign(const juce::String& name, const juce::String& text)
{
    auto& parameter = parameterNamed(name);
    const auto trimmed = text.trim();
    // An empty result means the text was neither a number nor one of the parameter's value texts.
    const auto value = valueOfText(parameter, trimmed);
    if (!value)
        throw RenderError("\"" + text.toStdString() + "\" is not a value of \"" +
                              parameter.getName(100).toStdString() +
                              "\": give a number or one of its value texts",
                          2);

    const auto& range = parameter.getNormalisableRange();
    // The check is made in the parameter's own units, so the message can quote its limits. For
    // example, a range of 0 to 1000 prints as "takes 0 to 1000, not 1500".
    if (*value < range.start || *value > range.end)
        throw RenderError("\"" + parameter.getName(100).toStdString() + "\" takes " +
                              numberText(range.start).toStdString() + " to " +
                              numberText(range.end).toStdString() + ", not " +
                              trimmed.toStdString(),
                          2);
    // The parameter takes a 0 to 1 value, so the checked value is normalised first.
    parameter.setValueNotifyingHost(parameter.convertTo0to1(*value));
}

juce::String PluginSettings::summary() const
{
    juce::StringArray values;
    const auto& parameters = quillmere.getParameters();
    // Unsynced, the note plays no part, and the summary reads as it always has.
    const auto shown = quillmere.tempoSyncParam->get()
                           ? parameters.size()
                           : quillmere.tempoSyncParam->getParameterIndex();
    for (int index = 0; index < shown; ++index)
    {
        const auto& parameter = *parameters[index];
        // The two switches and the style say what they are; the numbers need their names.
        const auto text = parameter.getCurrentValueAsText();
        const auto name = parameter.getName(100);
        // The path and style values read as their own labels, so their names are dropped. Every
        // other parameter prints name, value and short unit, and trimEnd removes the space an
        // empty unit leaves behind.
        const auto selfNamed = name == ParameterIDs::shiftPath || name == ParameterIDs::shiftStyle;
        values.add(selfNamed ? text
                             : (name + " " + text + " " + unitOf(shortUnits, index)).trimEnd());
    }
    return values.joinIntoString(", ");
}

juce::String PluginSettings::describe() const
{
    juce::String text;
    const auto& parameters = quillmere.getParameters();
    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& parameter = dynamic_cast<const juce::RangedAudioParameter&>(*parameters[index]);
        const auto& range = parameter.getNormalisableRange();
        // A switch shows its two value texts instead of a 0 to 1 range.
        const auto isBool = dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr;
        const auto rangeText =
            isBool ? parameter.getText(0.0f, 20) + " or " + parameter.getText(1.0f, 20)
                   : numberText(range.start) + " to " + numberText(range.end);
        const auto defaultText = parameter.getText(parameter.getDefaultValue(), 20);
        // Fixed pad widths line the entries up in columns; an entry longer than its width pushes
        // the rest of its line to the right.
        text << parameter.getName(100).paddedRight(' ', 14) << rangeText.paddedRight(' ', 20)
             << ("default " + defaultText).paddedRight(' ', 18)
             << juce::String(unitOf(units, index)).paddedRight(' ', 8) << "now "
             << parameter.getCurrentValueAsText() << "\n";
    }
    return text;
}
