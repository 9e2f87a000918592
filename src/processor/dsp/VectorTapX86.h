// The per-instruction-set operations of the taps' kernel (VectorTapKernel.h) on x86. A register
// of 64 bytes means AVX-512, of 32 bytes AVX2, of 16 bytes SSE2; a size is only instantiated by
// the file compiled for its instruction set. Included inside that file's namespace, after
// <sleef.h> (which brings <immintrin.h>).

/** Whether any lane of a comparison result is set. */
template <typename M>
inline bool anyTrue(M mask)
{
    if constexpr (sizeof(M) == 64)
        return _mm512_test_epi64_mask((__m512i)mask, (__m512i)mask) != 0;
    else if constexpr (sizeof(M) == 32)
        return _mm256_testz_si256((__m256i)mask, (__m256i)mask) == 0;
    else
        return _mm_movemask_epi8((__m128i)mask) != 0;
}

/** base[index[lane]] for every lane. */
template <typename I>
inline auto gather(const float* base, I index)
{
    typedef float F __attribute__((vector_size(sizeof(I))));
    if constexpr (sizeof(I) == 64)
        return (F)_mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xffff, (__m512i)index, base, 4);
    else if constexpr (sizeof(I) == 32)
        return (F)_mm256_mask_i32gather_ps(_mm256_setzero_ps(), base, (__m256i)index,
                                           _mm256_castsi256_ps(_mm256_set1_epi32(-1)), 4);
    else // SSE2 has no gather: the lanes are read one by one.
        return F{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

/** The floats of v as doubles: lower half and upper half. */
template <typename F, typename D>
inline void widen(F v, D& lower, D& upper)
{
    if constexpr (sizeof(F) == 64)
    {
        // The masked forms: GCC's plain ones leave lanes undefined, which its warnings flag.
        lower = (D)_mm512_maskz_cvtps_pd(0xff, _mm512_extractf32x8_ps((__m512)v, 0));
        upper = (D)_mm512_maskz_cvtps_pd(0xff, _mm512_extractf32x8_ps((__m512)v, 1));
    }
    else if constexpr (sizeof(F) == 32)
    {
        lower = (D)_mm256_cvtps_pd(_mm256_castps256_ps128((__m256)v));
        upper = (D)_mm256_cvtps_pd(_mm256_extractf128_ps((__m256)v, 1));
    }
    else
    {
        lower = (D)_mm_cvtps_pd((__m128)v);
        upper = (D)_mm_cvtps_pd(_mm_movehl_ps((__m128)v, (__m128)v));
    }
}

/** Two registers of doubles rounded to one of floats, lower half first. */
template <typename F, typename D>
inline F narrow(D lower, D upper)
{
    if constexpr (sizeof(F) == 64)
    {
        typedef float Half __attribute__((vector_size(32)));
        const auto low = (Half)_mm512_maskz_cvtpd_ps(0xff, (__m512d)lower);
        const auto high = (Half)_mm512_maskz_cvtpd_ps(0xff, (__m512d)upper);
        return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                       15);
    }
    else if constexpr (sizeof(F) == 32)
        return (F)_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps((__m256d)lower)),
                                       _mm256_cvtpd_ps((__m256d)upper), 1);
    else
        return (F)_mm_movelh_ps(_mm_cvtpd_ps((__m128d)lower), _mm_cvtpd_ps((__m128d)upper));
}

// SLEEF declares each width only where its instruction set is enabled.
#if defined(__AVX512F__)
inline Sleef___m512d_2 sleefSinCos(__m512d x)
{
    return Sleef_sincosd8_u10avx512f(x);
}
#endif
#if defined(__AVX2__)
inline Sleef___m256d_2 sleefSinCos(__m256d x)
{
    return Sleef_sincosd4_u10avx2(x);
}
#endif
inline Sleef___m128d_2 sleefSinCos(__m128d x)
{
    return Sleef_sincosd2_u10sse2(x);
}

/** SLEEF's 1-ulp sine and cosine of every lane. */
template <typename D>
inline void sinCos(D phase, D& sine, D& cosine)
{
    const auto r = sleefSinCos(phase);
    sine = (D)r.x;
    cosine = (D)r.y;
}
