// The engine's per-sample formulas and their constants, each written once over its sample type:
// a float or a double in the building blocks, a register of lanes (GCC's vector types) in the
// vector kernel. Conditions are selections (select, or ?: where a condition is common), which mean
// the same for a bool and for a mask of lanes, and the results are the same bit for bit either
// way.
//
// The vector forms of anyTrue and computedHere are the kernel's operations (X86Operations-inl.h,
// NeonOperations-inl.h, PortableOperations-inl.h), which a kernel includes before this header; the
// scalar forms are here. In a kernel's translation unit everything here lands in the kernel's
// namespace (QUILLMERE_KERNEL_TARGET), so that no code compiled for one instruction set is shared
// with another; elsewhere in namespace sampleFormulas.
#ifndef QUILLMERE_DSP_BLOCKS_SAMPLE_FORMULAS_H
#define QUILLMERE_DSP_BLOCKS_SAMPLE_FORMULAS_H

#include "dsp/blocks/DspConstants.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(QUILLMERE_KERNEL_TARGET)
namespace QUILLMERE_KERNEL_TARGET
#else
namespace sampleFormulas
#endif
{
/** The element type of a register of lanes, or the sample type itself. */
template <typename V, typename = void>
struct ElementOf
{
    using type = V;
};
template <typename V>
struct ElementOf<V, std::void_t<decltype(std::declval<V>()[0])>>
{
    using type = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<V>()[0])>>;
};
template <typename V>
using Element = typename ElementOf<V>::type;

/** The smallest and largest finite normal magnitudes of V's elements, as a V. */
template <typename V>
inline V smallestNormal()
{
    return V{} + std::numeric_limits<Element<V>>::min();
}
template <typename V>
inline V largestFinite()
{
    return V{} + std::numeric_limits<Element<V>>::max();
}

inline bool anyTrue(bool condition)
{
    return condition;
}

inline double computedHere(double v)
{
    return v;
}

inline float absolute(float v)
{
    return std::fabs(v);
}

inline double absolute(double v)
{
    return std::fabs(v);
}

/** Every lane with its sign bit cleared. */
template <typename V>
inline V absolute(V v)
{
    using Bits = decltype(v < v);
    using Word = std::remove_reference_t<decltype(Bits{}[0])>;
    return (V)((Bits)v & std::numeric_limits<Word>::max());
}

inline float withSignOf(float magnitude, float sign)
{
    return std::copysign(magnitude, sign);
}

/** Every lane of magnitude (not negative) with the sign of sign's lane. */
template <typename V>
inline V withSignOf(V magnitude, V sign)
{
    using Bits = decltype(magnitude < magnitude);
    using Word = std::remove_reference_t<decltype(Bits{}[0])>;
    return (V)(((Bits)magnitude & std::numeric_limits<Word>::max()) |
               ((Bits)sign & std::numeric_limits<Word>::min()));
}

/** Whether both conditions hold, lane by lane for masks of lanes. */
inline bool bothHold(bool a, bool b)
{
    return a && b;
}

template <typename Mask>
inline Mask bothHold(Mask a, Mask b)
{
    return a & b;
}

/** a where the condition holds, otherwise b, lane by lane for a mask of lanes. */
template <typename Mask, typename V, typename = std::enable_if_t<!std::is_arithmetic_v<Mask>>>
inline V select(Mask condition, V a, V b)
{
    return condition ? a : b;
}

/** a where the condition holds, otherwise b, for a single sample: a branch, which the processor
    predicts, since every condition the formulas select on holds almost always or almost never. A
    conditional move, which the compiler would otherwise make of it, puts the choice on the chain
    from sample to sample. */
template <typename V>
inline V select(bool condition, V a, V b)
{
    if (condition)
    {
        // An empty statement the compiler must keep, so that it keeps the branch as well.
        asm volatile("");
        return a;
    }
    return b;
}

/** v where it is a finite normal number, otherwise 0 (NaN, infinities and subnormals). */
template <typename V>
inline V flushedToZero(V v)
{
    const auto magnitude = absolute(v);
    return select(bothHold(magnitude >= smallestNormal<V>(), magnitude <= largestFinite<V>()), v,
                  V{});
}

