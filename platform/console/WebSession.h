// What the console remembers of a browser between its requests. Threads may share everything here.
#pragma once

#include "api/Repository.h"
#include "console/QuickSchedules.h"
#include "vklib/Strings.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace console {

/// The cookie that holds a session's token.
inline constexpr wchar_t SESSION_COOKIE[] = L"jsessionid";

class WebSession {
public:
    explicit WebSession(CComPtr<ISLogonSession> logon) noexcept : m_logon(std::move(logon)) {}

    ISLogonSession* Logon() const noexcept { return m_logon; }
    QuickSchedules& Wizards() noexcept { return m_wizards; }

    /// The values that plug-ins keep for the session.
    void SetValue(std::wstring_view name, const VARIANT& value);
    std::optional<CComVariant> Value(std::wstring_view name) const;

private:
    const CComPtr<ISLogonSession> m_logon;
    QuickSchedules m_wizards;
    mutable std::mutex m_lock;
    std::map<std::wstring, CComVariant, std::less<>> m_values;
};

/// Why a session ended.
enum class SessionEnd {
    LoggedOff,
    /// The user's newest logon made room among the user's own sessions.
    NewerLogon,
    Idle,
    /// A logon made room among the sessions of all users.
    ServerLimit,
};

/// The open sessions, each under a secret token, and why the latest ones ended.
class WebSessions {
public:
    using Clock = std::chrono::steady_clock;

    /// One more than this ends the session that has been idle longest.
    static constexpr std::size_t MAX_SESSIONS = 1000;
    /// So many a user may have open; one more ends the one of them that has been idle longest. Each may keep the
    /// objects of its quick schedules, so a user who logs on again and again would otherwise fill the memory.
    static constexpr std::size_t MAX_SESSIONS_PER_USER = 10;
    static constexpr std::chrono::hours MAX_IDLE_TIME{2};
    /// So many ended sessions are remembered with their reason; one more forgets the one that ended first.
    static constexpr std::size_t MAX_ENDED = MAX_SESSIONS;

    /// Answers the new session's token.
    std::wstring Open(CComPtr<ISLogonSession> logon, Clock::time_point now = Clock::now());
    /// Counts as a use of the session. Null for a token that is unknown or has expired.
    std::shared_ptr<WebSession> Find(std::wstring_view token, Clock::time_point now = Clock::now());
    /// Ends the session as logged off. A token that has no open session stays as it was.
    void Close(std::wstring_view token);
    /// Why the token's session ended, while that is remembered; nothing for an open session or an unknown token.
    std::optional<SessionEnd> EndOf(std::wstring_view token, Clock::time_point now = Clock::now());

private:
    struct Entry {
        std::shared_ptr<WebSession> session;
        Clock::time_point lastUse;
        /// The user's ID; 0 when it is not known.
        LONG user;
    };
    using Entries = std::map<std::string, Entry>;

    /// Under the lock.
    void End(Entries::iterator entry, SessionEnd reason);
    bool IsIdle(const Entry& entry, Clock::time_point now) const noexcept
    {
        return now - entry.lastUse > MAX_IDLE_TIME;
    }

    std::mutex m_lock;
    /// By the token's hash, so that the time a lookup takes says nothing about any token.
    Entries m_entries;
    std::map<std::string, SessionEnd> m_ended;
    /// The hashes of `m_ended`, the earliest end first.
    std::deque<std::string> m_endOrder;
};

/// What the logon tells a user whose session ended so.
SWCharString DescribeEnd(SessionEnd reason);

} // namespace console
