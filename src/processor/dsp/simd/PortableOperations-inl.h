// The kernel's operations without processor-specific instructions: registers of 16 bytes, which
// every vector instruction set has (where there is none, the compiler runs each lane on its
// own), and the C library's sine and cosine, so that this target's arithmetic is exactly the
// reference engine's. Included once per translation unit, before VectorTapKernel-inl.h.
#ifndef QUILLMERE_DSP_SIMD_PORTABLE_OPERATIONS_INL_H
#define QUILLMERE_DSP_SIMD_PORTABLE_OPERATIONS_INL_H

#include "dsp/simd/VectorLanes-inl.h"

#include <cmath>
#include <cstring>

namespace QUILLMERE_KERNEL_TARGET
{
/** Floats per register for both channels' sixteen lanes and for one channel's eight. */
inline constexpr int jointWidth = 4;
inline constexpr int singleWidth = 4;

typedef float Float4 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef double Double2 __attribute__((vector_size(16)));

/** Whether any lane of a comparison result is set. */
template <typename Mask>
inline bool anyTrue(Mask mask)
{
    unsigned long long words[2];
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}

/** v itself: there is no instruction set whose folding to prevent. */
template <typename V>
inline V computedHere(V v)
{
    return v;
}

/** base[index[lane]] for every lane. */
template <typename Index>
inline Float4 gather(const float* base, Index index)
{
    return Float4{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

/** The floats of v as doubles: lower half and upper half. */
template <typename F, typename D>
inline void widen(F v, D& lower, D& upper)
{
    lower = __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), Double2);
    upper = __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), Double2);
}

/** Two registers of doubles rounded to one of floats, lower half first. */
template <typename F, typename D>
inline F narrow(D lower, D upper)
{
    return __builtin_shufflevector(__builtin_convertvector(lower, Float2),
                                   __builtin_convertvector(upper, Float2), 0, 1, 2, 3);
}

/** The sine and cosine of every lane: the C library's. */
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    sine = D{std::sin(phase[0]), std::sin(phase[1])};
    cosine = D{std::cos(phase[0]), std::cos(phase[1])};
}

/** a / b for floats a and b, widened. */
template <typename D>
inline D quotient(D a, double b, double)
{
    return a / b;
}
} // namespace QUILLMERE_KERNEL_TARGET

#endif // QUILLMERE_DSP_SIMD_PORTABLE_OPERATIONS_INL_H
