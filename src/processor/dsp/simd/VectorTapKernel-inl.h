// The vectorised taps, written once over GCC's generic vector types of the processor's register
// width and compiled once per target, each in a translation unit of its own that includes that
// target's operations header first (X86Operations-inl.h, NeonOperations-inl.h or
// PortableOperations-inl.h), with QUILLMERE_KERNEL_TARGET naming the target's namespace. Read on
// its own, as an editor does, it takes the portable operations. From the operations header the
// kernel uses
//     jointWidth, singleWidth   floats per register for both channels' lanes and for one's
//     anyTrue(mask)             whether any lane of a comparison result is set
//     gather(base, index)       base[index[lane]] for every lane
//     widen(v, lower, upper)    the floats of v as two registers of doubles
//     narrow<F>(lower, upper)   and back, rounded
//     sinCos(phase, sine, cosine)
//     quotient(a, b, 1 / b)     a / b for floats a and b, widened
//     computedHere(v)           v, not folded into a later selection
// from VectorLanes-inl.h the vector types (Lanes), load and store, and from
// dsp/blocks/SampleFormulas.h the formulas it shares with the building blocks.
//
// Every operation is the one the single-tap classes perform, in the same order and precision;
// their branches become blends, so the results are equal bit for bit, but for a sinCos of the
// kernel's own, which is within an ulp of the C library's (see VectorTapBank.h). The shift
// frequencies depend only on the smoothers, so each chunk's sines and cosines are computed before
// its audio. Vectors are never wider than a register: wider ones make the compiler compare lane by
// lane.
#ifndef QUILLMERE_DSP_SIMD_VECTOR_TAP_KERNEL_INL_H
#define QUILLMERE_DSP_SIMD_VECTOR_TAP_KERNEL_INL_H

#if !defined(QUILLMERE_KERNEL_TARGET)
#include "dsp/simd/PortableOperations-inl.h"
#endif

#include "dsp/blocks/SampleFormulas.h"
#include "dsp/simd/VectorTapState.h"

#include <initializer_list>
#include <type_traits>

// The kernel's two out-of-line functions take the System V calling convention on 64-bit Windows,
// which GCC offers there too. Under the Windows convention GCC cannot realign their frames for
// wide vectors, and the AVX-512 taps ran a sixth slower than the same source built for Linux, in
// the same process (the Windows object code linked into the Linux benchmark) as well as under
// wine; under System V they run as fast. The cost is Windows' unwind data for them: a debugger, or
// a host catching a fault, cannot walk the stack through them. They throw nothing, and call only
// each other and the C library's sine and cosine. The kernels of 16-byte vectors keep the Windows
// convention: their frames need no more alignment than it gives, and GCC 12 fails with an internal
// error on their entry points the other way.
#if defined(_WIN64) && defined(__GNUC__) && defined(__AVX__)
#define QUILLMERE_KERNEL_CALL __attribute__((sysv_abi))
#else
#define QUILLMERE_KERNEL_CALL
#endif

namespace QUILLMERE_KERNEL_TARGET
{
/** OnePoleSmoother::Next on every lane (glideStep). */
template <typename V>
struct SmootherLanes
{
    template <typename Sample>
    void Load(const VectorTapState::Smoothers<Sample>& smoothers, int first)
    {
        current = load<V>(smoothers.current + first);
        target = load<V>(smoothers.target + first);
        coefficient = load<V>(smoothers.coefficient + first);
    }

    V Next()
    {
        current = glideStep(current, target, coefficient);
        return current;
    }

    template <typename Sample>
    void Store(VectorTapState::Smoothers<Sample>& smoothers, int first) const
    {
        store(smoothers.current + first, current);
    }

