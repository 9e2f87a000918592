#pragma once

#include "dsp/blocks/FeedbackHighpass.h"
#include "dsp/blocks/OnePoleSmoother.h"
#include "dsp/blocks/SampleFormulas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

/** Soft clipper of the fed-back signal, single precision: the identity up to 0.95, then
    0.95 + d / ((20 d)^2 + 1) with d = |x| - 0.95 up to |x| = 1 (0.97499996 there), and 0.975
    beyond. Continuous and odd; keeps a feedback loop bounded even at unity gain. */
inline float feedbackSoftClip(float x)
{
    return sampleFormulas::softClip(x);
}

/** One delay line with its own feedback loop, read at a fractional, gliding distance.

    Per sample, with g the feedback gain and D the smoothed delay in samples:

        w[n] = clip(hp(P(g * y[n-1]))) + x[n]     (written into the ring buffer)
        y[n] = w[n - D]                            (linear interpolation)

    P is the replaceable feedbackProcessor (identity by default; the engine installs a frequency
    shifter), hp the 1600 Hz FeedbackHighpass and clip feedbackSoftClip. The write comes before
    the read, so D = 0 returns the input itself, while feedback always lags one sample.

    The delay glides through a double smoother (coefficient set by the owner), the feedback gain
    through a 20 ms float one. The first SetDelay/SetFeedback after construction take effect at
    once; later ones glide. A non-finite value returned by feedbackProcessor is treated as 0, so
    NaN never enters the buffer through the loop. Allocates only in the constructor. */
class FractionalDelayWithFeedback
{
public:
    /** maxDelaySamples is the buffer length; delays from 0 to maxDelaySamples - 1 are valid. */
    FractionalDelayWithFeedback(float sampleRate, int maxDelaySamples);

    /** Sets the delay in whole samples; ignored unless 0 <= samples < buffer length. */
    void SetDelay(int samples)
    {
        if (samples < 0 || samples >= length)
            return;
        delaySamples = samples;
        delay.SetTarget(static_cast<double>(samples));
    }

    /** Sets the feedback gain, 0 to 1. */
    void SetFeedback(float gain) { feedback.SetTarget(gain); }

    /** Sets the per-sample coefficient of the delay glide. */
    void SetDelayCoefficient(double coefficient) { delay.coefficient = coefficient; }

    /** The last delay accepted by SetDelay, or the buffer length before the first one. */
    int GetDelaySamples() const { return delaySamples; }

    /** Processes one input sample and returns the tap output. */
    float ProcessSample(float in)
    {
        feedback.snapNext = false;
        const float g = feedback.Next();
        const float fedBack = feedbackProcessor(lastOutput * g);
        const float written =
            feedbackSoftClip(highpass.ProcessSample(static_cast<double>(fedBack))) + in;
        buffer[static_cast<size_t>(writeIndex)] = written;
        zeroRun = written == 0.0f ? std::min(zeroRun + 1, length) : 0;

        delay.snapNext = false;
        const auto d = static_cast<float>(delay.Next());
        const float p = sampleFormulas::readPosition(static_cast<float>(writeIndex), d,
                                                     static_cast<float>(length));
        const float below = buffer[wrapIndex(static_cast<int>(p))];
        const float above = buffer[wrapIndex(static_cast<int>(p + 1.0f))];
        const float out = sampleFormulas::interpolated(below, above, p - std::floor(p));

        lastOutput = out;
        writeIndex = writeIndex + 1 < length ? writeIndex + 1 : 0;
        return out;
    }

    /** Whether the line can only give silence while its input stays silent: nothing to feed
        back, a high-pass at rest, and zeros wherever the read can reach before the delay it
        glides to changes again. (Zeros of either sign: none of them reaches an output sample.) */
    bool IsSilent() const { return lastOutput == 0.0f && highpass.IsAtRest() && ReadsOnlyZeros(); }

    /** Whether the zeros written last reach past where the read can go before the delay it glides
        to changes again. */
    bool ReadsOnlyZeros() const
    {
        const auto farthest = std::max(delay.current, delay.target);
        return static_cast<double>(zeroRun) > std::ceil(farthest) + 1.0;
    }

    /** ProcessSample(0) count times on a silent line (IsSilent(), and a feedbackProcessor that
        gives 0 for 0), without the arithmetic on zeros: steps both glides and writes the zeros.
        The owner steps whatever its feedbackProcessor keeps moving. */
    void ProcessSilence(int count)
    {
        feedback.snapNext = false;
        delay.snapNext = false;
        for (int i = 0; i < count && feedback.current != feedback.target; ++i)
            feedback.Next();
        for (int i = 0; i < count && delay.current != delay.target; ++i)
            delay.Next();
        // Until every sample of the buffer is known to be zero.
        auto toClear = std::min(count, length - zeroRun);
        zeroRun += toClear;
        for (auto at = writeIndex; toClear > 0; at = 0)
        {
            const auto run = std::min(toClear, length - at);
            std::fill_n(buffer.begin() + at, run, 0.0f);
            toClear -= run;
        }
        writeIndex = static_cast<int>((static_cast<long long>(writeIndex) + count) % length);
    }

    /** Applied to every fed-back sample before the high-pass; must not be empty. */
    std::function<float(float)> feedbackProcessor;

private:
    size_t wrapIndex(int i) const
    {
        if (i < 0)
            i += length;
        return static_cast<size_t>(i % length);
    }

    int delaySamples;
    int length;
    std::vector<float> buffer;
    int writeIndex = 0;
    // How many of the latest writes were zero (at most length, when the whole buffer is).
    int zeroRun;
    OnePoleSmootherDouble delay;
    float lastOutput = 0.0f;
    OnePoleSmoother feedback;
    FeedbackHighpass highpass;
};
