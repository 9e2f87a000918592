#pragma once

#include <array>
#include <cstddef>

/** A note value the synced taps are spaced by: its length in quarter notes as a fraction (exact,
    so that whole-sample spacings come out exact), and its name as hosts and the readout show it.
    "D" marks a dotted note (one and a half times as long), "T" a triplet (two thirds). */
struct NoteValue
{
    int quartersNumerator;
    int quartersDenominator;
    const char* name;
};

/** From the shortest to the longest, so that turning a knob through them lengthens the echoes
    step by step. */
inline constexpr std::array<NoteValue, 21> noteValues{{
    {1, 24, "1/64T"}, {1, 16, "1/64"},  {1, 12, "1/32T"}, {3, 32, "1/64D"}, {1, 8, "1/32"},
    {1, 6, "1/16T"},  {3, 16, "1/32D"}, {1, 4, "1/16"},   {1, 3, "1/8T"},   {3, 8, "1/16D"},
    {1, 2, "1/8"},    {2, 3, "1/4T"},   {3, 4, "1/8D"},   {1, 1, "1/4"},    {4, 3, "1/2T"},
    {3, 2, "1/4D"},   {2, 1, "1/2"},    {8, 3, "1/1T"},   {3, 1, "1/2D"},   {4, 1, "1/1"},
    {6, 1, "1/1D"},
}};

/** The index of "1/16", the note a synced delay starts from: eight taps make a bar of 4/4. */
inline constexpr int defaultNoteIndex = 7;

/** The index a "Note" value stands for: truncated, and anything outside the table (or NaN) held to
    its ends. */
constexpr int noteIndexOf(float value)
{
    if (!(value >= 0.0f))
        return 0;
    return value < static_cast<float>(noteValues.size()) ? static_cast<int>(value)
                                                         : static_cast<int>(noteValues.size()) - 1;
}

/** How long a note lasts at tempo beats (quarter notes) a minute, in seconds. */
constexpr double noteSeconds(int index, double tempo)
{
    const auto& note = noteValues[static_cast<std::size_t>(index)];
    return note.quartersNumerator * 60.0 / (note.quartersDenominator * tempo);
}

/** The tempo synced taps follow when nothing gives one. */
inline constexpr double defaultTempo = 120.0;
/** Tempi outside these are held to them: slower ones would put every tap of the longer notes
    beyond the lines, faster ones are no music. */
inline constexpr double minimumTempo = 20.0;
inline constexpr double maximumTempo = 999.0;
