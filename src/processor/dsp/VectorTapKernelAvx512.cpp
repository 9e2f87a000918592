#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <type_traits>

namespace avx512
{
// SLEEF's version without fused multiply-add, which would round differently from the others.
inline void sinCos8(const double* phase, double* sine, double* cosine)
{
    const auto r = Sleef_sincosd8_u10avx512fnofma(_mm512_loadu_pd(phase));
    _mm512_storeu_pd(sine, r.x);
    _mm512_storeu_pd(cosine, r.y);
}

#include "VectorTapKernel.h"
} // namespace avx512

void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples)
{
    avx512::render(state, channels, channelCount, numSamples);
}
