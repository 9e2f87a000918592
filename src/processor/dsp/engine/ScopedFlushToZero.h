#pragma once

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

/** Sets or clears flush-to-zero and denormals-are-zero for its lifetime and restores the
    previous mode on exit. The engine runs every block under it, so its results do not depend on
    the mode the host left behind. Does nothing where the processor has no such mode. */
class ScopedFlushToZero
{
public:
    explicit ScopedFlushToZero(bool enabled)
    {
#if defined(__SSE__) || defined(_M_X64)
        saved = _mm_getcsr();
        _mm_setcsr(enabled ? (saved | flushBits) : (saved & ~flushBits));
#elif defined(__aarch64__)
        asm volatile("mrs %0, fpcr" : "=r"(saved));
        const Mode mode = enabled ? (saved | flushBits) : (saved & ~flushBits);
        asm volatile("msr fpcr, %0" : : "r"(mode) : "memory");
#else
        static_cast<void>(enabled);
#endif
    }

    ~ScopedFlushToZero()
    {
#if defined(__SSE__) || defined(_M_X64)
        _mm_setcsr(saved);
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0" : : "r"(saved) : "memory");
#endif
    }

    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
#if defined(__aarch64__)
    using Mode = unsigned long long;
    // FPCR's FZ (bit 24): denormal operands and results are zero.
    static constexpr Mode flushBits = Mode{1} << 24;
#else
    using Mode = unsigned;
    static constexpr Mode flushBits = 0x8040; // FTZ (bit 15) | DAZ (bit 6)
#endif
    Mode saved = 0;
};
