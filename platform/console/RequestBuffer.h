// The bytes of one request while it arrives and while a worker reads it. Its memory has the size that it is given,
// and no more, so that what a budget counts is what the request takes; a large one is mapped from the system on its
// own and goes back to the system when it is freed, where memory of the allocator would stay with the process.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

class RequestBuffer {
public:
    RequestBuffer() noexcept = default;
    RequestBuffer(RequestBuffer&& other) noexcept;
    RequestBuffer& operator=(RequestBuffer&& other) noexcept;
    RequestBuffer(const RequestBuffer&) = delete;
    RequestBuffer& operator=(const RequestBuffer&) = delete;
    ~RequestBuffer();

    /// What memory for so many bytes takes of the system.
    static std::size_t Footprint(std::size_t capacity) noexcept;

    /// Moves the bytes into memory for `capacity` bytes, which holds them all. Throws std::bad_alloc.
    void Reserve(std::size_t capacity);
    void Append(std::string_view bytes) noexcept;
    /// Where the next bytes go, with room for Capacity() - Size() of them; Grew then counts those written.
    char* End() noexcept { return m_data + m_size; }
    void Grew(std::size_t count) noexcept { m_size += count; }
    /// Keeps the first so many bytes, in the same memory.
    void Truncate(std::size_t size) noexcept;

    std::string_view View() const noexcept { return {m_data, m_size}; }
    std::size_t Size() const noexcept { return m_size; }
    std::size_t Capacity() const noexcept { return m_capacity; }

private:
    void Free() noexcept;

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace console
