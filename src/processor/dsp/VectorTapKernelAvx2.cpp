#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace avx2
{
// Eight floats or four doubles per register.
constexpr int jointWidth = 8;
constexpr int singleWidth = 8;

template <typename M>
inline bool anyTrue(M mask)
{
    return _mm256_testz_si256((__m256i)mask, (__m256i)mask) == 0;
}

template <typename I>
inline auto gather(const float* base, I index)
{
    typedef float F __attribute__((vector_size(sizeof(I))));
    const auto all = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    return (F)_mm256_mask_i32gather_ps(_mm256_setzero_ps(), base, (__m256i)index, all, 4);
}

// SLEEF's 1-ulp sine and cosine.
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    const auto r = Sleef_sincosd4_u10avx2((__m256d)phase);
    sine = (D)r.x;
    cosine = (D)r.y;
}

#include "VectorTapKernel.h"
} // namespace avx2

void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    avx2::render(state, channels, channelCount, numSamples);
}
