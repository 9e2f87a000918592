#pragma once

#include "dsp/simd/VectorTapState.h"

// The taps' kernel compiled for each instruction set (VectorTapKernel-inl.h).
void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples);
void renderSilencePortable(VectorTapState& state, int channelCount, int numSamples);
#if defined(QUILLMERE_X86_KERNELS)
void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples);
void renderSilenceSse2(VectorTapState& state, int channelCount, int numSamples);
void renderSilenceAvx2(VectorTapState& state, int channelCount, int numSamples);
void renderSilenceAvx512(VectorTapState& state, int channelCount, int numSamples);

// The kernels' sine and cosine of count phases (a multiple of 8), in the registers the kernel uses
// for one channel or for both: for tests.
void sinCosSse2(const double* phases, double* sines, double* cosines, int count, bool oneChannel);
void sinCosAvx2(const double* phases, double* sines, double* cosines, int count, bool oneChannel);
void sinCosAvx512(const double* phases, double* sines, double* cosines, int count, bool oneChannel);
#endif
