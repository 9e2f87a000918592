#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <type_traits>

namespace sse2
{
// SLEEF's 1-ulp sine and cosine without fused multiply-add, as on the AVX2 and AVX-512 paths.
inline void sinCos8(const double* phase, double* sine, double* cosine)
{
    for (int i = 0; i < 8; i += 2)
    {
        const auto r = Sleef_sincosd2_u10sse2(_mm_loadu_pd(phase + i));
        _mm_storeu_pd(sine + i, r.x);
        _mm_storeu_pd(cosine + i, r.y);
    }
}

#include "VectorTapKernel.h"
} // namespace sse2

void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    sse2::render(state, channels, channelCount, numSamples);
}
