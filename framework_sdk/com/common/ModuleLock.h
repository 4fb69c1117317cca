// The module's lock count: the module may be unloaded only while it is 0. Thread-safe.
#pragma once

#include "com/Types.h"

#include <atomic>

/// Holds one lock on the module while it lives.
class ModuleLock {
public:
    ModuleLock() noexcept { Lock(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { Unlock(); }

    static void Lock() noexcept { ++s_count; }
    static void Unlock() noexcept { --s_count; }
    static LONG Count() noexcept { return s_count; }

private:
    static inline std::atomic<LONG> s_count = 0;
};
