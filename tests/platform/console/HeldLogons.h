// A session manager whose logons wait until a test lets them go on.
#pragma once

#include "api/Repository.h"
#include "com/Object.h"

#include <condition_variable>
#include <mutex>

/// Holds the logons of names that begin with "guess" until it is told to go on, and answers every one with a wrong
/// password.
class HeldLogons : public Implements<ISSessionManager> {
public:
    HRESULT Logon(BSTR user, BSTR /*password*/, ISLogonSession** /*session*/) noexcept override
    {
        std::unique_lock lock(m_lock);
        if (BstrView(user).starts_with(L"guess")) {
            ++m_held;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_released; });
        }
        return E_ACCESSDENIED;
    }

    void WaitForHeld(int count)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_held >= count; });
    }

    void LetGo()
    {
        const std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_held = 0;
    bool m_released = false;
};
