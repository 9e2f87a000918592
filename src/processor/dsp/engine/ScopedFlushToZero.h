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
#else
        static_cast<void>(enabled);
#endif
    }

    ~ScopedFlushToZero()
    {
#if defined(__SSE__) || defined(_M_X64)
        _mm_setcsr(saved);
#endif
    }

    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
    static constexpr unsigned flushBits = 0x8040; // FTZ (bit 15) | DAZ (bit 6)
    unsigned saved = 0;
};
