/*
 * Turns parameter values into the texts shown for them, and turns texts typed by users or named in
 * presets back into values. The name lists are built from ParameterTable.h's texts. truncatedIndex
 * keeps float values inside those lists. valueOfText tries a parameter's own names before reading
 * a plain number.
 */
#include "processor/Parameters.h"

#include "processor/ParameterTable.h"

#include "dsp/engine/NoteValues.h"

#include <cmath>
#include <cstdlib>

const std::array<juce::String, 7> shiftStyleNames{
    shiftStyleTexts[0], shiftStyleTexts[1], shiftStyleTexts[2], shiftStyleTexts[3],
    shiftStyleTexts[4], shiftStyleTexts[5], shiftStyleTexts[6]};

const std::array<juce::String, 8> delayCountNames{"1", "2", "3", "4", "5", "6", "7", "8"};

namespace
{
// Truncates toward zero, reading anything below 0 (or NaN) as 0 and anything huge as 8, so a
// value outside the parameter's range can never index outside the name lists.
int truncatedIndex(float value)
{
    // The comparison is negated so that NaN, for which every comparison is false, also gives 0.
    if (!(value >= 0.0f))
        return 0;
    return value < 8.0f ? static_cast<int>(value) : 8;
}

// The index of the note value that text names, in any letter case and with "." for "D".
std::optional<int> noteNamed(const juce::String& text)
{
    const auto name = text.trim().replaceCharacter('.', 'D');
    for (size_t index = 0; index < noteValues.size(); ++index)
        if (name.equalsIgnoreCase(noteValues[index].name))
            return static_cast<int>(index);
    return {};
}
} // namespace

juce::String countToText(float value, int)
{
    const auto t = truncatedIndex(value);
    // A value of 1 means one tap, so the index is one less. 4.7 truncates to 4 and shows "4"; 0
    // and 1 both show "1"; 8 and above show "8".
    return delayCountNames[static_cast<size_t>(t < 8 ? juce::jmax(t - 1, 0) : 7)];
}

juce::String shiftPathToText(bool value, int)
{
    return shiftPathTexts[value ? 1 : 0];
}

juce::String shiftStyleToText(float value, int)
{
    const auto t = truncatedIndex(value);
    // Indices 7 and 8 lie past the seven names and show the first name.
    return shiftStyleNames[static_cast<size_t>(t < 7 ? t : 0)];
}

juce::String noteToText(float value, int)
{
    return noteValues[static_cast<size_t>(noteIndexOf(value))].name;
}

float textToNote(const juce::String& text)
{
    if (const auto index = noteNamed(text))
        return static_cast<float>(*index);
    const auto trimmed = text.trim();
    // Only plain digits count as an index, so "-1" or "2.5" give the default note.
    if (trimmed.containsOnly("0123456789") && trimmed.isNotEmpty())
        return static_cast<float>(noteIndexOf(trimmed.getFloatValue()));
    return static_cast<float>(defaultNoteIndex);
}

std::optional<float> valueOfText(const juce::RangedAudioParameter& parameter,
                                 const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto name = parameter.getName(100);
    if (name == ParameterIDs::shiftStyle)
        for (size_t index = 0; index < shiftStyleNames.size(); ++index)
            if (trimmed.equalsIgnoreCase(shiftStyleNames[index]))
                return static_cast<float>(index);

    if (name == ParameterIDs::note)
        if (const auto index = noteNamed(trimmed))
            return static_cast<float>(*index);

    if (name == ParameterIDs::shiftPath)
        for (const auto on : {false, true})
            if (trimmed.equalsIgnoreCase(shiftPathToText(on, 0)))
                return on ? 1.0f : 0.0f;

    // Bool parameters also take on/off and true/false in any letter case; any other text is read
    // as a number.
    if (dynamic_cast<const juce::AudioParameterBool*>(&parameter) != nullptr)
    {
        if (trimmed.equalsIgnoreCase("on") || trimmed.equalsIgnoreCase("true"))
            return 1.0f;
        if (trimmed.equalsIgnoreCase("off") || trimmed.equalsIgnoreCase("false"))
            return 0.0f;
    }

    char* end = nullptr;
    const auto number = std::strtod(trimmed.toRawUTF8(), &end);
    // strtod must use up the whole text, so "3 dB" is refused. The empty check is needed because
    // strtod stops at an empty string's terminator. Infinities and NaN are refused too.
    if (trimmed.isEmpty() || *end != '\0' || !std::isfinite(number))
        return {};
    return static_cast<float>(number);
}
