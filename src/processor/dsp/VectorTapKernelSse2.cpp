#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace sse2
{
// Four floats or two doubles per register.
constexpr int jointWidth = 4;
constexpr int singleWidth = 4;

template <typename M>
inline bool anyTrue(M mask)
{
    return _mm_movemask_epi8((__m128i)mask) != 0;
}

// SSE2 has no gather: the lanes are read one by one.
template <typename I>
inline auto gather(const float* base, I index)
{
    typedef float F __attribute__((vector_size(sizeof(I))));
    return F{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

// SLEEF's 1-ulp sine and cosine.
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    const auto r = Sleef_sincosd2_u10sse2((__m128d)phase);
    sine = (D)r.x;
    cosine = (D)r.y;
}

#include "VectorTapKernel.h"
} // namespace sse2

void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    sse2::render(state, channels, channelCount, numSamples);
}
