// The taps' kernel without processor-specific instructions: the path of processors without a
// kernel of their own, and the one whose arithmetic is exactly the reference engine's.
#define QUILLMERE_KERNEL_TARGET portable
#include "dsp/simd/PortableOperations-inl.h"

// The kernel, written against the operations above.
#include "dsp/simd/VectorTapKernel-inl.h"

#include "dsp/simd/VectorTapKernels.h"

void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples)
{
    portable::render(state, channels, channelCount, numSamples);
}

void renderSilencePortable(VectorTapState& state, int channelCount, int numSamples)
{
    portable::renderSilence(state, channelCount, numSamples);
}

void sinCosPortable(const double* phases, double* sines, double* cosines, int count,
                    bool oneChannel)
{
    portable::sinCosEach(phases, sines, cosines, count, oneChannel);
}
