// The vector types and plain lane operations that every target's kernel uses: GCC's generic
// vectors of one register. Included by each target's operations header, once per translation
// unit, inside the target's namespace (QUILLMERE_KERNEL_TARGET, "portable" when read on its own),
// so that a kernel compiled for AVX2 or AVX-512 shares no function with any other code.
#ifndef QUILLMERE_DSP_SIMD_VECTOR_LANES_INL_H
#define QUILLMERE_DSP_SIMD_VECTOR_LANES_INL_H

#include <cstring>

#if !defined(QUILLMERE_KERNEL_TARGET)
#define QUILLMERE_KERNEL_TARGET portable
#endif

namespace QUILLMERE_KERNEL_TARGET
{
/** The vector types of one register of Width floats; the same register holds Width / 2 doubles. */
template <int Width>
struct Lanes
{
    typedef float Floats __attribute__((vector_size(Width * sizeof(float))));
    typedef int Ints __attribute__((vector_size(Width * sizeof(float))));
    typedef double Doubles __attribute__((vector_size(Width * sizeof(float))));
    typedef long long Words __attribute__((vector_size(Width * sizeof(float))));
};

template <typename V, typename T>
inline V load(const T* source)
{
    V v;
    std::memcpy(&v, source, sizeof(V));
    return v;
}

template <typename V, typename T>
inline void store(T* destination, const V& v)
{
    std::memcpy(destination, &v, sizeof(V));
}

} // namespace QUILLMERE_KERNEL_TARGET

#endif // QUILLMERE_DSP_SIMD_VECTOR_LANES_INL_H
