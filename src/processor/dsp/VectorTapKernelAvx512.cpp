#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <limits>
#include <type_traits>

namespace avx512
{
// Both channels' sixteen lanes fill one register; one channel's eight use half of one.
constexpr int jointWidth = 16;
constexpr int singleWidth = 8;

#include "VectorTapX86.h"

#include "VectorTapKernel.h"
} // namespace avx512

void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples)
{
    avx512::render(state, channels, channelCount, numSamples);
}

void sinCosAvx512(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    avx512::sinCosEach(phases, sines, cosines, count, oneChannel);
}
