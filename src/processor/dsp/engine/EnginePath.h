#pragma once

#include "dsp/engine/EnginePathValues.h"
#include "dsp/simd/VectorKernel.h"

#include <array>
#include <cstddef>
#include <iterator>

/** Every path of this build, in order: the reference, then the path of each row of the kernels'
    table, which is thus the only list to extend. */
inline constexpr auto allEnginePaths = []
{
    std::array<EnginePath, std::size(vectorKernels) + 1> paths{EnginePath::reference};
    for (std::size_t k = 0; k < std::size(vectorKernels); ++k)
        paths[k + 1] = vectorKernels[k].path;
    return paths;
}();

/** A short lower-case name ("avx2"). */
const char* nameOf(EnginePath path);

/** Whether this build has the path and this processor (and operating system) can run it. */
bool isAvailable(EnginePath path);

/** The fastest available vector path; the one the plug-in runs. */
EnginePath fastestEnginePath();