    V current;
    V target;
    V coefficient;
};

/** Whether every lane's steps stay finite and normal without the flush: a phase within
    [0, 2 pi], and increments now and at the target below 6 (short of a turn, and so are those of
    the frequencies in between, which need no flush either: a normal float frequency over a float
    rate is far above the smallest normal double). Each sum is then below 4 pi, and 0 or at least
    an ulp of the increment or the phase. */
template <typename D>
inline bool stepsStayNormal(D phase, D increment, D targetIncrement)
{
    return !anyTrue(~((phase >= 0.0) & (phase <= dspConstants::twoPi) &
                      (absolute(increment) < 6.0) & (absolute(targetIncrement) < 6.0)));
}

/** One shifter group (a channel's tap-input or feedback shifters, Width lanes) over a chunk: steps
    its frequency smoothers, advances the phases and writes each sample's sine and cosine into
    rows. Returns the row step: 1, or 0 when the group stands still (its frequencies have arrived
    and its phases no longer move, as at 0 Hz) and only the first row is written. A group whose
    frequencies did not move keeps its increments, and one whose phases did not move keeps its
    sine and cosine: both are exact. Without WithSines (silence, whose products are zeros
    whatever the phase) only the smoothers and phases move, and no row is written. */
template <int Width, bool WithSines = true>
QUILLMERE_KERNEL_CALL inline int
shifterChunk(VectorTapState::Smoothers<float>& smoothers, double* phases, int first, int numSamples,
             float sampleRate, double (*sineRows)[VectorTapState::lanes],
             double (*cosineRows)[VectorTapState::lanes])
{
    using F = typename Lanes<Width>::Floats;
    using D = typename Lanes<Width>::Doubles;
    using Words = typename Lanes<Width>::Words;
    constexpr int half = Width / 2;
    const auto rate = static_cast<double>(sampleRate);
    const auto reciprocalRate = 1.0 / rate;

    // FrequencyShift::SetFrequency on both halves of the lanes, before its flush.
    const auto setIncrements = [&](F frequencies, D* increments)
    {
        widen(frequencies, increments[0], increments[1]);
        for (int h = 0; h < 2; ++h)
            increments[h] = quotient(increments[h], rate, reciprocalRate) * dspConstants::twoPi;
    };

    SmootherLanes<F> frequency;
    frequency.Load(smoothers, first);
    D phase[2] = {load<D>(phases + first), load<D>(phases + first + half)};
    auto lastFrequency = frequency.current;
    D increment[2];
    setIncrements(lastFrequency, increment);
    for (int h = 0; h < 2; ++h)
        increment[h] = flushedToZero(increment[h]);
    D lastPhase[2] = {phase[0], phase[1]};
    D sine[2];
    D cosine[2];
    if constexpr (WithSines)
        for (int h = 0; h < 2; ++h)
            sinCos(phase[h], sine[h], cosine[h]);

    const auto arrived = !anyTrue(frequency.current != frequency.target);
    if (arrived && !anyTrue((Words)advancedPhase(phase[0], increment[0]) != (Words)phase[0]) &&
        !anyTrue((Words)advancedPhase(phase[1], increment[1]) != (Words)phase[1]))
    {
        if constexpr (WithSines)
            for (int h = 0; h < 2; ++h)
            {
                store(sineRows[0] + first + h * half, sine[h]);
                store(cosineRows[0] + first + h * half, cosine[h]);
            }
        return 0;
    }

    // With the increments now and at the target (the frequency moves between the two) less
    // than a turn, and the phases within one, the plain step: see stepsStayNormal.
    D targetIncrement[2];
    setIncrements(frequency.target, targetIncrement);
    for (int h = 0; h < 2; ++h)
        targetIncrement[h] = flushedToZero(targetIncrement[h]);
    const auto run = [&](auto plainSteps)
    {
        constexpr bool plain = decltype(plainSteps)::value;
        for (int i = 0; i < numSamples; ++i)
        {
            if (!arrived)
            {
                const auto f = frequency.Next();
                if (plain)
                    setIncrements(f, increment);
                else if (anyTrue(f != lastFrequency))
                {
                    setIncrements(f, increment);
                    for (int h = 0; h < 2; ++h)
                        increment[h] = flushedToZero(increment[h]);
                    lastFrequency = f;
                }
            }
            for (int h = 0; h < 2; ++h)
            {
                if constexpr (WithSines)
                {
                    // A phase that did not move keeps its sine and cosine; plain steps, which all
                    // but always move, simply compute them again.
                    if (plain ? i > 0 : anyTrue(phase[h] != lastPhase[h]))
                    {
                        sinCos(phase[h], sine[h], cosine[h]);
                        lastPhase[h] = phase[h];
                    }
                    store(sineRows[i] + first + h * half, sine[h]);
                    store(cosineRows[i] + first + h * half, cosine[h]);
                }
                phase[h] = plain ? wrappedPhase(phase[h], increment[h])
                                 : advancedPhase(phase[h], increment[h]);
            }
        }
    };
    if (stepsStayNormal(phase[0], increment[0], targetIncrement[0]) &&
        stepsStayNormal(phase[1], increment[1], targetIncrement[1]))
        run(std::true_type{});
    else
        run(std::false_type{});
    frequency.Store(smoothers, first);
    store(phases + first, phase[0]);
    store(phases + first + half, phase[1]);
    return 1;
}

inline void clearSplitterLane(VectorTapState::Splitters& splitters, int lane)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        splitters.input[slot][lane] = 0.0f;
        for (int k = 0; k < 4; ++k)
            splitters.chainA[slot][k][lane] = splitters.chainB[slot][k][lane] = 0.0f;
    }
    splitters.delayedA[lane] = 0.0f;
}

