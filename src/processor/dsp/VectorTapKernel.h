// The vectorised taps, written once over GCC's generic vector types of the processor's register
// width and compiled once per instruction set. Each kernel source includes <cstring>, <limits>
// and <type_traits>, then, inside a namespace of its own, defines
//     constexpr int jointWidth, singleWidth;  // floats per register for 16 and for 8 lanes
//     bool anyTrue(M mask);                   // any lane of a comparison result set
//     F gather(const float* base, I index);   // base[index[lane]] for every lane
//     void widen(F v, D& lower, D& upper);    // the halves of v as doubles
//     F narrow<F>(D lower, D upper);          // and back, rounded
//     void sinCos(D phase, D& sine, D& cosine);
//     D quotient(D a, double b, double reciprocal);  // a / b for floats a and b, widened
// for the vector types it uses, and includes this file. Nothing here includes a header, because
// it is read inside that namespace.
//
// Every operation is the one the single-tap classes perform, in the same order and precision;
// their branches become blends, so the results are equal bit for bit, but for a sinCos of the
// kernel's own, which is within an ulp of the C library's (see VectorTapBank.h). The shift
// frequencies depend only on the smoothers, so each chunk's sines and cosines are computed before
// its audio. Vectors are never wider than a register: wider ones make the compiler compare lane by
// lane.

/** The vector types of one register of W floats: the same register holds W / 2 doubles. */
template <int W>
struct Lanes
{
    typedef float F __attribute__((vector_size(W * sizeof(float))));
    typedef int I __attribute__((vector_size(W * sizeof(float))));
    typedef double D __attribute__((vector_size(W * sizeof(float))));
    typedef long long L __attribute__((vector_size(W * sizeof(float))));
};

template <typename V, typename T>
inline V load(const T* source)
{
    V v;
    std::memcpy(&v, source, sizeof(V));
    return v;
}

template <typename V, typename T>
inline void store(T* destination, const V& v)
{
    std::memcpy(destination, &v, sizeof(V));
}

template <typename V>
using BitsOf = decltype(V{} < V{});

template <typename V>
inline V absolute(V v)
{
    using Bits = BitsOf<V>;
    using Element = typename std::remove_reference<decltype(Bits{}[0])>::type;
    return (V)((Bits)v & std::numeric_limits<Element>::max());
}

/** OnePoleSmoother::Next on every lane: an arrived lane keeps its value, a step that would leave
    a subnormal stores 0, and a step that makes no progress snaps to the target. */
template <typename V>
struct SmootherLanes
{
    template <typename Sample>
    void Load(const VectorTapState::Smoothers<Sample>& s, int first)
    {
        current = load<V>(s.current + first);
        target = load<V>(s.target + first);
        coefficient = load<V>(s.coefficient + first);
    }

    V Next(V smallestNormal)
    {
        const V old = current;
        V v = (target - current) * coefficient + current;
        v = ((v != 0) & (absolute(v) < smallestNormal)) ? V{} : v;
        v = v == old ? target : v;
        current = old == target ? old : v;
        return current;
    }

    template <typename Sample>
    void Store(VectorTapState::Smoothers<Sample>& s, int first) const
    {
        store(s.current + first, current);
    }

    V current;
    V target;
    V coefficient;
};

/** Zero when not a finite normal number: FrequencyShift's guard on its phase and increment. */
template <typename D>
inline D flushed(D v)
{
    const auto magnitude = absolute(v);
    return ((magnitude >= 2.2250738585072014e-308) & (magnitude <= 1.7976931348623157e308)) ? v
                                                                                            : 0.0;
}

/** The phase advanced by the increment and wrapped into [0, 2 pi), once either way. */
template <typename D>
inline D wrapped(D phase, D increment)
{
    constexpr double twoPi = 6.283185307179586;
    const auto p = phase + increment;
    return p >= twoPi ? p - twoPi : (p < 0.0 ? p + twoPi : p);
}

