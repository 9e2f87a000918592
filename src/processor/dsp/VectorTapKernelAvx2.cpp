#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <type_traits>

namespace avx2
{
// SLEEF's AVX version: the AVX2 one fuses multiply-adds and would round differently.
inline void sinCos8(const double* phase, double* sine, double* cosine)
{
    for (int i = 0; i < 8; i += 4)
    {
        const auto r = Sleef_sincosd4_u10avx(_mm256_loadu_pd(phase + i));
        _mm256_storeu_pd(sine + i, r.x);
        _mm256_storeu_pd(cosine + i, r.y);
    }
}

#include "VectorTapKernel.h"
} // namespace avx2

void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    avx2::render(state, channels, channelCount, numSamples);
}
