// The sine and cosine of the kernels whose instruction sets have fused operations (AVX2 and
// AVX-512 in X86Operations-inl.h, NEON in NeonOperations-inl.h): from twelfths of a turn, written
// once, so that every such kernel gives the same doubles. Included by those operations headers,
// in the target's namespace (QUILLMERE_KERNEL_TARGET), before they define the operations it
// declares.
#ifndef QUILLMERE_DSP_SIMD_TWELFTH_TURN_SIN_COS_INL_H
#define QUILLMERE_DSP_SIMD_TWELFTH_TURN_SIN_COS_INL_H

#include "dsp/blocks/DspConstants.h"

#include <cmath>

#if !defined(QUILLMERE_KERNEL_TARGET)
#define QUILLMERE_KERNEL_TARGET portable
#endif

namespace QUILLMERE_KERNEL_TARGET
{
// The operations header's, on registers of doubles D: a * b + c rounded once; every lane rounded
// to the nearest integer, halfway to even; table[k[lane]] for a table of 16 and whole numbers k
// from 0 to 15; and the correction of a value from lookUp(table, k), where table holds the
// corrections (from the table again, or from the value: rootThreeLowPart).
template <typename D>
inline D fused(D a, D b, D c);
template <typename D>
inline D nearestInteger(D v);
template <typename D>
inline D lookUp(const double* table, D k);
template <typename D>
inline D lowPart(const double* table, D k, D value);

// The sine and cosine of k pi / 6 for k from 0 to 12, each the sum of a double and a small
// correction (sqrt(3) / 2 is not a double).
constexpr double rootThreeHalves = 0.8660254037844386;
constexpr double rootThreeHalvesLow = 5.0175421109034514e-17;
alignas(64) constexpr double twelfthSine[16] = {
    0.0, 0.5,  rootThreeHalves,  1.0,  rootThreeHalves,  0.5,
    0.0, -0.5, -rootThreeHalves, -1.0, -rootThreeHalves, -0.5,
    0.0};
alignas(64) constexpr double twelfthSineLow[16] = {
    0.0, 0.0, rootThreeHalvesLow,  0.0, rootThreeHalvesLow, 0.0,
    0.0, 0.0, -rootThreeHalvesLow, 0.0, -rootThreeHalvesLow};
alignas(64) constexpr double twelfthCosine[16] = {
    1.0, rootThreeHalves, 0.5, 0.0, -0.5, -rootThreeHalves, -1.0, -rootThreeHalves, -0.5, 0.0,
    0.5, rootThreeHalves, 1.0};
alignas(64) constexpr double twelfthCosineLow[16] = {
    0.0, rootThreeHalvesLow,  0.0, 0.0, 0.0, -rootThreeHalvesLow,
    0.0, -rootThreeHalvesLow, 0.0, 0.0, 0.0, rootThreeHalvesLow};

/** The correction of a value of twelfthSine or twelfthCosine, from the value itself: only
    +-sqrt(3) / 2 has one. */
template <typename D>
inline D rootThreeLowPart(D value)
{
    const auto rootThree = (value == rootThreeHalves) | (value == -rootThreeHalves);
    return rootThree ? (value > 0.0 ? D{} + rootThreeHalvesLow : D{} - rootThreeHalvesLow) : D{};
}

/** The C library's sine and cosine, lane by lane. */
template <typename D>
inline void librarySinCos(D phase, D& sine, D& cosine)
{
    for (int lane = 0; lane < static_cast<int>(sizeof(D) / sizeof(double)); ++lane)
    {
        sine[lane] = std::sin(phase[lane]);
        cosine[lane] = std::cos(phase[lane]);
    }
}

/** The sine and cosine of every lane on AVX2, AVX-512 and NEON: within 1 ulp of the C library's,
    and within 1.4 ulp of the exact values (the C library's are within 0.52; bench: SinCos_*). The
    shifters keep their phases in [0, 2 pi). There, with k pi / 6 the nearest twelfth of a turn, S
    and C its sine and cosine from the table, and r the rest:
        sin(k pi / 6 + r) = S + S (cos r - 1) + C sin r
        cos(k pi / 6 + r) = C + C (cos r - 1) - S sin r
    with two short polynomials, at an eighth of the C library's cost on AVX2 and a sixteenth on
    AVX-512 (quillmere_bench: SinCos_*). pi / 6 comes in three parts, the first two short enough
    that k times them is exact, so r is exact where the result crosses zero. */
template <typename D>
inline void twelfthTurnSinCos(D phase, D& sine, D& cosine)
{
    constexpr double sixthPi = 0.5235987755982983;
    constexpr double sixthPiMiddle = 6.125297264525388e-16;
    constexpr double sixthPiLow = 5.541686956819042e-31;
    const auto k = nearestInteger(phase * (6.0 / dspConstants::pi));
    const auto rest = (phase - k * sixthPi) - k * sixthPiMiddle;
    const auto restLow = -(k * sixthPiLow);
    const auto r = rest + restLow;
    const auto r2 = r * r;

    // sin r - rest and cos r - 1, from polynomials in r^2: Chebyshev fits of degree 4 over
    // |r| <= pi / 12, which tools/sincos/sincos-coefficients makes again and checks. As doubles
    // they are within 1.6e-19 and 8.3e-19 of the functions there, well under a hundredth of an ulp
    // of any result.
    auto sinRest = fused(r2, D{} - 2.5024606236488364e-08, D{} + 2.755730273330738e-06);
    sinRest = fused(r2, sinRest, D{} - 0.00019841269837233527);
    sinRest = fused(r2, sinRest, D{} + 0.008333333333332988);
    sinRest = fused(r2, sinRest, D{} - 0.16666666666666666);
    sinRest = (r2 * sinRest) * r + restLow;
    auto cosRest = fused(r2, D{} - 2.752156934712632e-07, D{} + 2.480156586601175e-05);
    cosRest = fused(r2, cosRest, D{} - 0.0013888888883642307);
    cosRest = fused(r2, cosRest, D{} + 0.041666666666662175);
    cosRest = fused(r2, cosRest, D{} - 0.5);
    cosRest = r2 * cosRest;

    const auto tableSine = lookUp(twelfthSine, k);
    const auto tableCosine = lookUp(twelfthCosine, k);
    sine =
        tableSine + fused(tableCosine, rest,
                          fused(tableCosine, sinRest,
                                fused(tableSine, cosRest, lowPart(twelfthSineLow, k, tableSine))));
    cosine = tableCosine +
             fused(-tableSine, rest,
                   fused(-tableSine, sinRest,
                         fused(tableCosine, cosRest, lowPart(twelfthCosineLow, k, tableCosine))));
}
} // namespace QUILLMERE_KERNEL_TARGET

#endif // QUILLMERE_DSP_SIMD_TWELFTH_TURN_SIN_COS_INL_H
