/*
 * Compiles the shared tap kernel in namespace avx2 with VectorTapX86.h's 32-byte register
 * operations, and exposes its render and sinCosEach as plain functions callable outside that
 * namespace.
 */
#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <limits>
#include <type_traits>

namespace avx2
{
// Eight floats or four doubles per register.
constexpr int jointWidth = 8;
// This matches jointWidth, so one channel's lanes alone fill a whole 32-byte register.
constexpr int singleWidth = 8;

#include "VectorTapX86.h"

#include "VectorTapKernel.h"
} // namespace avx2

void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    avx2::render(state, channels, channelCount, numSamples);
}

void sinCosAvx2(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    avx2::sinCosEach(phases, sines, cosines, count, oneChannel);
}
