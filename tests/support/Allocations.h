// Watches the allocations that a thread makes through operator new, in the test program and in every library that it
// has loaded. Other threads are not affected. Probes nest, and the innermost one sees the allocations.
#pragma once

#include <algorithm>
#include <cstddef>

/// Counts the thread's allocations while it lives.
class AllocationCounter {
public:
    AllocationCounter() noexcept : AllocationCounter(0) {}
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    ~AllocationCounter();

    std::size_t Count() const noexcept { return m_count; }
    /// The most bytes that the thread's allocations held at once beyond what they held when the counter was made.
    std::size_t PeakBytes() const noexcept { return static_cast<std::size_t>(std::max<std::ptrdiff_t>(m_peak, 0)); }

    /// For operator new: counts an allocation, and answers false when it is to fail.
    static bool Admit() noexcept;
    /// For operator new and delete: a block of so many bytes was allocated, or freed when negative.
    static void Held(std::ptrdiff_t bytes) noexcept;

protected:
    explicit AllocationCounter(std::size_t failing) noexcept;

    /// The number of the allocation to fail; 0 for none.
    const std::size_t m_failing;

private:
    std::size_t m_count = 0;
    std::ptrdiff_t m_held = 0;
    std::ptrdiff_t m_peak = 0;
    AllocationCounter* m_outer;
};

/// Fails the thread's Nth allocation, counted from 1. Keep assertions out of its scope, for they allocate too.
class FailNthAllocation : public AllocationCounter {
public:
    explicit FailNthAllocation(std::size_t n) noexcept : AllocationCounter(n) {}

    /// False when fewer allocations were made, which ends a sweep over N.
    bool Fired() const noexcept { return Count() >= m_failing; }
};

/// Runs `call` with its first allocation failing, then its second, and so on, and hands `check` each answer. Gives the
/// answer of the first run in which none failed.
template <class Call, class Check>
auto SweepAllocations(const Call& call, const Check& check)
{
    for (std::size_t n = 1;; ++n) {
        bool fired = false;
        auto answer = [&] {
            const FailNthAllocation failure(n);
            auto result = call();
            fired = failure.Fired();
            return result;
        }();
        if (!fired)
            return answer;
        check(answer);
    }
}
