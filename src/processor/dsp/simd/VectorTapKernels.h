#pragma once

#include "dsp/simd/VectorTapState.h"

// The entry points of the taps' kernel compiled for each instruction set (VectorTapKernel-inl.h),
// named after the set: the taps, the taps in silence, and the kernel's sine and cosine of count
// phases (a multiple of 8) in the registers it uses for one channel or for both. The table of
// them is VectorKernel.h's.
void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples);
void renderSilencePortable(VectorTapState& state, int channelCount, int numSamples);
void sinCosPortable(const double* phases, double* sines, double* cosines, int count,
                    bool oneChannel);
#if defined(QUILLMERE_X86_KERNELS)
void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderSilenceSse2(VectorTapState& state, int channelCount, int numSamples);
void sinCosSse2(const double* phases, double* sines, double* cosines, int count, bool oneChannel);

void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderSilenceAvx2(VectorTapState& state, int channelCount, int numSamples);
void sinCosAvx2(const double* phases, double* sines, double* cosines, int count, bool oneChannel);

void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples);
void renderSilenceAvx512(VectorTapState& state, int channelCount, int numSamples);
void sinCosAvx512(const double* phases, double* sines, double* cosines, int count, bool oneChannel);
#endif
#if defined(QUILLMERE_NEON_KERNEL)
void renderTapsNeon(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderSilenceNeon(VectorTapState& state, int channelCount, int numSamples);
void sinCosNeon(const double* phases, double* sines, double* cosines, int count, bool oneChannel);
#endif
