#include "VectorTapKernels.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace portable
{
// Registers of 16 bytes, which every vector instruction set has; where there is none, the
// compiler runs each lane on its own.
constexpr int jointWidth = 4;
constexpr int singleWidth = 4;

template <typename M>
inline bool anyTrue(M mask)
{
    unsigned long long words[sizeof(M) / sizeof(unsigned long long)];
    std::memcpy(words, &mask, sizeof(M));
    return (words[0] | words[1]) != 0;
}

template <typename I>
inline auto gather(const float* base, I index)
{
    typedef float F __attribute__((vector_size(sizeof(I))));
    return F{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

// The C library's own sine and cosine: this path is the reference's arithmetic exactly.
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    sine = D{std::sin(phase[0]), std::sin(phase[1])};
    cosine = D{std::cos(phase[0]), std::cos(phase[1])};
}

#include "VectorTapKernel.h"
} // namespace portable

void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples)
{
    portable::render(state, channels, channelCount, numSamples);
}
