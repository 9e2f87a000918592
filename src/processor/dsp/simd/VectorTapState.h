#pragma once

/** Everything the vectorised taps keep between samples, as plain arrays with one entry per lane
    (lane = channel * 8 + tap), so that the kernel compiled for each instruction set reads the
    same layout. Filled and owned by VectorTapBank; the kernels only step it. */
struct VectorTapState
{
    static constexpr int lanes = 16;
    static constexpr int lanesPerChannel = 8;
    // Samples whose shifter sines and cosines are computed ahead of the audio loop.
    static constexpr int chunk = 32;

    /** A one-pole smoother per lane, as OnePoleSmoother steps it. */
    template <typename Sample>
    struct Smoothers
    {
        alignas(64) Sample current[lanes];
        alignas(64) Sample target[lanes];
        alignas(64) Sample coefficient[lanes];
    };

    /** The two allpass chains of a shifter per lane. A section needs only its input and output of
        two samples ago, and a section's input is the previous section's output, so the chains
        keep their outputs and the common input in two slots, indexed by the parity of the sample:
        nothing is shuffled from sample to sample. */
    struct Splitters
    {
        alignas(64) float input[2][lanes];
        alignas(64) float chainA[2][4][lanes];
        alignas(64) float chainB[2][4][lanes];
        alignas(64) float delayedA[lanes];
    };

    Smoothers<float> tapShift;
    Smoothers<float> feedbackShift;
    Smoothers<float> tapGain;
    Smoothers<float> feedbackGain;
    Smoothers<double> delay;

    alignas(64) double tapPhase[lanes];
    alignas(64) double feedbackPhase[lanes];
    Splitters tapSplitters;
    Splitters feedbackSplitters;

    alignas(64) float lastOutput[lanes];
    alignas(64) double highpassS1[lanes];
    alignas(64) double highpassS2[lanes];

    // Per channel: the write position in its lines and the parity slot of its next sample, and how
    // many of its latest rows are known to hold only zeros (at most length: all of them).
    int writeIndex[2];
    int parity[2];
    int zeroRun[2];

    // The lines, interleaved: sample position p of lane l is at lines[p * lanes + l], so that
    // one sample of all sixteen is one store.
    float* lines;
    int length;

    float sampleRate;
    double highpassGain;
    double highpassDenominator;

    // Scratch of one chunk: per sample and lane, the shifters' sines and cosines, the gains and
    // delays of the smoothers, and each tap's weighted output.
    alignas(64) double tapSin[chunk][lanes];
    alignas(64) double tapCos[chunk][lanes];
    alignas(64) double feedbackSin[chunk][lanes];
    alignas(64) double feedbackCos[chunk][lanes];
    alignas(64) float tapGainAt[chunk][lanes];
    alignas(64) float feedbackGainAt[chunk][lanes];
    alignas(64) float delayAt[chunk][lanes];
    alignas(64) float weighted[chunk][lanes];
};

/** Runs the taps of the first channelCount (1 or 2) channels over numSamples samples, replacing
    each channel's samples by the sum of its weighted taps. One per instruction set. */
using VectorTapKernel = void (*)(VectorTapState& state, float* const* channels, int channelCount,
                                 int numSamples);

/** The kernel on numSamples samples of silence of taps that hold nothing but zeros: moves what
    it would move (glides, phases, line positions) and clears the rows it would write. */
using VectorTapSilenceKernel = void (*)(VectorTapState& state, int channelCount, int numSamples);
