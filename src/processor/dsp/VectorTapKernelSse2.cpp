/*
 * Compiles the shared tap kernel in namespace sse2 with VectorTapX86.h's 16-byte operations, and
 * wraps its render and sinCosEach as plain functions callable from outside the namespace.
 */
#include "VectorTapKernels.h"

#include <sleef.h>

#include <cstring>
#include <limits>
#include <type_traits>

namespace sse2
{
// Four floats or two doubles per register.
constexpr int jointWidth = 4;
// At this width VectorTapX86.h's gather reads the four lanes one by one, since SSE2 has no gather
// instruction.
constexpr int singleWidth = 4;

#include "VectorTapX86.h"

#include "VectorTapKernel.h"
} // namespace sse2

void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    sse2::render(state, channels, channelCount, numSamples);
}

void sinCosSse2(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    sse2::sinCosEach(phases, sines, cosines, count, oneChannel);
}
