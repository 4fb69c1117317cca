/*
 * Owns one block of memory that comes from malloc or, from MAPPED_FROM bytes on, from mmap. The
 * capacity alone tells Free which of the two to undo, so it has to change together with the
 * pointer. Reserve must make room before Append or End is used, since neither of them grows the
 * block.
 */
#include "console/RequestBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace console {
namespace {

/// Smaller buffers, such as the head of a page's request, come from the allocator, which keeps them at hand.
constexpr std::size_t MAPPED_FROM = std::size_t{64} * 1024;

bool IsMapped(std::size_t capacity) noexcept
{
    return capacity >= MAPPED_FROM;
}

std::size_t PageSize() noexcept
{
    static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

RequestBuffer::RequestBuffer(RequestBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

RequestBuffer& RequestBuffer::operator=(RequestBuffer&& other) noexcept
{
    if (this != &other) {
        Free();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

RequestBuffer::~RequestBuffer()
{
    Free();
}

std::size_t RequestBuffer::Footprint(std::size_t capacity) noexcept
{
    if (!IsMapped(capacity))
        return capacity;
    // Rounds up to whole pages: with pages of 4096 bytes, 70000 bytes take 18 of them, or 73728
    // bytes.
    return (capacity + PageSize() - 1) / PageSize() * PageSize();
}

void RequestBuffer::Reserve(std::size_t capacity)
{
    void* memory = nullptr;
    if (IsMapped(capacity)) {
        memory = mmap(nullptr, Footprint(capacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure with MAP_FAILED, which is not null.
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
    } else if (capacity > 0 && (memory = std::malloc(capacity)) == nullptr) {
        throw std::bad_alloc();
    }
    // With nothing to move, either pointer may be null, which memcpy does not allow.
    if (m_size > 0)
        std::memcpy(memory, m_data, m_size);
    // Free sets the size to zero, so it is saved first. The old block goes only after the new one
    // is filled: a failed allocation leaves the buffer as it was, but both blocks exist for a
    // moment.
    const std::size_t size = m_size;
    Free();
    m_data = static_cast<char*>(memory);
    m_size = size;
    m_capacity = capacity;
}

void RequestBuffer::Append(std::string_view bytes) noexcept
{
    if (bytes.empty())
        return;
    std::memcpy(End(), bytes.data(), bytes.size());
    Grew(bytes.size());
}

void RequestBuffer::Truncate(std::size_t size) noexcept
{
    m_size = std::min(size, m_size);
}

void RequestBuffer::Free() noexcept
{
    // The length must be the one that was mapped, so both places take it from Footprint.
    if (IsMapped(m_capacity))
        munmap(m_data, Footprint(m_capacity));
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

} // namespace console