/** Whether a row holds a sine of +0 and a cosine of 1 in all Width lanes: a shifter group standing
    still at phase 0, as every shifter does until its shift first moves. */
template <int Width>
inline bool atPhaseZero(const double* sine, const double* cosine)
{
    for (int lane = 0; lane < Width; ++lane)
        if (sine[lane] != 0.0 || __builtin_signbit(sine[lane]) || cosine[lane] != 1.0)
            return false;
    return true;
}

/** FrequencyShift::ProcessSingle on Width lanes, with HilbertAllpassPair's states in parity slots.
    A non-finite result clears the lane's splitter and gives 0. phaseZero says that the sines and
    cosines are +0 and 1 (atPhaseZero). */
template <int Width>
inline typename Lanes<Width>::Floats
shifted(VectorTapState::Splitters& splitters, int slot, int first, typename Lanes<Width>::Floats x,
        const double* sine, const double* cosine, bool phaseZero)
{
    using F = typename Lanes<Width>::Floats;
    using D = typename Lanes<Width>::Doubles;

    const auto olderInput = load<F>(splitters.input[slot] + first);
    store(splitters.input[slot] + first, x);

    auto y = x;
    auto olderIn = olderInput;
    for (int k = 0; k < 4; ++k)
    {
        const auto olderOut = load<F>(splitters.chainA[slot][k] + first);
        y = allpassStep(dspConstants::hilbertChainA[k], y, olderOut, olderIn);
        store(splitters.chainA[slot][k] + first, y);
        olderIn = olderOut;
    }
    const auto quadrature = load<F>(splitters.delayedA + first);
    store(splitters.delayedA + first, y);

    auto inPhase = x;
    olderIn = olderInput;
    for (int k = 0; k < 4; ++k)
    {
        const auto olderOut = load<F>(splitters.chainB[slot][k] + first);
        inPhase = allpassStep(dspConstants::hilbertChainB[k], inPhase, olderOut, olderIn);
        store(splitters.chainB[slot][k] + first, inPhase);
        olderIn = olderOut;
    }

    F result;
    if (phaseZero) // Times 1 and +0, the products are exact in float as well.
        result = inPhase - quadrature * 0.0f;
    else
    {
        constexpr int half = Width / 2;
        D inPhaseLower;
        D inPhaseUpper;
        D quadratureLower;
        D quadratureUpper;
        widen(inPhase, inPhaseLower, inPhaseUpper);
        widen(quadrature, quadratureLower, quadratureUpper);
        result =
            narrow<F>(shiftedSample(inPhaseLower, quadratureLower, load<D>(sine), load<D>(cosine)),
                      shiftedSample(inPhaseUpper, quadratureUpper, load<D>(sine + half),
                                    load<D>(cosine + half)));
    }
    const auto finite = absolute(result) <= largestFinite<F>();
    if (!anyTrue(~finite))
        return result;
    for (int lane = 0; lane < Width; ++lane)
        if (finite[lane] == 0)
            clearSplitterLane(splitters, first + lane);
    return finite ? result : F{};
}

/** Writes the smoother's next n values into rows (at lane first), or only its current value into
    the first row when every lane has arrived; returns the row step: 1, or 0 when arrived. */
template <typename V>
inline int stepInto(SmootherLanes<V>& smoother, float (*rows)[VectorTapState::lanes], int first,
                    int n)
{
    if (!anyTrue(smoother.current != smoother.target))
    {
        store(rows[0] + first, smoother.current);
        return 0;
    }
    for (int i = 0; i < n; ++i)
        store(rows[i] + first, smoother.Next());
    return 1;
}

