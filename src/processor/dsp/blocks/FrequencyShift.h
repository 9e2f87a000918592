#pragma once

#include "dsp/blocks/HilbertAllpassPair.h"
#include "dsp/blocks/SampleFormulas.h"

#include <cmath>

/** Single-sideband frequency shifter: moves every component of the input by the same number
    of hertz (up for a positive frequency, down for a negative one). Not a pitch shifter.

    With (q, i) the phase-split pair of the input and phi the running phase in radians:

        y[n] = i[n] cos(phi[n]) - q[n] sin(phi[n]),   phi[n+1] = phi[n] + 2 pi f / fs

    The splitter runs in float; phase, sine, cosine and the product run in double. At 0 Hz the
    output is the splitter's in-phase output: same magnitude spectrum, dispersed phase.

    Guards: a non-finite or subnormal phase increment or phase becomes 0, so SetFrequency(NaN)
    freezes the phase rather than poisoning it. The phase is wrapped into [0, 2 pi) in both
    directions so that long runs at a negative frequency keep full precision. A non-finite
    result (only possible from a non-finite input) resets the splitter and returns 0, so one bad
    input sample cannot silence the shifter for good. */
class FrequencyShift
{
public:
    explicit FrequencyShift(float sampleRate);

    /** Sets the shift in Hz; cheap enough to call before every sample. */
    void SetFrequency(float hz)
    {
        phaseIncrement = sampleFormulas::flushedToZero(
            static_cast<double>(hz) / static_cast<double>(sampleRate) * dspConstants::twoPi);
    }

    /** Shifts one sample (ProcessSingle: one sample, as against a block). */
    float ProcessSingle(float x)
    {
        const auto split = splitter.ProcessSample(x);
        const double sinPhase = std::sin(phase);
        const double cosPhase = std::cos(phase);
        AdvancePhase();

        const auto y = static_cast<float>(sampleFormulas::shiftedSample(
            static_cast<double>(split.inPhase), static_cast<double>(split.quadrature), sinPhase,
            cosPhase));
        if (!std::isfinite(y))
        {
            splitter.Reset();
            return 0.0f;
        }
        return y;
    }

    /** Whether the splitter holds nothing, so that silence in gives silence out. */
    bool IsAtRest() const { return splitter.IsAtRest(); }

    /** What count calls of ProcessSingle do to the phase while input and splitter are silent. */
    void AdvancePhase(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto before = phase;
            AdvancePhase();
            // At 0 Hz the phase stands still from the first step on.
            if (phase == before && phaseIncrement == 0.0)
                return;
        }
    }

    /** What ProcessSingle does to the phase: the only state that moves while input and splitter
        are silent. */
    void AdvancePhase() { phase = sampleFormulas::advancedPhase(phase, phaseIncrement); }

private:
    HilbertAllpassPair splitter;
    float sampleRate;
    double phase = 0.0;
    double phaseIncrement;
};
