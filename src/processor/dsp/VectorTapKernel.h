// The vectorised taps, written once over GCC's generic vector types and compiled once per
// instruction set. Each kernel source includes this inside a namespace of its own, after
// including <cstring> and <type_traits> and defining in that namespace
//     void sinCos8(const double* phase, double* sine, double* cosine)
// for eight lanes. Nothing here includes a header, because it is read inside that namespace.
//
// Every operation is the one the single-tap classes perform, in the same order and precision;
// their branches become blends, so the results are equal bit for bit. The shift frequencies
// depend only on the smoothers, so each chunk's sines and cosines are computed before its audio.

template <int N>
struct Lanes
{
    typedef float F __attribute__((vector_size(N * sizeof(float))));
    typedef int I __attribute__((vector_size(N * sizeof(int))));
    typedef double D __attribute__((vector_size(N * sizeof(double))));
    typedef long long L __attribute__((vector_size(N * sizeof(long long))));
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

// Through memory as whole words: reading lanes one by one makes the compiler take the vector
// apart element by element.
template <typename M>
inline bool anyTrue(const M& mask)
{
    unsigned long long words[sizeof(M) / sizeof(unsigned long long)];
    std::memcpy(words, &mask, sizeof(M));
    unsigned long long any = 0;
    for (const auto word : words)
        any |= word;
    return any != 0;
}

template <typename I>
inline bool isSet(const I& mask, int lane)
{
    int lanes[sizeof(I) / sizeof(int)];
    std::memcpy(lanes, &mask, sizeof(I));
    return lanes[lane] != 0;
}

template <int N>
inline typename Lanes<N>::F absolute(typename Lanes<N>::F v)
{
    using I = typename Lanes<N>::I;
    return (typename Lanes<N>::F)((I)v & 0x7fffffff);
}

template <int N>
inline typename Lanes<N>::D absolute(typename Lanes<N>::D v)
{
    using L = typename Lanes<N>::L;
    return (typename Lanes<N>::D)((L)v & 0x7fffffffffffffffLL);
}

/** OnePoleSmoother::Next on every lane: an arrived lane keeps its value, a step that would leave
    a subnormal stores 0, and a step that makes no progress snaps to the target. */
template <int N, typename V>
inline V nextSmoothed(V& current, V target, V coefficient, V smallestNormal)
{
    const V old = current;
    V v = (target - current) * coefficient + current;
    v = ((v != 0) & (absolute<N>(v) < smallestNormal)) ? V{} : v;
    v = v == old ? target : v;
    current = old == target ? old : v;
    return current;
}

template <int N, typename Sample>
struct SmootherLanes
{
    using V = typename std::conditional<sizeof(Sample) == 4, typename Lanes<N>::F,
                                        typename Lanes<N>::D>::type;

    explicit SmootherLanes(const VectorTapState::Smoothers<Sample>& s, int first = 0)
        : current(load<V>(s.current + first)), target(load<V>(s.target + first)),
          coefficient(load<V>(s.coefficient + first))
    {
    }

    V Next(V smallestNormal)
    {
        return nextSmoothed<N>(current, target, coefficient, smallestNormal);
    }

    void Store(VectorTapState::Smoothers<Sample>& s, int first = 0) const
    {
        store(s.current + first, current);
    }

    V current;
    V target;
    V coefficient;
};

/** Zero when not a finite normal number: FrequencyShift's guard on its phase and increment. */
template <int N>
inline typename Lanes<N>::D flushed(typename Lanes<N>::D v)
{
    const auto magnitude = absolute<N>(v);
    return ((magnitude >= 2.2250738585072014e-308) & (magnitude <= 1.7976931348623157e308)) ? v
                                                                                            : 0.0;
}

/** One shifter group of eight lanes (one channel's tap-input or feedback shifters) over a chunk:
    steps its frequency smoothers, advances the phases and writes each sample's sine and cosine.
    A lane group whose frequencies did not move keeps its increments, and one whose phases stand
    still (0 Hz) keeps its sine and cosine: both are exact. */
inline void shifterChunk(VectorTapState::Smoothers<float>& smoothers, double* phases, int first,
                         int numSamples, float sampleRate, double (*sine)[VectorTapState::lanes],
                         double (*cosine)[VectorTapState::lanes])
{
    using F = Lanes<8>::F;
    using D = Lanes<8>::D;
    constexpr double twoPi = 6.283185307179586;
    const auto smallest = F{} + 1.17549435e-38f;
    const auto rate = static_cast<double>(sampleRate);

    SmootherLanes<8, float> frequency(smoothers, first);
    auto phase = load<D>(phases + first);
    auto lastFrequency = frequency.current;
    auto increment = flushed<8>(__builtin_convertvector(lastFrequency, D) / rate * twoPi);
    D lastPhase = phase;
    alignas(64) double s[8];
    alignas(64) double c[8];
    sinCos8(phases + first, s, c);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto f = frequency.Next(smallest);
        if (anyTrue(f != lastFrequency))
        {
            increment = flushed<8>(__builtin_convertvector(f, D) / rate * twoPi);
            lastFrequency = f;
        }
        if (anyTrue(phase != lastPhase))
        {
            alignas(64) double p[8];
            store(p, phase);
            sinCos8(p, s, c);
            lastPhase = phase;
        }
        std::memcpy(sine[i] + first, s, sizeof s);
        std::memcpy(cosine[i] + first, c, sizeof c);

        phase = phase + increment;
        phase = phase >= twoPi ? phase - twoPi : (phase < 0.0 ? phase + twoPi : phase);
        phase = flushed<8>(phase);
    }
    frequency.Store(smoothers, first);
    store(phases + first, phase);
}