/** One register of taps: the smoothers, feedback state and high-pass state the sample loop keeps
    in registers, and FractionalDelayWithFeedback::ProcessSample on its lanes. */
template <int Width>
struct TapLanes
{
    using F = typename Lanes<Width>::Floats;
    using I = typename Lanes<Width>::Ints;
    using D = typename Lanes<Width>::Doubles;
    static constexpr int half = Width / 2;
    static constexpr int stride = VectorTapState::lanes;

    void Load(const VectorTapState& state, int first)
    {
        tapGain.Load(state.tapGain, first);
        feedbackGain.Load(state.feedbackGain, first);
        for (int h = 0; h < 2; ++h)
        {
            delay[h].Load(state.delay, first + h * half);
            s1[h] = load<D>(state.highpassS1 + first + h * half);
            s2[h] = load<D>(state.highpassS2 + first + h * half);
        }
        lastOutput = load<F>(state.lastOutput + first);
        for (int lane = 0; lane < Width; ++lane)
            laneIndex[lane] = first + lane;
    }

    void Store(VectorTapState& state, int first) const
    {
        tapGain.Store(state.tapGain, first);
        feedbackGain.Store(state.feedbackGain, first);
        for (int h = 0; h < 2; ++h)
        {
            delay[h].Store(state.delay, first + h * half);
            store(state.highpassS1 + first + h * half, s1[h]);
            store(state.highpassS2 + first + h * half, s2[h]);
        }
        store(state.lastOutput + first, lastOutput);
    }

    /** Steps the gain and delay smoothers over the n samples of a chunk into the state's rows:
        they never depend on the audio. A smoother whose lanes have all arrived stays where it is,
        so only its first row is written and every sample reads that one. */
    void Control(VectorTapState& state, int first, int n, int writeIndex)
    {
        tapGainStep = stepInto(tapGain, state.tapGainAt, first, n);
        feedbackGainStep = stepInto(feedbackGain, state.feedbackGainAt, first, n);

        delayStep = anyTrue(delay[0].current != delay[0].target) ||
                            anyTrue(delay[1].current != delay[1].target)
                        ? 1
                        : 0;
        wholeDelays = false;
        if (delayStep == 0)
        {
            const auto d = narrow<F>(delay[0].current, delay[1].current);
            store(state.delayAt[0] + first, d);
            // Delays standing on whole numbers of samples within the line read at fraction 0 from
            // slots that move on by one a sample.
            const auto whole = __builtin_convertvector(d, I);
            wholeDelays = !anyTrue(~((__builtin_convertvector(whole, F) == d) & (whole >= 0) &
                                     (whole < state.length)));
            if (wholeDelays)
            {
                auto below = writeIndex - whole;
                below = below < 0 ? below + state.length : below;
                nextBelowOffset = below * stride + laneIndex;
            }
        }
        else
            for (int i = 0; i < n; ++i)
                store(state.delayAt[i] + first, narrow<F>(delay[0].Next(), delay[1].Next()));
    }

    /** The gain, feedback and delay glides n samples on, for silence: no rows are written. */
    void Glide(int n)
    {
        for (auto* smoother : {&tapGain, &feedbackGain})
            if (anyTrue(smoother->current != smoother->target))
                for (int i = 0; i < n; ++i)
                    smoother->Next();
        for (auto& glide : delay)
            if (anyTrue(glide.current != glide.target))
                for (int i = 0; i < n; ++i)
                    glide.Next();
    }

