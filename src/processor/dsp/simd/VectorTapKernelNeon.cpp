// The taps' kernel for NEON, which every 64-bit ARM processor has: its own gather, widening and
// narrowing, and a sine and cosine of its own.
#define QUILLMERE_KERNEL_TARGET neon
#include "dsp/simd/NeonOperations-inl.h"

// The kernel, written against the operations above.
#include "dsp/simd/VectorTapKernel-inl.h"

#include "dsp/simd/VectorTapKernels.h"

void renderTapsNeon(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    neon::render(state, channels, channelCount, numSamples);
}

void renderSilenceNeon(VectorTapState& state, int channelCount, int numSamples)
{
    neon::renderSilence(state, channelCount, numSamples);
}

void sinCosNeon(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    neon::sinCosEach(phases, sines, cosines, count, oneChannel);
}
