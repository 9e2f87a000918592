#include "dsp/engine/EnginePath.h"

#include <initializer_list>

const char* nameOf(EnginePath path)
{
    switch (path)
    {
    case EnginePath::reference:
        return "reference";
    case EnginePath::portable:
        return "portable";
    case EnginePath::sse2:
        return "sse2";
    case EnginePath::avx2:
        return "avx2";
    case EnginePath::avx512:
        return "avx512";
    }
    return "unknown";
}

bool isAvailable(EnginePath path)
{
    switch (path)
    {
    case EnginePath::reference:
    case EnginePath::portable:
        return true;
#if defined(QUILLMERE_X86_KERNELS)
    case EnginePath::sse2:
        return true;
    // The compiler's check includes the operating system's support for the wider registers.
    case EnginePath::avx2:
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
    case EnginePath::avx512:
        // The AVX-512 kernel uses AVX2 and FMA instructions as well.
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512dq") != 0 &&
               __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
#else
    case EnginePath::sse2:
    case EnginePath::avx2:
    case EnginePath::avx512:
        return false;
#endif
    }
    return false;
}

EnginePath fastestEnginePath()
{
    for (const auto path : {EnginePath::avx512, EnginePath::avx2, EnginePath::sse2})
        if (isAvailable(path))
            return path;
    return EnginePath::portable;
}