    /** One sample of the lanes from first on: x is each lane's input, i the sample in the chunk.
        The feedback processor is the feedback shifter followed by the high-pass and soft clip.
        WholeDelays: Control found every delay standing on a whole number of samples, so the
        reads follow nextBelowOffset at fraction 0, which is what the positions would give. */
    template <bool WholeDelays>
    void Step(VectorTapState& state, int first, int slot, int i, F x, int writeIndex)
    {
        const auto tapRow = i * tapShiftStep;
        const auto feedbackRow = i * feedbackShiftStep;
        const auto shiftedInput =
            shifted<Width>(state.tapSplitters, slot, first, x, state.tapSin[tapRow] + first,
                           state.tapCos[tapRow] + first, tapShiftAtPhaseZero);
        const auto g = load<F>(state.feedbackGainAt[i * feedbackGainStep] + first);
        const auto fedBack =
            shifted<Width>(state.feedbackSplitters, slot, first, lastOutput * g,
                           state.feedbackSin[feedbackRow] + first,
                           state.feedbackCos[feedbackRow] + first, feedbackShiftAtPhaseZero);

        D hp[2];
        D in[2];
        widen(fedBack, in[0], in[1]);
        for (int h = 0; h < 2; ++h)
            hp[h] =
                highpassStep(in[h], s1[h], s2[h], state.highpassGain, state.highpassDenominator);

        float* const lines = state.lines;
        const auto written = softClip(narrow<F>(hp[0], hp[1])) + shiftedInput;
        store(lines + static_cast<long>(writeIndex) * stride + first, written);
        wroteNonZero |= written != 0.0f;

        const auto length = state.length;
        I belowOffset;
        I aboveOffset;
        F frac;
        if constexpr (WholeDelays)
        {
            belowOffset = nextBelowOffset;
            aboveOffset = belowOffset + stride;
            aboveOffset =
                aboveOffset >= length * stride ? aboveOffset - length * stride : aboveOffset;
            frac = F{};
            nextBelowOffset = aboveOffset;
        }
        else
        {
            const auto d = load<F>(state.delayAt[i * delayStep] + first);
            const auto p =
                readPosition(static_cast<float>(writeIndex), d, static_cast<float>(length));
            const auto whole = __builtin_convertvector(p, I);
            frac = p - __builtin_convertvector(whole, F);
            const auto below = whole >= length ? whole - length : whole;
            auto above = __builtin_convertvector(p + 1.0f, I);
            above = above >= length ? above - length : above;
            belowOffset = below * stride + laneIndex;
            aboveOffset = above * stride + laneIndex;
        }
        const F belowValue = gather(lines, belowOffset);
        const F aboveValue = gather(lines, aboveOffset);
        lastOutput = interpolated(belowValue, aboveValue, frac);

        store(state.weighted[i] + first,
              lastOutput * load<F>(state.tapGainAt[i * tapGainStep] + first));
    }

    SmootherLanes<F> tapGain;
    SmootherLanes<F> feedbackGain;
    SmootherLanes<D> delay[2];
    D s1[2];
    D s2[2];
    F lastOutput;
    I laneIndex;
    // 1 while a smoother or shifter moves within the chunk, 0 when all its lanes stand still.
    int tapShiftStep = 1;
    int feedbackShiftStep = 1;
    // A shifter group standing still at phase 0 for the chunk (atPhaseZero).
    bool tapShiftAtPhaseZero = false;
    bool feedbackShiftAtPhaseZero = false;
    int tapGainStep = 1;
    int feedbackGainStep = 1;
    int delayStep = 1;
    // Whether the delays stand on whole numbers of samples for the chunk, and then where in the
    // lines the next sample reads the older of its two slots.
    bool wholeDelays = false;
    I nextBelowOffset{};
    // Lanes that wrote a value other than zero since the caller last cleared it.
    I wroteNonZero{};
};

/** The taps of LaneCount lanes from first on (one channel's eight, or both channels' sixteen) over
    numSamples samples, replacing each channel's samples by the sum of its weighted taps. The
    group's channels share one write position and parity. */
