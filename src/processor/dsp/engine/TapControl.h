#pragma once

#include "dsp/blocks/OnePoleSmoother.h"
#include "dsp/blocks/Random.h"
#include "dsp/engine/EngineParameters.h"
#include "dsp/engine/TapBank.h"

/** The per-block control of the taps: their delays, feedback and on/off gains from the
    parameters, and the shift-frequency targets that the seven shift styles set. It holds the
    smoothers that the taps step per sample and the styles' random sequence, and is shared by
    every TapBank implementation so that all of them glide and draw alike. */
class TapControl
{
public:
    static constexpr int numChannels = TapBank::numChannels;
    static constexpr int numTaps = TapBank::numTaps;
    using TapSmoothers = OnePoleSmoother[numChannels][numTaps];

    /** Puts every smoother at rest at 0 (snapping to its first target) and restarts the random
        sequence. */
    void Prepare(double sampleRate);

    /** Once per block for channel ch: each tap's delay, feedback, on/off gain and the 42.5 ms
        glide of its shift smoothers. */
    void SetUpTaps(int ch, const EngineParameters& parameters, TapBank& taps);

    /** The length of every line: eight seconds. */
    static int LineLength(double sampleRate) { return static_cast<int>(8.0 * sampleRate); }

    /** The delay of tap t (0 to 7) in whole samples: (t + 1) x Delay x TimeSpread, in float;
       synced, (t + 1) notes at the tempo, held to the longest delay the line holds. */
    static int TapDelaySamples(const EngineParameters& parameters, int t, double sampleRate);

    /** Whether tap t's delay fits its line. Only synced taps may not: long notes at slow tempi. */
    static bool TapFits(const EngineParameters& parameters, int t, double sampleRate);

    /** Once per block for channel ch, after SetUpTaps: the targets of its 16 shift smoothers. */
    void UpdateShiftStyle(int ch, const EngineParameters& parameters, const TapBank& taps);

    /** After a block of at least one sample: later targets glide instead of jumping. */
    void EndFirstBlock(int ch);

    TapSmoothers tapShiftSmoothers;
    TapSmoothers feedbackShiftSmoothers;
    TapSmoothers tapGainSmoothers;

private:
    double sampleRate = 48000.0;
    // The 42.5 ms glide of the shift smoothers; every block puts it back (a STAR restart changes
    // it for the rest of its block).
    float shiftCoefficient = 1.0f;
    BAS::Random styleRandom{-12.0f, 12.0f, 4569u};
};
