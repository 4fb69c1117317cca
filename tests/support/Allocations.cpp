#include "support/Allocations.h"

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
    innermostCounter = m_outer;
}

bool AllocationCounter::Admit() noexcept
{
    return !innermostCounter || ++innermostCounter->m_count != innermostCounter->m_failing;
}

// Every unaligned form is replaced, because a sanitizer brings its own of each and objects when they are mixed.

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
    return AllocationCounter::Admit() ? std::malloc(size != 0 ? size : 1) : nullptr;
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
    std::free(block);
}

void operator delete(void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t /*size*/) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept
{
    std::free(block);
}