template <int Width, int LaneCount>
QUILLMERE_KERNEL_CALL inline void renderGroup(VectorTapState& state, int first,
                                              float* const* channels, int numSamples)
{
    constexpr int perChannel = VectorTapState::lanesPerChannel;
    static_assert(LaneCount % Width == 0 && (Width <= perChannel || Width == 2 * perChannel),
                  "a register holds the lanes of one channel or of both");
    constexpr int blocks = LaneCount / Width;
    using F = typename Lanes<Width>::Floats;

    const int channel = first / perChannel;
    typename Lanes<Width>::Ints lane{};
    for (int j = 0; j < Width; ++j)
        lane[j] = j;
    // With both channels in one register, its upper half is the second channel.
    const auto secondChannel = lane >= perChannel;
    const auto rowOffsets = lane * VectorTapState::lanes;
    TapLanes<Width> taps[blocks];
    for (int b = 0; b < blocks; ++b)
        taps[b].Load(state, first + b * Width);
    const auto length = state.length;
    int slot = state.parity[channel];
    int writeIndex = state.writeIndex[channel];
    int zeroRun = state.zeroRun[channel];

    for (int start = 0; start < numSamples; start += VectorTapState::chunk)
    {
        const int n =
            numSamples - start < VectorTapState::chunk ? numSamples - start : VectorTapState::chunk;
        for (int b = 0; b < blocks; ++b)
        {
            taps[b].tapShiftStep =
                shifterChunk<Width>(state.tapShift, state.tapPhase, first + b * Width, n,
                                    state.sampleRate, state.tapSin, state.tapCos);
            taps[b].feedbackShiftStep =
                shifterChunk<Width>(state.feedbackShift, state.feedbackPhase, first + b * Width, n,
                                    state.sampleRate, state.feedbackSin, state.feedbackCos);
            taps[b].tapShiftAtPhaseZero = taps[b].tapShiftStep == 0 &&
                                          atPhaseZero<Width>(state.tapSin[0] + first + b * Width,
                                                             state.tapCos[0] + first + b * Width);
            taps[b].feedbackShiftAtPhaseZero =
                taps[b].feedbackShiftStep == 0 &&
                atPhaseZero<Width>(state.feedbackSin[0] + first + b * Width,
                                   state.feedbackCos[0] + first + b * Width);
            taps[b].Control(state, first + b * Width, n, writeIndex);
        }

        // The sample loop compiled twice, so that neither carries the other's branch.
        const auto runChunk = [&](auto wholeDelays)
        {
            for (int i = 0; i < n; ++i)
            {
                for (int b = 0; b < blocks; ++b)
                {
                    F x;
                    if constexpr (Width > perChannel)
                        x = secondChannel ? F{} + channels[1][start + i]
                                          : F{} + channels[0][start + i];
                    else
                        x = F{} + channels[b * Width / perChannel][start + i];
                    taps[b].template Step<decltype(wholeDelays)::value>(state, first + b * Width,
                                                                        slot, i, x, writeIndex);
                }
                writeIndex = writeIndex + 1 < length ? writeIndex + 1 : 0;
                slot ^= 1;
            }
        };
        bool allWhole = true;
        for (int b = 0; b < blocks; ++b)
            allWhole = allWhole && taps[b].wholeDelays;
        if (allWhole)
            runChunk(std::true_type{});
        else
            runChunk(std::false_type{});

        // Counted per chunk: a chunk that wrote anything but zeros ends the run.
        bool wroteNonZero = false;
        for (int b = 0; b < blocks; ++b)
        {
            wroteNonZero = wroteNonZero || anyTrue(taps[b].wroteNonZero);
            taps[b].wroteNonZero = typename Lanes<Width>::Ints{};
        }
        zeroRun = wroteNonZero ? 0 : (zeroRun + n < length ? zeroRun + n : length);

        // The taps are summed in order, as the single-tap engine does, Width samples at a time: the
        // lanes of a sum are consecutive samples, gathered down the columns of the chunk's rows.
        for (int c = 0; c < LaneCount / perChannel; ++c)
        {
            const int column = first + c * perChannel;
            int i = 0;
            for (; i + Width <= n; i += Width)
            {
                auto sum = F{};
                for (int t = 0; t < perChannel; ++t)
                    sum = sum + F(gather(&state.weighted[i][column + t], rowOffsets));
                store(channels[c] + start + i, sum);
            }
            for (; i < n; ++i)
            {
                auto sum = 0.0f;
                for (int t = 0; t < perChannel; ++t)
                    sum = sum + state.weighted[i][column + t];
                channels[c][start + i] = sum;
            }
        }
    }

    for (int b = 0; b < blocks; ++b)
        taps[b].Store(state, first + b * Width);
    for (int c = 0; c < LaneCount / perChannel; ++c)
    {
        state.writeIndex[channel + c] = writeIndex;
        state.parity[channel + c] = slot;
        state.zeroRun[channel + c] = zeroRun;
    }
}

/** renderGroup on numSamples samples of silence, for taps holding only zeros (VectorTapBank's
    IsSilent): the shifters' glides and phases, the gain, feedback and delay glides, the write
    position and the parity move as they would, and the rows it would write get zeros until every
    row of the lines is known to hold them. Nothing is computed per chunk: no row of sines or
    glides is needed. */
