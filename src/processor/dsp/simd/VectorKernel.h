#pragma once

#include "dsp/engine/EnginePathValues.h"
#include "dsp/simd/VectorTapKernels.h"
#include "dsp/simd/VectorTapState.h"

/** The sine and cosine of count phases (a multiple of 8) in the registers a kernel uses for one
    channel or for both: for tests and benchmarks. */
using VectorSinCos = void (*)(const double* phases, double* sines, double* cosines, int count,
                              bool oneChannel);

/** One instruction set's kernel (VectorTapKernel-inl.h compiled for it): its entry points, and
    whether this processor and operating system run it. */
struct VectorKernel
{
    EnginePath path;
    /** A short lower-case name ("avx2"), as nameOf gives it. */
    const char* name;
    VectorTapKernel render;
    VectorTapSilenceKernel silence;
    VectorSinCos sinCos;
    bool (*runsHere)();
};

/** Every vector kernel of this build, the plainest first: the one table to extend with a new
    instruction set (see docs/engine.md). The checks ask the processor at run time; the compiler's
    include the operating system's support for the wider registers. */
inline constexpr VectorKernel vectorKernels[] = {
    {EnginePath::portable, "portable", renderTapsPortable, renderSilencePortable, sinCosPortable,
     [] { return true; }},
#if defined(QUILLMERE_X86_KERNELS)
    {EnginePath::sse2, "sse2", renderTapsSse2, renderSilenceSse2, sinCosSse2, [] { return true; }},
    {EnginePath::avx2, "avx2", renderTapsAvx2, renderSilenceAvx2, sinCosAvx2,
     [] { return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0; }},
    // The AVX-512 kernel uses AVX2 and FMA instructions as well.
    {EnginePath::avx512, "avx512", renderTapsAvx512, renderSilenceAvx512, sinCosAvx512,
     []
     {
         return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512dq") != 0 &&
                __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
     }},
#endif
#if defined(QUILLMERE_NEON_KERNEL)
    // Every 64-bit ARM processor has NEON.
    {EnginePath::neon, "neon", renderTapsNeon, renderSilenceNeon, sinCosNeon, [] { return true; }},
#endif
};

/** The row of path, or nullptr where this build has no kernel for it (the reference path). */
inline const VectorKernel* findVectorKernel(EnginePath path)
{
    for (const auto& kernel : vectorKernels)
        if (kernel.path == path)
            return &kernel;
    return nullptr;
}
