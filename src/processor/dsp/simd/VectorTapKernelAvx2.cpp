// The taps' kernel for AVX2, compiled with that instruction set on
// (src/processor/dsp/CMakeLists.txt).
#define QUILLMERE_KERNEL_TARGET avx2
#include "dsp/simd/X86Operations-inl.h"

// The kernel, written against the operations above.
#include "dsp/simd/VectorTapKernel-inl.h"

#include "dsp/simd/VectorTapKernels.h"

void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount, int numSamples)
{
    avx2::render(state, channels, channelCount, numSamples);
}

void renderSilenceAvx2(VectorTapState& state, int channelCount, int numSamples)
{
    avx2::renderSilence(state, channelCount, numSamples);
}

void sinCosAvx2(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    avx2::sinCosEach(phases, sines, cosines, count, oneChannel);
}
