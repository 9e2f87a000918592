/*
 * Names the engine paths and tells which can run here, looking each vector path up in the kernels'
 * table; the reference path needs no kernel, so it is always available.
 */
#include "dsp/engine/EnginePath.h"

#include "dsp/simd/VectorKernel.h"

#include <iterator>

const char* nameOf(EnginePath path)
{
    if (path == EnginePath::reference)
        return "reference";
    const auto* kernel = findVectorKernel(path);
    return kernel != nullptr ? kernel->name : "unknown";
}

bool isAvailable(EnginePath path)
{
    if (path == EnginePath::reference)
        return true;
    const auto* kernel = findVectorKernel(path);
    return kernel != nullptr && kernel->runsHere();
}

EnginePath fastestEnginePath()
{
    // Returns the last row of the kernel table that runs here, else the reference.
    for (auto kernel = std::rbegin(vectorKernels); kernel != std::rend(vectorKernels); ++kernel)
        if (kernel->runsHere())
            return kernel->path;
    return EnginePath::reference;
}
