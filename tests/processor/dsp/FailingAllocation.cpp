#include "FailingAllocation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
// The allocations still to succeed before one fails; negative while disarmed.
std::atomic<long> allocationsBeforeFailure{-1};

void* allocate(std::size_t size, std::size_t alignment)
{
    if (allocationsBeforeFailure.load() >= 0 && allocationsBeforeFailure.fetch_sub(1) == 0)
        throw std::bad_alloc();
    // The block the C library gives, with room to align and to keep its own address just below
    // what the caller gets: the same on every system, and freed by release().
    void* block = std::malloc(size + alignment + sizeof(void*));
    if (block == nullptr)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
    auto* p = reinterpret_cast<void**>((first + alignment - 1) / alignment * alignment);
    p[-1] = block;
    return p;
}

void release(void* p)
{
    if (p != nullptr)
        std::free(static_cast<void**>(p)[-1]);
}
} // namespace

namespace failing_allocation
{
void failAfter(long count)
{
    allocationsBeforeFailure = count;
}

void disarm()
{
    allocationsBeforeFailure = -1;
}
} // namespace failing_allocation

// Every form of new and delete is replaced together, so that the sanitizers see matching pairs.
void* operator new(std::size_t size)
{
    return allocate(size, alignof(std::max_align_t));
}

void* operator new[](std::size_t size)
{
    return allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocate(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate(size, alignof(std::max_align_t));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    release(p);
}

void operator delete[](void* p) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}

void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}

void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
