#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>

/** Identifiers (also the display names) of the parameters, in the order they are added: the
    design's ten, then the two of tempo sync, so that no earlier index moves. */
namespace ParameterIDs
{
inline constexpr const char* dry = "Dry";
inline constexpr const char* wet = "Wet";
inline constexpr const char* count = "Count";
inline constexpr const char* delay = "Delay";
inline constexpr const char* timeSpread = "TimeSpread";
inline constexpr const char* feedback = "Feedback";
inline constexpr const char* shiftPath = "Shift Path";
inline constexpr const char* shift = "Shift";
inline constexpr const char* shiftStyle = "Shift Style";
inline constexpr const char* postLimiter = "Post Limiter";
inline constexpr const char* tempoSync = "Tempo Sync";
inline constexpr const char* note = "Note";
} // namespace ParameterIDs

extern const std::array<juce::String, 7> shiftStyleNames;
extern const std::array<juce::String, 8> delayCountNames;

/** "Count" as the number of audible taps: the value truncated, 1 to 8. */
juce::String countToText(float value, int maximumLength);

/** "Shift Path": where the shifters act. */
juce::String shiftPathToText(bool value, int maximumLength);

/** "Shift Style": the name of the truncated style index. */
juce::String shiftStyleToText(float value, int maximumLength);

/** "Note": the name of the note value the value stands for ("1/16", "1/8D", "1/4T"). */
juce::String noteToText(float value, int maximumLength);

/** A note value's index from its name (letter case aside, "." taken for "D"), or from a plain
    index; unknown text gives the default note. */
float textToNote(const juce::String& text);

/** The value, in the parameter's own units, that text gives it: one of its value texts in any
    letter case (a style or note name, "INPUT" or "FEEDBACK", "On" or "Off", "1/8." for "1/8D") or
    a number; nothing for other text. The range is not checked. */
std::optional<float> valueOfText(const juce::RangedAudioParameter& parameter,
                                 const juce::String& text);
