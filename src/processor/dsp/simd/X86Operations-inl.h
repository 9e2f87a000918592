// The kernel's operations on x86, for the instruction set the including file is compiled for:
// registers of 64 bytes with AVX-512, of 32 with AVX2, of 16 with SSE2. A size is only
// instantiated where its instruction set is on. Included once per translation unit, with
// QUILLMERE_KERNEL_TARGET naming the target's namespace, before VectorTapKernel-inl.h.
#ifndef QUILLMERE_DSP_SIMD_X86_OPERATIONS_INL_H
#define QUILLMERE_DSP_SIMD_X86_OPERATIONS_INL_H

#include "dsp/blocks/DspConstants.h"
#include "dsp/simd/TwelfthTurnSinCos-inl.h"
#include "dsp/simd/VectorLanes-inl.h"

#include <immintrin.h>

namespace QUILLMERE_KERNEL_TARGET
{
/** Floats per register for both channels' sixteen lanes and for one channel's eight: on
    AVX-512 both channels fill one register and one channel's eight use half of one. */
#if defined(__AVX512F__)
inline constexpr int jointWidth = 16;
inline constexpr int singleWidth = 8;
#elif defined(__AVX2__)
inline constexpr int jointWidth = 8;
inline constexpr int singleWidth = 8;
#else
inline constexpr int jointWidth = 4;
inline constexpr int singleWidth = 4;
#endif

/** Whether any lane of a comparison result is set. */
template <typename Mask>
inline bool anyTrue(Mask mask)
{
    if constexpr (sizeof(Mask) == 64)
        return _mm512_test_epi64_mask((__m512i)mask, (__m512i)mask) != 0;
    else if constexpr (sizeof(Mask) == 32)
        return _mm256_testz_si256((__m256i)mask, (__m256i)mask) == 0;
    else
        return _mm_movemask_epi8((__m128i)mask) != 0;
}

/** v, computed where it stands: the compiler may not fold it into a later selection (as a masked
    operation, which would wait for the comparison before it starts). */
template <typename V>
inline V computedHere(V v)
{
    asm("" : "+x"(v));
    return v;
}

/** base[index[lane]] for every lane. */
template <typename Index>
inline auto gather(const float* base, Index index)
{
    typedef float F __attribute__((vector_size(sizeof(Index))));
    if constexpr (sizeof(Index) == 64)
        return (F)_mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xffff, (__m512i)index, base, 4);
    else if constexpr (sizeof(Index) == 32)
        return (F)_mm256_mask_i32gather_ps(_mm256_setzero_ps(), base, (__m256i)index,
                                           _mm256_castsi256_ps(_mm256_set1_epi32(-1)), 4);
    else // SSE2 has no gather: the lanes are read one by one.
        return F{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

/** The floats of v as doubles: lower half and upper half. */
template <typename F, typename D>
inline void widen(F v, D& lower, D& upper)
{
    if constexpr (sizeof(F) == 64)
    {
        // The masked forms: GCC's plain ones leave lanes undefined, which its warnings flag.
        lower = (D)_mm512_maskz_cvtps_pd(0xff, _mm512_extractf32x8_ps((__m512)v, 0));
        upper = (D)_mm512_maskz_cvtps_pd(0xff, _mm512_extractf32x8_ps((__m512)v, 1));
    }
    else if constexpr (sizeof(F) == 32)
    {
        lower = (D)_mm256_cvtps_pd(_mm256_castps256_ps128((__m256)v));
        upper = (D)_mm256_cvtps_pd(_mm256_extractf128_ps((__m256)v, 1));
    }
    else
    {
        lower = (D)_mm_cvtps_pd((__m128)v);
        upper = (D)_mm_cvtps_pd(_mm_movehl_ps((__m128)v, (__m128)v));
    }
}

/** Two registers of doubles rounded to one of floats, lower half first. */
template <typename F, typename D>
inline F narrow(D lower, D upper)
{
    if constexpr (sizeof(F) == 64)
    {
        typedef float Half __attribute__((vector_size(32)));
        const auto low = (Half)_mm512_maskz_cvtpd_ps(0xff, (__m512d)lower);
        const auto high = (Half)_mm512_maskz_cvtpd_ps(0xff, (__m512d)upper);
        return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                       15);
    }
    else if constexpr (sizeof(F) == 32)
        return (F)_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps((__m256d)lower)),
                                       _mm256_cvtpd_ps((__m256d)upper), 1);
    else
        return (F)_mm_movelh_ps(_mm_cvtpd_ps((__m128d)lower), _mm_cvtpd_ps((__m128d)upper));
}