/** One step of a one-pole glide from current toward target: (target - current) k + current,
    where a step that would leave a subnormal gives 0, a step that makes no progress at this
    precision snaps to the target, and an arrived glide stays. */
template <typename V>
inline V glideStep(V current, V target, V coefficient)
{
    auto v = (target - current) * coefficient + current;
    v = select(bothHold(v != 0, absolute(v) < smallestNormal<V>()), V{}, v);
    v = select(v == current, target, v);
    return select(current == target, current, v);
}

/** The second-order all-pass in z^-2: a (x[n] + y[n-2]) - x[n-2]. */
template <typename V>
inline V allpassStep(float coefficient, V x, V olderOutput, V olderInput)
{
    return coefficient * (x + olderOutput) - olderInput;
}

/** The phase advanced by the increment and wrapped into [0, 2 pi), once either way. The phases'
    sample-by-sample chain is what silence costs: lanes compute both wrapped values beside the
    comparisons, so that a step waits for one addition and one selection; a single phase branches,
    so that it waits for the addition alone. */
template <typename V>
inline V wrappedPhase(V phase, V increment)
{
    const auto p = phase + increment;
    return select(p >= dspConstants::twoPi, computedHere(p - dspConstants::twoPi),
                  select(p < 0.0, computedHere(p + dspConstants::twoPi), p));
}

/** FrequencyShift's phase step: wrappedPhase, then flushedToZero. */
template <typename V>
inline V advancedPhase(V phase, V increment)
{
    return flushedToZero(wrappedPhase(phase, increment));
}

/** The single-sideband shifter's output from the splitter's pair and the phase's sine and cosine,
    in double. */
template <typename D>
inline D shiftedSample(D inPhase, D quadrature, D sine, D cosine)
{
    return inPhase * cosine - quadrature * sine;
}

/** One step of the feedback high-pass (FeedbackHighpass) on x, in double, with g its gain and
    g^2 + 1 + g its denominator: returns the high-pass output and moves both integrators; a
    non-finite state clears both. */
template <typename D>
inline D highpassStep(D x, D& s1, D& s2, double gain, double denominator)
{
    const auto hp = (x - (gain + 1.0) * s1 - s2) / denominator;
    const auto bp = gain * hp + s1;
    s1 = s1 + 2.0 * gain * hp;
    s2 = s2 + 2.0 * gain * bp;
    const auto finite =
        bothHold(absolute(s1) <= largestFinite<D>(), absolute(s2) <= largestFinite<D>());
    s1 = select(finite, s1, D{});
    s2 = select(finite, s2, D{});
    return hp;
}

/** The soft clipper of the fed-back signal, in float: the identity up to 0.95, then
    0.95 + d / ((20 d)^2 + 1) with d = |x| - 0.95 up to |x| = 1 (0.97499996 there), and 0.975
    beyond. Continuous and odd. Below the knee (in every lane) it gives x itself. */
template <typename F>
inline F softClip(F x)
{
    using namespace dspConstants;
    const auto magnitude = absolute(x);
    if (!anyTrue(magnitude > clipKnee))
        return x;
    const auto d = magnitude - clipKnee;
    const auto s = clipCurve * d;
    const auto soft = d / (s * s + 1.0f) + clipKnee;
    return withSignOf(
        select(magnitude > 1.0f, F{} + clipCeiling, select(magnitude > clipKnee, soft, magnitude)),
        x);
}

/** Where a line of length samples, written last at writeIndex, is read delay samples back: in
    [0, length) for delays from 0 to length - 1. */
template <typename F>
inline F readPosition(float writeIndex, F delay, float length)
{
    auto p = writeIndex - delay;
    p = p < 0.0f ? p + length : p;
    return p >= length ? p - length : p;
}

/** Linear interpolation between two neighbouring samples at fraction (0 at below). */
template <typename F>
inline F interpolated(F below, F above, F fraction)
{
    return (above - below) * fraction + below;
}
} // namespace

#endif // QUILLMERE_DSP_BLOCKS_SAMPLE_FORMULAS_H
