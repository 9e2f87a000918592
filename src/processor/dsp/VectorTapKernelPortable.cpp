#include "VectorTapKernels.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace portable
{
// Registers of 16 bytes, which every vector instruction set has; where there is none, the
// compiler runs each lane on its own.
constexpr int jointWidth = 4;
constexpr int singleWidth = 4;

typedef float Float4 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef double Double2 __attribute__((vector_size(16)));

template <typename M>
inline bool anyTrue(M mask)
{
    unsigned long long words[2];
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}

template <typename I>
inline Float4 gather(const float* base, I index)
{
    return Float4{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

template <typename F, typename D>
inline void widen(F v, D& lower, D& upper)
{
    lower = __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), Double2);
    upper = __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), Double2);
}

template <typename F, typename D>
inline F narrow(D lower, D upper)
{
    return __builtin_shufflevector(__builtin_convertvector(lower, Float2),
                                   __builtin_convertvector(upper, Float2), 0, 1, 2, 3);
}

// The C library's own sine and cosine: this path is the reference's arithmetic exactly.
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    sine = D{std::sin(phase[0]), std::sin(phase[1])};
    cosine = D{std::cos(phase[0]), std::cos(phase[1])};
}

template <typename D>
inline D quotient(D a, double b, double)
{
    return a / b;
}

#include "VectorTapKernel.h"
} // namespace portable

void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples)
{
    portable::render(state, channels, channelCount, numSamples);
}
