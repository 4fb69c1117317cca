// The count of references that every reference-counted object of the system keeps. It is thread-safe.
#pragma once

#include "com/Types.h"

#include <atomic>

/// An object's count of references.
class ReferenceCount {
public:
    /// A component starts without references, and a plain counted object with its creator's.
    explicit ReferenceCount(ULONG initial = 0) noexcept : m_count(initial) {}

    ULONG Increment() noexcept { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }

    /// At 0 the count is parked far away from 0, so that references taken and given back while the object is
    /// being destroyed cannot destroy it again.
    ULONG Decrement() noexcept
    {
        const ULONG left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            m_count.store(0xC0000001, std::memory_order_relaxed);
        return left;
    }

private:
    std::atomic<ULONG> m_count;
};
