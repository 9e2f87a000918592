// The taps' kernel for AVX-512, compiled with that instruction set on
// (src/processor/dsp/CMakeLists.txt).
#define QUILLMERE_KERNEL_TARGET avx512
#include "dsp/simd/X86Operations-inl.h"

// The kernel, written against the operations above.
#include "dsp/simd/VectorTapKernel-inl.h"

#include "dsp/simd/VectorTapKernels.h"

void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples)
{
    avx512::render(state, channels, channelCount, numSamples);
}

void renderSilenceAvx512(VectorTapState& state, int channelCount, int numSamples)
{
    avx512::renderSilence(state, channelCount, numSamples);
}

void sinCosAvx512(const double* phases, double* sines, double* cosines, int count, bool oneChannel)
{
    avx512::sinCosEach(phases, sines, cosines, count, oneChannel);
}
