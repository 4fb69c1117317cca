// Locks, thread identity, and the attachment of a foreign thread to the platform.
#pragma once

#include "com/Types.h"

#include <mutex>

inline namespace VKLib301 {

/// A critical section: the thread that holds it may take it again. Hold it with std::scoped_lock.
using CS_Wrapper = std::recursive_mutex;

namespace CPXProcess {

/// Never the same for two threads of the process, even after one has ended.
ULONG GetCurrentThreadID() noexcept;

} // namespace CPXProcess

} // namespace VKLib301

/// Attaches the calling thread to the platform's thread library for a scope. Adoptions nest.
class JTCAdoptCurrentThread {
public:
    JTCAdoptCurrentThread() noexcept;
    JTCAdoptCurrentThread(const JTCAdoptCurrentThread&) = delete;
    JTCAdoptCurrentThread& operator=(const JTCAdoptCurrentThread&) = delete;
    ~JTCAdoptCurrentThread();

    static bool IsAdopted() noexcept;
};
