// The taps' kernel for SSE2, which every x86-64 processor has: its own gather, widening and
// narrowing.
#define QUILLMERE_KERNEL_TARGET sse2
#include "dsp/simd/X86Operations-inl.h"

// The kernel, written against the operations above.
#include "dsp/simd/VectorTapKernel-inl.h"

#include "dsp/simd/VectorTapKernels.h"

void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    sse2::render(state, channels, channelCount, numSamples);
}

void renderSilenceSse2(VectorTapState& state, int channelCount, int numSamples)
{
    sse2::renderSilence(state, channelCount, numSamples);
}

void sinCosSse2(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    sse2::sinCosEach(phases, sines, cosines, count, oneChannel);
}