/** a * b + c, rounded once. */
template <typename D>
inline D fused(D a, D b, D c)
{
    if constexpr (sizeof(D) == 64)
        return (D)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c);
    else
        return (D)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c);
}

/** a / b, as the division rounds it, where a and b are floats widened (24 significant bits) and
    reciprocal is 1 / b correctly rounded: q = a * reciprocal, then q + (a - q b) * reciprocal
    with fused operations. For such operands a - q b is exact, the corrected value lies within
    2^-103 of a / b (relatively), and a / b lies at least 2^-78 from any halfway point between
    doubles, so the rounding is the same. A non-finite a gives NaN where the division may give an
    infinity; the callers flush both to 0. SSE2, without fused operations, divides. */
template <typename D>
inline D quotient(D a, double b, double reciprocal)
{
    if constexpr (sizeof(D) == 16)
        return a / b;
    else
    {
        const auto q = a * reciprocal;
        return fused(fused(-q, D{} + b, a), D{} + reciprocal, q);
    }
}

/** Every lane rounded to the nearest integer. */
template <typename D>
inline D nearestInteger(D v)
{
    if constexpr (sizeof(D) == 64)
        return (D)_mm512_maskz_roundscale_pd(0xff, (__m512d)v,
                                             _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    else
        return (D)_mm256_round_pd((__m256d)v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

/** table[k[lane]] for a table of 16 and whole numbers k from 0 to 15. */
template <typename D>
inline D lookUp(const double* table, D k)
{
    if constexpr (sizeof(D) == 64)
    {
        // Adding 2^52 puts k in the low bits, which are all the permutation reads.
        const auto index = _mm512_castpd_si512((__m512d)(k + 4503599627370496.0));
        return (D)_mm512_permutex2var_pd(_mm512_load_pd(table), index, _mm512_load_pd(table + 8));
    }
    else // The masked form: GCC's plain one leaves its source undefined, which its warnings flag.
        return (D)_mm256_mask_i32gather_pd(_mm256_setzero_pd(), table,
                                           _mm256_cvtpd_epi32((__m256d)k),
                                           _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
}

/** The correction of a table value from lookUp(table, k): from the table on AVX-512, whose
    permutation is one instruction, and on AVX2 from the value itself, which is cheaper than a
    gather. */
template <typename D>
inline D lowPart(const double* table, D k, D value)
{
    if constexpr (sizeof(D) == 64)
        return lookUp(table, k);
    else
        return rootThreeLowPart(value);
}

// sin r = r + r^3 P(r^2) and cos r = 1 - r^2 / 2 + r^4 Q(r^2) on |r| <= pi / 4: Chebyshev fits in
// r^2, highest power first, which tools/sincos/sincos-coefficients makes again and checks. As
// doubles they are within 4.5e-18 (r^3 P) and 9e-19 (r^4 Q) of the functions there, under a
// twentieth of an ulp of any result. Each is stored twice, a register's worth, for the reason of
// opaque().
alignas(16) constexpr double quarterSine[7][2] = {
    {-7.586697117706918e-13, -7.586697117706918e-13},
    {1.6058531618986147e-10, 1.6058531618986147e-10},
    {-2.5052106232447578e-08, -2.5052106232447578e-08},
    {2.7557319219339167e-06, 2.7557319219339167e-06},
    {-0.00019841269841265065, -0.00019841269841265065},
    {0.008333333333333331, 0.008333333333333331},
    {-0.16666666666666666, -0.16666666666666666}};
alignas(16) constexpr double quarterCosine[6][2] = {
    {-1.1382632425521717e-11, -1.1382632425521717e-11},
    {2.08761462684032e-09, 2.08761462684032e-09},
    {-2.7557317271729793e-07, -2.7557317271729793e-07},
    {2.480158729876569e-05, 2.480158729876569e-05},
    {-0.0013888888888887398, -0.0013888888888887398},
    {0.041666666666666664, 0.041666666666666664}};

/** table, hidden from constant folding: loads from it stay operands of the arithmetic. Folded,
    GCC makes each pair again from one double with a load and a shuffle, a sixth of the SSE2 sine
    and cosine's instructions. */
inline const double (*opaque(const double (*table)[2]))[2]
{
    asm("" : "+r"(table));
    return table;
}

/** The sine and cosine of every lane on SSE2, which has neither fused operations nor a gather nor
    a rounding instruction: from the nearest quarter turn k pi / 2, with r the rest (|r| <= pi / 4)
    carried as a sum of two doubles, the two polynomials above, and the quarter's swap and signs,
    all selections without a table. Within 1 ulp of the C library's, and within 0.81 ulp of the
    exact values over 20 million phases (bench: SinCos_Kernel/sse2). pi / 2 comes in three parts,
    the first two with three bits to spare, so that k times them is exact (k <= 4). */
template <typename D>
inline void quarterTurnSinCos(D phase, D& sine, D& cosine)
{
    typedef unsigned long long Words __attribute__((vector_size(16)));
    constexpr double halfPi = 1.5707963267948966;
    constexpr double halfPiMiddle = 6.123233995736767e-17;
    constexpr double halfPiLow = -1.382333654893748e-32;
    // Adding 1.5 * 2^52 rounds to a whole number, which then stands in the low bits.
    constexpr double roundingShift = 6755399441055744.0;
    const auto shifted = phase * (2.0 / dspConstants::pi) + roundingShift;
    const auto k = shifted - roundingShift;
    const auto quarter = (Words)shifted;

    // r + rLow = phase - k pi / 2: the first difference is exact (k pi / 2 lies within a factor
    // of two of the phase, or k is 0), the second is summed with its rounding error kept.
    const auto a = phase - k * halfPi;
    const auto b = -(k * halfPiMiddle);
    const auto r = a + b;
    const auto bPart = r - a;
    const auto rLow = ((a - (r - bPart)) + (b - bPart)) - k * halfPiLow;
    const auto r2 = r * r;

    const auto* sineTable = opaque(quarterSine);
    auto p = load<D>(sineTable[0]);
    for (int i = 1; i < 7; ++i)
        p = p * r2 + load<D>(sineTable[i]);
    // sin(r + rLow) = sin r + rLow cos r, and cos r is 1 - r^2 / 2 closely enough for so small a
    // part.
    const auto half = 0.5 * r2;
    const auto s = r + ((r2 * r) * p + rLow * (1.0 - half));
    const auto* cosineTable = opaque(quarterCosine);
    auto q = load<D>(cosineTable[0]);
    for (int i = 1; i < 6; ++i)
        q = q * r2 + load<D>(cosineTable[i]);
    // 1 - r^2 / 2 rounded, and what the rounding lost added back with the rest.
    const auto w = 1.0 - half;
    const auto c = w + (((1.0 - w) - half) + ((r2 * r2) * q - r * rLow));

    // Quarter k mod 4: sin is s, c, -s, -c and cos is c, -s, -c, s.
    // Masks made by shifts and a negation: SSE2 cannot compare 64-bit lanes.
    const auto odd = -(quarter & 1);
    const auto swapped = ((Words)s ^ (Words)c) & odd;
    sine = (D)(((Words)s ^ swapped) ^ ((quarter & 2) << 62));
    cosine = (D)(((Words)c ^ swapped) ^ (((quarter + 1) & 2) << 62));
}

/** Whether every lane lies in [0, 2 pi). */
template <typename D>
inline bool withinTurn(D phase)
{
    constexpr double twoPi = dspConstants::twoPi;
    if constexpr (sizeof(D) == 16) // GCC makes the generic form's 64-bit masks lane by lane.
        return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd((__m128d)phase, _mm_setzero_pd()),
                                          _mm_cmplt_pd((__m128d)phase, _mm_set1_pd(twoPi)))) == 3;
    else
        return !anyTrue(~((phase >= 0.0) & (phase < twoPi)));
}

/** The sine and cosine of every lane: for phases in [0, 2 pi), which the shifters keep, our own
    (with fused operations from twelfths of a turn, without them from quarters); for any other,
    the C library's. */
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    if (!withinTurn(phase))
        librarySinCos(phase, sine, cosine);
    else if constexpr (sizeof(D) == 16)
        quarterTurnSinCos(phase, sine, cosine);
    else
        twelfthTurnSinCos(phase, sine, cosine);
}
} // namespace QUILLMERE_KERNEL_TARGET

#endif // QUILLMERE_DSP_SIMD_X86_OPERATIONS_INL_H
