#pragma once

class TapControl;

/** The sixteen taps of the engine (eight per channel): each a shifter at its input, a delay line
    with a shifter inside its feedback loop, and an on/off gain. The per-block control (delays,
    feedback, shift and gain targets) is shared by every implementation; only how the samples are
    computed differs. Implementations allocate only in Prepare. */
class TapBank
{
public:
    static constexpr int numChannels = 2;
    static constexpr int numTaps = 8;

    virtual ~TapBank() = default;

    /** Builds silent lines of lineLength samples and shifters at rest. When an allocation
        throws, the bank is left as it was. */
    virtual void Prepare(float sampleRate, int lineLength, double delayCoefficient) = 0;

    /** Sets a line's delay in whole samples; ignored unless 0 <= samples < the line length. */
    virtual void SetDelay(int ch, int t, int samples) = 0;

    /** Sets a line's feedback gain (0 to 1). */
    virtual void SetFeedback(int ch, int t, float gain) = 0;

    /** The last delay a line accepted, or its length before the first. */
    virtual int GetDelaySamples(int ch, int t) const = 0;

    /** Replaces each of the first channelCount channels by the sum of its eight weighted taps,
        stepping the control's shift and gain smoothers once per sample. */
    virtual void Render(float* const* channels, int channelCount, int numSamples,
                        TapControl& control) = 0;

    /** Whether the taps of the first channelCount channels hold nothing that could still sound:
        every filter and shifter at rest, nothing to feed back, and zeros wherever a line can read
        before its delay changes. Then silent input gives silent output. */
    virtual bool IsSilent(int channelCount) const = 0;

    /** Of a silent bank, after silence only: whether the lines still read nothing but zeros (a
        longer delay reaches further back, beyond the zeros written so far). */
    virtual bool StaysSilent(int channelCount) const = 0;

    /** Render on numSamples samples of silence while IsSilent(channelCount), whose sums would be
        zeros, without the arithmetic on zeros: every glide, oscillator phase and line position
        moves exactly as Render would move it, so that later samples come out the same. */
    virtual void RenderSilence(int channelCount, int numSamples, TapControl& control) = 0;
};