/** HilbertAllpassPair::ProcessSample on every lane, with the states in parity slots. */
template <int N>
inline void splitLanes(VectorTapState::Splitters& s, int slot, int first, typename Lanes<N>::F x,
                       typename Lanes<N>::F& quadrature, typename Lanes<N>::F& inPhase)
{
    using F = typename Lanes<N>::F;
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
    quadrature = load<F>(s.delayedA + first);
    store(s.delayedA + first, y);

    auto z = x;
    olderIn = olderInput;
    for (int k = 0; k < 4; ++k)
    {
        const auto olderOut = load<F>(s.chainB[slot][k] + first);
        z = b[k] * (z + olderOut) - olderIn;
        store(s.chainB[slot][k] + first, z);
        olderIn = olderOut;
    }
    inPhase = z;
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

/** FrequencyShift::ProcessSingle's output and guard: a non-finite result clears the lane's
    splitter and gives 0. */
template <int N>
inline typename Lanes<N>::F shiftedLanes(VectorTapState::Splitters& s, int slot, int first,
                                         typename Lanes<N>::F x, const double* sine,
                                         const double* cosine)
{
    using F = typename Lanes<N>::F;
    using D = typename Lanes<N>::D;
    F quadrature;
    F inPhase;
    splitLanes<N>(s, slot, first, x, quadrature, inPhase);
    const auto y =
        __builtin_convertvector(__builtin_convertvector(inPhase, D) * load<D>(cosine) -
                                    __builtin_convertvector(quadrature, D) * load<D>(sine),
                                F);
    const auto finite = absolute<N>(y) <= 3.40282347e+38f;
    if (!anyTrue(~finite))
        return y;
    for (int lane = 0; lane < N; ++lane)
        if (!isSet(finite, lane))
            clearSplitterLane(s, first + lane);
    return finite ? y : F{};
}

/** The eight taps of one channel over numSamples samples. One channel at a time keeps every
    vector at eight lanes, which each instruction set handles natively (wider generic vectors
    make the compiler compare lane by lane). */
inline void renderChannel(VectorTapState& state, int ch, float* samples, int numSamples)
{
    constexpr int N = 8;
    using F = Lanes<N>::F;
    using I = Lanes<N>::I;
    using D = Lanes<N>::D;
    using L = Lanes<N>::L;
    const int first = ch * VectorTapState::lanesPerChannel;

    const auto smallestFloat = F{} + 1.17549435e-38f;
    const auto smallestDouble = D{} + 2.2250738585072014e-308;
    SmootherLanes<N, float> tapGain(state.tapGain, first);
    SmootherLanes<N, float> feedbackGain(state.feedbackGain, first);
    SmootherLanes<N, double> delay(state.delay, first);
    auto lastOutput = load<F>(state.lastOutput + first);
    auto s1 = load<D>(state.highpassS1 + first);
    auto s2 = load<D>(state.highpassS2 + first);

    const auto length = state.length;
    const auto lengthF = static_cast<float>(length);
    float* const lines = state.lines + static_cast<long>(ch) * length * 8;
    alignas(64) int laneValues[N];
    for (int lane = 0; lane < N; ++lane)
        laneValues[lane] = lane;
    const auto tapIndex = load<I>(laneValues);
    int slot = state.parity[ch];
    int writeIndex = state.writeIndex[ch];

    for (int start = 0; start < numSamples; start += VectorTapState::chunk)
    {
        const int n =
            numSamples - start < VectorTapState::chunk ? numSamples - start : VectorTapState::chunk;
        shifterChunk(state.tapShift, state.tapPhase, first, n, state.sampleRate, state.tapSin,
                     state.tapCos);
        shifterChunk(state.feedbackShift, state.feedbackPhase, first, n, state.sampleRate,
                     state.feedbackSin, state.feedbackCos);

        for (int i = 0; i < n; ++i)
        {
            const auto x = F{} + samples[start + i];
            const auto shiftedInput =
                shiftedLanes<N>(state.tapSplitters, slot, first, x, state.tapSin[i] + first,
                                state.tapCos[i] + first);

            // FractionalDelayWithFeedback::ProcessSample, its feedbackProcessor being the
            // feedback shifter.
            const auto g = feedbackGain.Next(smallestFloat);
            const auto fedBack =
                shiftedLanes<N>(state.feedbackSplitters, slot, first, lastOutput * g,
                                state.feedbackSin[i] + first, state.feedbackCos[i] + first);

            const auto hp =
                (__builtin_convertvector(fedBack, D) - state.highpassGainPlusOne * s1 - s2) /
                state.highpassDenominator;
            const auto bp = state.highpassGain * hp + s1;
            s1 = s1 + state.highpassTwoGain * hp;
            s2 = s2 + state.highpassTwoGain * bp;
            const L finiteStates = (absolute<N>(s1) <= 1.7976931348623157e308) &
                                   (absolute<N>(s2) <= 1.7976931348623157e308);
            s1 = finiteStates ? s1 : D{};
            s2 = finiteStates ? s2 : D{};

            const auto r = __builtin_convertvector(hp, F);
            auto magnitude = absolute<N>(r);
            if (anyTrue(magnitude > 0.95f))
            {
                const auto d = magnitude - 0.95f;
                const auto sq = 20.0f * d;
                const auto soft = d / (sq * sq + 1.0f) + 0.95f;
                magnitude =
                    magnitude > 1.0f ? F{} + 0.975f : (magnitude > 0.95f ? soft : magnitude);
            }
            const auto clipped =
                (F)(((I)magnitude & 0x7fffffff) | ((I)r & static_cast<int>(0x80000000u)));
            store(lines + static_cast<long>(writeIndex) * 8, clipped + shiftedInput);

            const auto d = __builtin_convertvector(delay.Next(smallestDouble), F);
            auto p = static_cast<float>(writeIndex) - d;
            p = p < 0.0f ? p + lengthF : p;
            p = p >= lengthF ? p - lengthF : p;
            const auto whole = __builtin_convertvector(p, I);
            const auto frac = p - __builtin_convertvector(whole, F);
            const auto below = whole >= length ? whole - length : whole;
            auto above = __builtin_convertvector(p + 1.0f, I);
            above = above >= length ? above - length : above;
            alignas(64) int belowIndex[N];
            alignas(64) int aboveIndex[N];
            store(belowIndex, below * 8 + tapIndex);
            store(aboveIndex, above * 8 + tapIndex);
            alignas(64) float belowValues[N];
            alignas(64) float aboveValues[N];
            for (int lane = 0; lane < N; ++lane)
            {
                belowValues[lane] = lines[belowIndex[lane]];
                aboveValues[lane] = lines[aboveIndex[lane]];
            }
            const auto belowValue = load<F>(belowValues);
            const auto out = (load<F>(aboveValues) - belowValue) * frac + belowValue;

            lastOutput = out;
            writeIndex = writeIndex + 1 < length ? writeIndex + 1 : 0;
            slot ^= 1;

            store(state.weighted[i] + first, out * tapGain.Next(smallestFloat));
        }

        // The taps are summed in order, as the single-tap engine does.
        for (int i = 0; i < n; ++i)
        {
            auto sum = 0.0f;
            for (int t = 0; t < 8; ++t)
                sum = sum + state.weighted[i][first + t];
            samples[start + i] = sum;
        }
    }

    tapGain.Store(state.tapGain, first);
    feedbackGain.Store(state.feedbackGain, first);
    delay.Store(state.delay, first);
    store(state.lastOutput + first, lastOutput);
    store(state.highpassS1 + first, s1);
    store(state.highpassS2 + first, s2);
    state.writeIndex[ch] = writeIndex;
    state.parity[ch] = slot;
}

inline void render(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    for (int ch = 0; ch < channelCount; ++ch)
        renderChannel(state, ch, channels[ch], numSamples);
}
