#pragma once

#include "dsp/engine/NoteValues.h"

/** The values the engine reads once per block, in the parameters' own units. Each must be a
    number inside its parameter's range; the caller maps a NaN to the bottom of the range.
    "Post Limiter" is not here: it is read for every sample, through a LiveSwitch. */
struct EngineParameters
{
    float dry = -3.0f;
    float wet = -3.0f;
    float count = 4.0f;
    float delay = 50.0f;
    float timeSpread = 1.61803f;
    float feedback = 50.0f;
    bool shiftPath = true;
    float shift = 333.0f;
    float shiftStyle = 2.0f;
    /** Synced, the taps are spaced by the note at the tempo instead of "Delay" and "TimeSpread". */
    bool sync = false;
    float note = static_cast<float>(defaultNoteIndex);
    /** Quarter notes a minute, minimumTempo to maximumTempo. */
    double tempo = defaultTempo;
};
