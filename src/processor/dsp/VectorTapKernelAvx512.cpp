#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace avx512
{
// Both channels' sixteen lanes fill one register; one channel's eight use half of one.
constexpr int jointWidth = 16;
constexpr int singleWidth = 8;

template <typename M>
inline bool anyTrue(M mask)
{
    if constexpr (sizeof(M) == 64)
        return _mm512_test_epi64_mask((__m512i)mask, (__m512i)mask) != 0;
    else
        return _mm256_testz_si256((__m256i)mask, (__m256i)mask) == 0;
}

template <typename I>
inline auto gather(const float* base, I index)
{
    typedef float F __attribute__((vector_size(sizeof(I))));
    if constexpr (sizeof(I) == 64)
        return (F)_mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xffff, (__m512i)index, base, 4);
    else
        return (F)_mm256_i32gather_ps(base, (__m256i)index, 4);
}

// SLEEF's 1-ulp sine and cosine.
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    if constexpr (sizeof(D) == 64)
    {
        const auto r = Sleef_sincosd8_u10avx512f((__m512d)phase);
        sine = (D)r.x;
        cosine = (D)r.y;
    }
    else
    {
        const auto r = Sleef_sincosd4_u10avx2((__m256d)phase);
        sine = (D)r.x;
        cosine = (D)r.y;
    }
}

#include "VectorTapKernel.h"
} // namespace avx512

void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples)
{
    avx512::render(state, channels, channelCount, numSamples);
}
