// The kernel's operations on 64-bit ARM, with NEON, which every such processor has: registers of
// 16 bytes, with fused operations and rounding to integers, so the sine and cosine are AVX2's from
// twelfths of a turn; without a gather, so lanes are read one by one. Included once per
// translation unit, with QUILLMERE_KERNEL_TARGET naming the target's namespace, before
// VectorTapKernel-inl.h.
#ifndef QUILLMERE_DSP_SIMD_NEON_OPERATIONS_INL_H
#define QUILLMERE_DSP_SIMD_NEON_OPERATIONS_INL_H

#include "dsp/blocks/DspConstants.h"
#include "dsp/simd/TwelfthTurnSinCos-inl.h"
#include "dsp/simd/VectorLanes-inl.h"

#include <arm_neon.h>

namespace QUILLMERE_KERNEL_TARGET
{
/** Floats per register for both channels' sixteen lanes and for one channel's eight. */
inline constexpr int jointWidth = 4;
inline constexpr int singleWidth = 4;

/** Whether any lane of a comparison result is set. */
template <typename Mask>
inline bool anyTrue(Mask mask)
{
    return vmaxvq_u32((uint32x4_t)mask) != 0;
}

/** v itself: a selection is a bit select here, into which nothing folds. */
template <typename V>
inline V computedHere(V v)
{
    return v;
}

/** base[index[lane]] for every lane. */
template <typename Index>
inline auto gather(const float* base, Index index)
{
    typedef float F __attribute__((vector_size(16)));
    return F{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

/** The floats of v as doubles: lower half and upper half. */
template <typename F, typename D>
inline void widen(F v, D& lower, D& upper)
{
    lower = (D)vcvt_f64_f32(vget_low_f32((float32x4_t)v));
    upper = (D)vcvt_high_f64_f32((float32x4_t)v);
}

/** Two registers of doubles rounded to one of floats, lower half first. */
template <typename F, typename D>
inline F narrow(D lower, D upper)
{
    return (F)vcvt_high_f32_f64(vcvt_f32_f64((float64x2_t)lower), (float64x2_t)upper);
}

/** a * b + c, rounded once. */
template <typename D>
inline D fused(D a, D b, D c)
{
    return (D)vfmaq_f64((float64x2_t)c, (float64x2_t)a, (float64x2_t)b);
}

/** a / b for floats a and b, widened, where reciprocal is 1 / b correctly rounded: AVX2's
    corrected product (X86Operations-inl.h, quotient), which rounds as the division does. */
template <typename D>
inline D quotient(D a, double b, double reciprocal)
{
    const auto q = a * reciprocal;
    return fused(fused(-q, D{} + b, a), D{} + reciprocal, q);
}

/** Every lane rounded to the nearest integer, halfway to even. */
template <typename D>
inline D nearestInteger(D v)
{
    return (D)vrndnq_f64((float64x2_t)v);
}

/** table[k[lane]] for a table of 16 and whole numbers k from 0 to 15. */
template <typename D>
inline D lookUp(const double* table, D k)
{
    const auto index = vcvtq_s64_f64((float64x2_t)k);
    return D{table[vgetq_lane_s64(index, 0)], table[vgetq_lane_s64(index, 1)]};
}

/** The correction of a table value from lookUp(table, k): from the value itself, as on AVX2. */
template <typename D>
inline D lowPart(const double*, D, D value)
{
    return rootThreeLowPart(value);
}

/** Whether every lane lies in [0, 2 pi). */
template <typename D>
inline bool withinTurn(D phase)
{
    return !anyTrue(~((phase >= 0.0) & (phase < dspConstants::twoPi)));
}

/** The sine and cosine of every lane: for phases in [0, 2 pi), which the shifters keep, from
    twelfths of a turn; for any other, the C library's. */
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    if (!withinTurn(phase))
        librarySinCos(phase, sine, cosine);
    else
        twelfthTurnSinCos(phase, sine, cosine);
}
} // namespace QUILLMERE_KERNEL_TARGET

#endif // QUILLMERE_DSP_SIMD_NEON_OPERATIONS_INL_H
