/*
 * Replaces the global operator new and delete so that the thread's live counters see its heap use.
 * The counters form a list through m_outer, with the innermost at its head. An unaligned new first
 * asks Admit, which may refuse it, then Allocate, which reports the block's bytes through Held;
 * delete goes through Free, which takes them off again.
 */
#include "support/Allocations.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

thread_local AllocationCounter* innermostCounter = nullptr;

} // namespace

AllocationCounter::AllocationCounter(std::size_t failing) noexcept
    : m_failing(failing), m_outer(std::exchange(innermostCounter, this))
{
}

AllocationCounter::~AllocationCounter()
{
    // Counters must end in the reverse order of their making, on the same thread, or the head
    // would point to a dead one.
    innermostCounter = m_outer;
}

bool AllocationCounter::Admit() noexcept
{
    // A refused allocation counts too: with m_failing 2, counts 1 and 3 pass and 2 fails. The
    // count is raised before the comparison, so 0 fails none.
    return !innermostCounter || ++innermostCounter->m_count != innermostCounter->m_failing;
}

void AllocationCounter::Held(std::ptrdiff_t bytes) noexcept
{
    // Unlike the count, bytes also reach the outer counters, so their peaks include what was held
    // during an inner one.
    for (AllocationCounter* counter = innermostCounter; counter; counter = counter->m_outer) {
        counter->m_held += bytes;
        counter->m_peak = std::max(counter->m_peak, counter->m_held);
    }
}

namespace {

void* Allocate(std::size_t size) noexcept
{
    // malloc(0) may return null, which would pass for a failure.
    void* block = std::malloc(size != 0 ? size : 1);
    if (block)
        AllocationCounter::Held(static_cast<std::ptrdiff_t>(malloc_usable_size(block)));
    return block;
}

void Free(void* block) noexcept
{
    if (block)
        AllocationCounter::Held(-static_cast<std::ptrdiff_t>(malloc_usable_size(block)));
    std::free(block);
}

} // namespace

// Every unaligned form is replaced, because a sanitizer brings its own of each and objects when they are mixed.

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    return AllocationCounter::Admit() ? Allocate(size) : nullptr;
}

void* operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    Free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept
{
    Free(block);
}

void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept
{
    Free(block);
}

void operator delete[](void* block) noexcept
{
    Free(block);
}

void operator delete[](void* block, std::size_t /*size*/) noexcept
{
    Free(block);
}

void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept
{
    Free(block);
}
