#pragma once

#include "dsp/blocks/SampleFormulas.h"

#include <cmath>

/** Rational approximation of tan(w), close to it on [0, pi/2) (tan 0.5 = 0.546302, this gives
    0.546291). Used for the prewarped gain of the feedback high-pass; double precision. */
inline double tanApprox(double w)
{
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double numerator =
        0.06984410699721913 * w3 + (-1.570761257796212 * w + 0.26028726871465285 * w2);
    const double denominator =
        -0.07463401635898298 * w3 +
        (0.5874359341671258 * w2 + (0.26140984646484844 * w - 1.5707963267948966));
    return numerator / denominator;
}

/** Fixed 1600 Hz high-pass in the feedback loop of a delay line: a trapezoidal (zero-delay
    feedback) state-variable filter with damping 1 (Q = 1) of which only the high-pass output is
    used. 12 dB/octave below the cutoff, unity gain at the cutoff and above it, DC fully removed.

    With g = tan(pi * 1600 / fs):
        hp = (x - (g + 1) s1 - s2) / (g^2 + 1 + g)
        bp = g hp + s1
        s1 += 2 g hp,  s2 += 2 g bp

    Runs in double; returns float. Guards: a non-finite input counts as 0 and non-finite state
    clears both integrators, so the output is never NaN and a stuck state cannot mute the loop
    for good. Below a 3.2 kHz sample rate the cutoff lies above Nyquist and the filter is not
    stable; the guards keep it bounded there. */
class FeedbackHighpass
{
public:
    explicit FeedbackHighpass(float sampleRate);

    /** g = tan(pi * 1600 / fs), from the rational approximation, with pi / fs rounded to float. */
    static double PrewarpedGain(float sampleRate);

    /** g^2 + 1 + g, what the high-pass divides by. */
    static double Denominator(double gain) { return gain * gain + 1.0 + gain; }

    /** Filters one sample. */
    float ProcessSample(double x)
    {
        if (!std::isfinite(x))
            x = 0.0;
        return static_cast<float>(sampleFormulas::highpassStep(x, s1, s2, gain, denominator));
    }

    /** Whether both integrators hold zero, or as good as zero. Decaying under flush-to-zero, they
        stop just above the smallest normal double (near 4e-308), where every change they would
        make is a subnormal flushed to 0; there they stay for good. Anything below negligibleState
        changes no output: with silence in, the output rounds to a float 0; and the first input
        that is not zero (a float, at least 1e-38 under flush-to-zero) leaves results whose last
        bit lies far above it, so from then on the states are those of an empty filter. */
    bool IsAtRest() const
    {
        return std::abs(s1) < negligibleState && std::abs(s2) < negligibleState;
    }

    static constexpr double negligibleState = 1.0e-100;

private:
    double gain;
    double denominator;
    double s1 = 0.0;
    double s2 = 0.0;
};