/** FrequencyShift's phase step: advanced by the increment, wrapped into [0, 2 pi), flushed. */
template <typename D>
inline D advanced(D phase, D increment)
{
    return flushed(wrapped(phase, increment));
}

/** Whether every lane's steps stay finite and normal without the flush: a phase within
    [0, 2 pi], and increments now and at the target below 6 (short of a turn, and so are those of
    the frequencies in between, which need no flush either: a normal float frequency over a float
    rate is far above the smallest normal double). Each sum is then below 4 pi, and 0 or at least
    an ulp of the increment or the phase. */
template <typename D>
inline bool stepsStayNormal(D phase, D increment, D targetIncrement)
{
    constexpr double twoPi = 6.283185307179586;
    return !anyTrue(~((phase >= 0.0) & (phase <= twoPi) & (absolute(increment) < 6.0) &
                      (absolute(targetIncrement) < 6.0)));
}

/** One shifter group (a channel's tap-input or feedback shifters, W lanes) over a chunk: steps
    its frequency smoothers, advances the phases and writes each sample's sine and cosine into
    rows. Returns the row step: 1, or 0 when the group stands still (its frequencies have arrived
    and its phases no longer move, as at 0 Hz) and only the first row is written. A group whose
    frequencies did not move keeps its increments, and one whose phases did not move keeps its
    sine and cosine: both are exact. */