template <int Width, int LaneCount>
QUILLMERE_KERNEL_CALL inline void silenceGroup(VectorTapState& state, int first, int numSamples)
{
    constexpr int perChannel = VectorTapState::lanesPerChannel;
    constexpr int blocks = LaneCount / Width;
    const int channel = first / perChannel;
    for (int b = 0; b < blocks; ++b)
    {
        shifterChunk<Width, false>(state.tapShift, state.tapPhase, first + b * Width, numSamples,
                                   state.sampleRate, state.tapSin, state.tapCos);
        shifterChunk<Width, false>(state.feedbackShift, state.feedbackPhase, first + b * Width,
                                   numSamples, state.sampleRate, state.feedbackSin,
                                   state.feedbackCos);
        TapLanes<Width> taps;
        taps.Load(state, first + b * Width);
        taps.Glide(numSamples);
        taps.Store(state, first + b * Width);
    }

    const auto length = state.length;
    int writeIndex = state.writeIndex[channel];
    int zeroRun = state.zeroRun[channel];
    // The rows written since the last non-zero one: once they are all of them, every row is zero.
    auto toClear =
        zeroRun < length ? (numSamples < length - zeroRun ? numSamples : length - zeroRun) : 0;
    zeroRun = numSamples < length - zeroRun ? zeroRun + numSamples : length;
    for (int row = writeIndex; toClear > 0;)
    {
        const auto run = toClear < length - row ? toClear : length - row;
        float* const start = state.lines + static_cast<long>(row) * VectorTapState::lanes + first;
        if constexpr (LaneCount == VectorTapState::lanes)
            std::memset(start, 0, static_cast<size_t>(run) * LaneCount * sizeof(float));
        else
            for (int i = 0; i < run; ++i)
                std::memset(start + i * VectorTapState::lanes, 0, LaneCount * sizeof(float));
        toClear -= run;
        row = 0;
    }
    writeIndex = static_cast<int>((static_cast<long>(writeIndex) + numSamples) % length);
    for (int c = 0; c < LaneCount / perChannel; ++c)
    {
        state.writeIndex[channel + c] = writeIndex;
        state.parity[channel + c] ^= numSamples & 1;
        state.zeroRun[channel + c] = zeroRun;
    }
}

/** sinCos over count phases, Width / 2 at a time (count a multiple of that). */
template <int Width>
inline void sinCosEach(const double* phases, double* sines, double* cosines, int count)
{
    using D = typename Lanes<Width>::Doubles;
    constexpr int step = Width / 2;
    for (int i = 0; i < count; i += step)
    {
        D sine;
        D cosine;
        sinCos(load<D>(phases + i), sine, cosine);
        store(sines + i, sine);
        store(cosines + i, cosine);
    }
}

/** sinCosEach in the registers the kernel uses for one channel or for both. */
inline void sinCosEach(const double* phases, double* sines, double* cosines, int count,
                       bool oneChannel)
{
    if (oneChannel)
        sinCosEach<singleWidth>(phases, sines, cosines, count);
    else
        sinCosEach<jointWidth>(phases, sines, cosines, count);
}

/** Whether both channels run in one pass: when they are in step (always, unless the channel count
    changed since preparation). */
inline bool inStep(const VectorTapState& state, int channelCount)
{
    return channelCount == 2 && state.writeIndex[0] == state.writeIndex[1] &&
           state.parity[0] == state.parity[1];
}

/** Both channels in one pass when they are in step, otherwise one channel at a time. */
inline void render(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    constexpr int perChannel = VectorTapState::lanesPerChannel;
    if (inStep(state, channelCount))
    {
        renderGroup<jointWidth, 2 * perChannel>(state, 0, channels, numSamples);
        return;
    }
    for (int ch = 0; ch < channelCount; ++ch)
        renderGroup<singleWidth, perChannel>(state, ch * perChannel, channels + ch, numSamples);
}

/** render on silence, grouped as render groups the channels. */
inline void renderSilence(VectorTapState& state, int channelCount, int numSamples)
{
    constexpr int perChannel = VectorTapState::lanesPerChannel;
    if (inStep(state, channelCount))
    {
        silenceGroup<jointWidth, 2 * perChannel>(state, 0, numSamples);
        return;
    }
    for (int ch = 0; ch < channelCount; ++ch)
        silenceGroup<singleWidth, perChannel>(state, ch * perChannel, numSamples);
}
} // namespace QUILLMERE_KERNEL_TARGET

#endif // QUILLMERE_DSP_SIMD_VECTOR_TAP_KERNEL_INL_H
