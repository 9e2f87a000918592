/*
 * Declares each instruction set's render entry point over a shared VectorTapState and channelCount
 * channels of numSamples samples. The portable one is always declared, while the three x86 ones
 * exist only when QUILLMERE_X86_KERNELS is defined.
 */
#pragma once

#include "VectorTapState.h"

// The taps' kernel compiled for each instruction set (VectorTapKernel.h).
void renderTapsPortable(VectorTapState& state, float* const* channels, int channelCount,
                        int numSamples);
#if defined(QUILLMERE_X86_KERNELS)
void renderTapsSse2(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderTapsAvx2(VectorTapState& state, float* const* channels, int channelCount,
                    int numSamples);
void renderTapsAvx512(VectorTapState& state, float* const* channels, int channelCount,
                      int numSamples);
#endif