template <int W>
inline int shifterChunk(VectorTapState::Smoothers<float>& smoothers, double* phases, int first,
                        int numSamples, float sampleRate, double (*sine)[VectorTapState::lanes],
                        double (*cosine)[VectorTapState::lanes])
{
    using F = typename Lanes<W>::F;
    using D = typename Lanes<W>::D;
    using L = typename Lanes<W>::L;
    constexpr int half = W / 2;
    constexpr double twoPi = 6.283185307179586;
    const auto smallest = F{} + 1.17549435e-38f;
    const auto rate = static_cast<double>(sampleRate);
    const auto reciprocalRate = 1.0 / rate;

    // FrequencyShift::SetFrequency on both halves of the lanes, before its flush.
    const auto setIncrements = [&](F frequencies, D* increments)
    {
        widen(frequencies, increments[0], increments[1]);
        for (int h = 0; h < 2; ++h)
            increments[h] = quotient(increments[h], rate, reciprocalRate) * twoPi;
    };

    SmootherLanes<F> frequency;
    frequency.Load(smoothers, first);
    D phase[2] = {load<D>(phases + first), load<D>(phases + first + half)};
    auto lastFrequency = frequency.current;
    D increment[2];
    setIncrements(lastFrequency, increment);
    for (int h = 0; h < 2; ++h)
        increment[h] = flushed(increment[h]);
    D lastPhase[2] = {phase[0], phase[1]};
    D s[2];
    D c[2];
    for (int h = 0; h < 2; ++h)
        sinCos(phase[h], s[h], c[h]);

    const auto arrived = !anyTrue(frequency.current != frequency.target);
    if (arrived && !anyTrue((L)advanced(phase[0], increment[0]) != (L)phase[0]) &&
        !anyTrue((L)advanced(phase[1], increment[1]) != (L)phase[1]))
    {
        for (int h = 0; h < 2; ++h)
        {
            store(sine[0] + first + h * half, s[h]);
            store(cosine[0] + first + h * half, c[h]);
        }
        return 0;
    }

    // With the increments now and at the target (the frequency moves between the two) less
    // than a turn, and the phases within one, the plain step: see stepsStayNormal.
    D targetIncrement[2];
    setIncrements(frequency.target, targetIncrement);
    for (int h = 0; h < 2; ++h)
        targetIncrement[h] = flushed(targetIncrement[h]);
    const auto run = [&](auto plainSteps)
    {
        constexpr bool plain = decltype(plainSteps)::value;
        for (int i = 0; i < numSamples; ++i)
        {
            if (!arrived)
            {
                const auto f = frequency.Next(smallest);
                if (plain)
                    setIncrements(f, increment);
                else if (anyTrue(f != lastFrequency))
                {
                    setIncrements(f, increment);
                    for (int h = 0; h < 2; ++h)
                        increment[h] = flushed(increment[h]);
                    lastFrequency = f;
                }
            }
            for (int h = 0; h < 2; ++h)
            {
                // A phase that did not move keeps its sine and cosine; plain steps, which all but
                // always move, simply compute them again.
                if (plain ? i > 0 : anyTrue(phase[h] != lastPhase[h]))
                {
                    sinCos(phase[h], s[h], c[h]);
                    lastPhase[h] = phase[h];
                }
                store(sine[i] + first + h * half, s[h]);
                store(cosine[i] + first + h * half, c[h]);
                phase[h] =
                    plain ? wrapped(phase[h], increment[h]) : advanced(phase[h], increment[h]);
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

inline void clearSplitterLane(VectorTapState::Splitters& s, int lane)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        s.input[slot][lane] = 0.0f;
        for (int k = 0; k < 4; ++k)
            s.chainA[slot][k][lane] = s.chainB[slot][k][lane] = 0.0f;
    }
    s.delayedA[lane] = 0.0f;
}

/** Whether a row holds a sine of +0 and a cosine of 1 in all W lanes: a shifter group standing
    still at phase 0, as every shifter does until its shift first moves. */
template <int W>
inline bool atPhaseZero(const double* sine, const double* cosine)
{
    for (int lane = 0; lane < W; ++lane)
        if (sine[lane] != 0.0 || __builtin_signbit(sine[lane]) || cosine[lane] != 1.0)
            return false;
    return true;
}

/** FrequencyShift::ProcessSingle on W lanes, with HilbertAllpassPair's states in parity slots.
    A non-finite result clears the lane's splitter and gives 0. phaseZero says that the sines and
    cosines are +0 and 1 (atPhaseZero). */
template <int W>
inline typename Lanes<W>::F shifted(VectorTapState::Splitters& s, int slot, int first,
                                    typename Lanes<W>::F x, const double* sine,
                                    const double* cosine, bool phaseZero)
{
    using F = typename Lanes<W>::F;
    using D = typename Lanes<W>::D;
    static constexpr float a[4] = {0.479400873f, 0.876218498f, 0.976597607f, 0.997499228f};
    static constexpr float b[4] = {0.161758497f, 0.733028948f, 0.945349693f, 0.990599155f};

    const auto olderInput = load<F>(s.input[slot] + first);
    store(s.input[slot] + first, x);

    auto y = x;
    auto olderIn = olderInput;
    for (int k = 0; k < 4; ++k)
    {
        const auto olderOut = load<F>(s.chainA[slot][k] + first);
        y = a[k] * (y + olderOut) - olderIn;
        store(s.chainA[slot][k] + first, y);
        olderIn = olderOut;
    }
    const auto quadrature = load<F>(s.delayedA + first);
    store(s.delayedA + first, y);

    auto inPhase = x;
    olderIn = olderInput;
    for (int k = 0; k < 4; ++k)
    {
        const auto olderOut = load<F>(s.chainB[slot][k] + first);
        inPhase = b[k] * (inPhase + olderOut) - olderIn;
        store(s.chainB[slot][k] + first, inPhase);
        olderIn = olderOut;
    }

    F result;
    if (phaseZero) // Times 1 and +0, the products are exact in float as well.
        result = inPhase - quadrature * 0.0f;
    else
    {
        constexpr int half = W / 2;
        D inPhaseLower;
        D inPhaseUpper;
        D quadratureLower;
        D quadratureUpper;
        widen(inPhase, inPhaseLower, inPhaseUpper);
        widen(quadrature, quadratureLower, quadratureUpper);
        result = narrow<F>(inPhaseLower * load<D>(cosine) - quadratureLower * load<D>(sine),
                           inPhaseUpper * load<D>(cosine + half) -
                               quadratureUpper * load<D>(sine + half));
    }
    const auto finite = absolute(result) <= 3.40282347e+38f;
    if (!anyTrue(~finite))
        return result;
    for (int lane = 0; lane < W; ++lane)
        if (finite[lane] == 0)
            clearSplitterLane(s, first + lane);
    return finite ? result : F{};
}

/** Writes the smoother's next n values into rows (at lane first), or only its current value into
    the first row when every lane has arrived; returns the row step: 1, or 0 when arrived. */
template <typename V>
inline int stepInto(SmootherLanes<V>& smoother, V smallestNormal,
                    float (*rows)[VectorTapState::lanes], int first, int n)
{
    if (!anyTrue(smoother.current != smoother.target))
    {
        store(rows[0] + first, smoother.current);
        return 0;
    }
    for (int i = 0; i < n; ++i)
        store(rows[i] + first, smoother.Next(smallestNormal));
    return 1;
}

/** One register of taps: the smoothers, feedback state and high-pass state the sample loop keeps
    in registers, and FractionalDelayWithFeedback::ProcessSample on its lanes. */
template <int W>
struct TapLanes
{
    using F = typename Lanes<W>::F;
    using I = typename Lanes<W>::I;
    using D = typename Lanes<W>::D;
    static constexpr int half = W / 2;
    static constexpr int stride = VectorTapState::lanes;

    void Load(const VectorTapState& s, int first)
    {
        tapGain.Load(s.tapGain, first);
        feedbackGain.Load(s.feedbackGain, first);
        for (int h = 0; h < 2; ++h)
        {
            delay[h].Load(s.delay, first + h * half);
            s1[h] = load<D>(s.highpassS1 + first + h * half);
            s2[h] = load<D>(s.highpassS2 + first + h * half);
        }
        lastOutput = load<F>(s.lastOutput + first);
        for (int lane = 0; lane < W; ++lane)
            laneIndex[lane] = first + lane;
    }

    void Store(VectorTapState& s, int first) const
    {
        tapGain.Store(s.tapGain, first);
        feedbackGain.Store(s.feedbackGain, first);
        for (int h = 0; h < 2; ++h)
        {
            delay[h].Store(s.delay, first + h * half);
            store(s.highpassS1 + first + h * half, s1[h]);
            store(s.highpassS2 + first + h * half, s2[h]);
        }
        store(s.lastOutput + first, lastOutput);
    }

    /** Steps the gain and delay smoothers over the n samples of a chunk into the state's rows:
        they never depend on the audio. A smoother whose lanes have all arrived stays where it is,
        so only its first row is written and every sample reads that one. */
    void Control(VectorTapState& s, int first, int n, int writeIndex)
    {
        const auto smallestFloat = F{} + 1.17549435e-38f;
        const auto smallestDouble = D{} + 2.2250738585072014e-308;
        tapGainStep = stepInto(tapGain, smallestFloat, s.tapGainAt, first, n);
        feedbackGainStep = stepInto(feedbackGain, smallestFloat, s.feedbackGainAt, first, n);

        delayStep = anyTrue(delay[0].current != delay[0].target) ||
                            anyTrue(delay[1].current != delay[1].target)
                        ? 1
                        : 0;
        wholeDelays = false;
        if (delayStep == 0)
        {
            const auto d = narrow<F>(delay[0].current, delay[1].current);
            store(s.delayAt[0] + first, d);
            // Delays standing on whole numbers of samples within the line read at fraction 0 from
            // slots that move on by one a sample.
            const auto whole = __builtin_convertvector(d, I);
            wholeDelays = !anyTrue(
                ~((__builtin_convertvector(whole, F) == d) & (whole >= 0) & (whole < s.length)));
            if (wholeDelays)
            {
                auto below = writeIndex - whole;
                below = below < 0 ? below + s.length : below;
                nextBelowOffset = below * stride + laneIndex;
            }
        }
        else
            for (int i = 0; i < n; ++i)
                store(s.delayAt[i] + first,
                      narrow<F>(delay[0].Next(smallestDouble), delay[1].Next(smallestDouble)));
    }

    /** One sample of the lanes from first on: x is each lane's input, i the sample in the chunk.
        The feedback processor is the feedback shifter followed by the high-pass and soft clip.
        WholeDelays: Control found every delay standing on a whole number of samples, so the
        reads follow nextBelowOffset at fraction 0, which is what the positions would give. */
    template <bool WholeDelays>
    void Step(VectorTapState& s, int first, int slot, int i, F x, int writeIndex)
    {
        const auto tapRow = i * tapShiftStep;
        const auto feedbackRow = i * feedbackShiftStep;
        const auto shiftedInput =
            shifted<W>(s.tapSplitters, slot, first, x, s.tapSin[tapRow] + first,
                       s.tapCos[tapRow] + first, tapShiftAtPhaseZero);
        const auto g = load<F>(s.feedbackGainAt[i * feedbackGainStep] + first);
        const auto fedBack = shifted<W>(
            s.feedbackSplitters, slot, first, lastOutput * g, s.feedbackSin[feedbackRow] + first,
            s.feedbackCos[feedbackRow] + first, feedbackShiftAtPhaseZero);

        D hp[2];
        D in[2];
        widen(fedBack, in[0], in[1]);
        for (int h = 0; h < 2; ++h)
        {
            hp[h] = (in[h] - s.highpassGainPlusOne * s1[h] - s2[h]) / s.highpassDenominator;
            const auto bp = s.highpassGain * hp[h] + s1[h];
            s1[h] = s1[h] + s.highpassTwoGain * hp[h];
            s2[h] = s2[h] + s.highpassTwoGain * bp;
            const auto finiteStates = (absolute(s1[h]) <= 1.7976931348623157e308) &
                                      (absolute(s2[h]) <= 1.7976931348623157e308);
            s1[h] = finiteStates ? s1[h] : D{};
            s2[h] = finiteStates ? s2[h] : D{};
        }

        const auto r = narrow<F>(hp[0], hp[1]);
        // Below the knee in every lane the clipper gives r itself, bit for bit.
        auto clipped = r;
        const auto magnitude = absolute(r);
        if (anyTrue(magnitude > 0.95f))
        {
            const auto d = magnitude - 0.95f;
            const auto sq = 20.0f * d;
            const auto soft = d / (sq * sq + 1.0f) + 0.95f;
            const auto m = magnitude > 1.0f ? F{} + 0.975f : (magnitude > 0.95f ? soft : magnitude);
            clipped = (F)(((I)m & 0x7fffffff) | ((I)r & static_cast<int>(0x80000000u)));
        }
        float* const lines = s.lines;
        store(lines + static_cast<long>(writeIndex) * stride + first, clipped + shiftedInput);

        const auto length = s.length;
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
            const auto lengthF = static_cast<float>(length);
            const auto d = load<F>(s.delayAt[i * delayStep] + first);
            auto p = static_cast<float>(writeIndex) - d;
            p = p < 0.0f ? p + lengthF : p;
            p = p >= lengthF ? p - lengthF : p;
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
        lastOutput = (aboveValue - belowValue) * frac + belowValue;

        store(s.weighted[i] + first, lastOutput * load<F>(s.tapGainAt[i * tapGainStep] + first));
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
};

/** The taps of L lanes from first on (one channel's eight, or both channels' sixteen) over
    numSamples samples, replacing each channel's samples by the sum of its weighted taps. The
    group's channels share one write position and parity. */
template <int W, int L>
inline void renderGroup(VectorTapState& state, int first, float* const* channels, int numSamples)
{
    constexpr int perChannel = VectorTapState::lanesPerChannel;
    static_assert(L % W == 0 && (W <= perChannel || W == 2 * perChannel),
                  "a register holds the lanes of one channel or of both");
    constexpr int blocks = L / W;
    using F = typename Lanes<W>::F;

    const int channel = first / perChannel;
    typename Lanes<W>::I lane{};
    for (int j = 0; j < W; ++j)
        lane[j] = j;
    // With both channels in one register, its upper half is the second channel.
    const auto secondChannel = lane >= perChannel;
    const auto rowOffsets = lane * VectorTapState::lanes;
    TapLanes<W> taps[blocks];
    for (int b = 0; b < blocks; ++b)
        taps[b].Load(state, first + b * W);
    const auto length = state.length;
    int slot = state.parity[channel];
    int writeIndex = state.writeIndex[channel];

    for (int start = 0; start < numSamples; start += VectorTapState::chunk)
    {
        const int n =
            numSamples - start < VectorTapState::chunk ? numSamples - start : VectorTapState::chunk;
        for (int b = 0; b < blocks; ++b)
        {
            taps[b].tapShiftStep = shifterChunk<W>(state.tapShift, state.tapPhase, first + b * W, n,
                                                   state.sampleRate, state.tapSin, state.tapCos);
            taps[b].feedbackShiftStep =
                shifterChunk<W>(state.feedbackShift, state.feedbackPhase, first + b * W, n,
                                state.sampleRate, state.feedbackSin, state.feedbackCos);
            taps[b].tapShiftAtPhaseZero =
                taps[b].tapShiftStep == 0 &&
                atPhaseZero<W>(state.tapSin[0] + first + b * W, state.tapCos[0] + first + b * W);
            taps[b].feedbackShiftAtPhaseZero = taps[b].feedbackShiftStep == 0 &&
                                               atPhaseZero<W>(state.feedbackSin[0] + first + b * W,
                                                              state.feedbackCos[0] + first + b * W);
            taps[b].Control(state, first + b * W, n, writeIndex);
        }

        // The sample loop compiled twice, so that neither carries the other's branch.
        const auto runChunk = [&](auto wholeDelays)
        {
            for (int i = 0; i < n; ++i)
            {
                for (int b = 0; b < blocks; ++b)
                {
                    F x;
                    if constexpr (W > perChannel)
                        x = secondChannel ? F{} + channels[1][start + i]
                                          : F{} + channels[0][start + i];
                    else
                        x = F{} + channels[b * W / perChannel][start + i];
                    taps[b].template Step<decltype(wholeDelays)::value>(state, first + b * W, slot,
                                                                        i, x, writeIndex);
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

        // The taps are summed in order, as the single-tap engine does, W samples at a time: the
        // lanes of a sum are consecutive samples, gathered down the columns of the chunk's rows.
        for (int c = 0; c < L / perChannel; ++c)
        {
            const int column = first + c * perChannel;
            int i = 0;
            for (; i + W <= n; i += W)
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
        taps[b].Store(state, first + b * W);
    for (int c = 0; c < L / perChannel; ++c)
    {
        state.writeIndex[channel + c] = writeIndex;
        state.parity[channel + c] = slot;
    }
}

/** sinCos over count phases, W / 2 at a time (count a multiple of that). */
template <int W>
inline void sinCosEach(const double* phases, double* sines, double* cosines, int count)
{
    using D = typename Lanes<W>::D;
    constexpr int step = W / 2;
    for (int i = 0; i < count; i += step)
    {
        D s;
        D c;
        sinCos(load<D>(phases + i), s, c);
        store(sines + i, s);
        store(cosines + i, c);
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

/** Both channels in one pass when they are in step (always, unless the channel count changed
    since preparation), otherwise one channel at a time. */
inline void render(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    constexpr int perChannel = VectorTapState::lanesPerChannel;
    if (channelCount == 2 && state.writeIndex[0] == state.writeIndex[1] &&
        state.parity[0] == state.parity[1])
    {
        renderGroup<jointWidth, 2 * perChannel>(state, 0, channels, numSamples);
        return;
    }
    for (int ch = 0; ch < channelCount; ++ch)
        renderGroup<singleWidth, perChannel>(state, ch * perChannel, channels + ch, numSamples);
}
