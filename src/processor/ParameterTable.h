#pragma once

#include "dsp/engine/NoteValues.h"

#include <array>
#include <cstddef>

/** How a parameter's values run. */
enum class ParameterKind
{
    /** Any value of the range. */
    continuous,
    /** Whole numbers of the range, each named: the truncated value is what counts. */
    named,
    /** Off (0) or on (1). */
    toggle,
};

/** One parameter as every format publishes it: its name (also its identifier and, with '_' for
    ' ', its attribute in the saved state), the symbol an LV2 host and its users' scripts know it
    by, its range and default in its own units, the step its values snap to (0 for none), and its
    unit ("" for none). */
struct ParameterInfo
{
    const char* name;
    const char* symbol;
    float minimum;
    float maximum;
    float defaultValue;
    float step;
    ParameterKind kind;
    const char* unit;
};

/** The parameters in the order they are added: the design's ten, then the two of tempo sync, so
    that no earlier index moves. Indices into it are the parameters' indices everywhere. */
inline constexpr std::array<ParameterInfo, 12> parameterTable{{
    {"Dry", "dry", -18.0f, 3.0f, -3.0f, 0.01f, ParameterKind::continuous, "dB"},
    {"Wet", "wet", -18.0f, 3.0f, -3.0f, 0.01f, ParameterKind::continuous, "dB"},
    {"Count", "count", 1.0f, 8.0f, 4.0f, 0.0f, ParameterKind::named, ""},
    {"Delay", "delay", 10.0f, 250.0f, 50.0f, 0.01f, ParameterKind::continuous, "ms"},
    {"TimeSpread", "time_spread", 0.125f, 1.61803f, 1.61803f, 0.01f, ParameterKind::continuous, ""},
    {"Feedback", "feedback", 0.0f, 100.0f, 50.0f, 0.01f, ParameterKind::continuous, "%"},
    {"Shift Path", "shift_path", 0.0f, 1.0f, 1.0f, 0.0f, ParameterKind::toggle, ""},
    {"Shift", "shift", 0.0f, 666.0f, 333.0f, 0.01f, ParameterKind::continuous, "Hz"},
    {"Shift Style", "shift_style", 0.0f, 6.0f, 2.0f, 0.0f, ParameterKind::named, ""},
    {"Post Limiter", "post_limiter", 0.0f, 1.0f, 1.0f, 0.0f, ParameterKind::toggle, ""},
    {"Tempo Sync", "tempo_sync", 0.0f, 1.0f, 0.0f, 0.0f, ParameterKind::toggle, ""},
    {"Note", "note", 0.0f, static_cast<float>(noteValues.size() - 1),
     static_cast<float>(defaultNoteIndex), 1.0f, ParameterKind::named, ""},
}};

/** The names of "Shift Style"'s values, from 0, as the editor and every host show them. */
inline constexpr std::array<const char*, 7> shiftStyleTexts{"UP",   "DOWN",   "OUT",   "LITTLE",
                                                            "STAR", "JUMBLE", "WANDER"};

/** The names of "Shift Path"'s values: where the shifters act. */
inline constexpr std::array<const char*, 2> shiftPathTexts{"INPUT", "FEEDBACK"};

/** The value a parameter set to value takes, as the processor's parameters hold it: snapped to
    its step and held to its range, through the normalised value hosts exchange (so in the same
    float arithmetic). A toggle is 1 above 0, else 0. NaN gives the bottom of the range. */
float legalValue(const ParameterInfo& parameter, float value);

/** Indices of the parameters in parameterTable. */
namespace ParameterIndex
{
inline constexpr std::size_t dry = 0, wet = 1, count = 2, delay = 3, timeSpread = 4, feedback = 5,
                             shiftPath = 6, shift = 7, shiftStyle = 8, postLimiter = 9,
                             tempoSync = 10, note = 11;
} // namespace ParameterIndex
