/*
 * Keeps the open sessions under the SHA-256 hash of their token and remembers for a while why the
 * ended ones ended. Open, Find, Close and EndOf take the lock and leave each removal to End, which
 * moves the hash from the open entries to the ended ones. Nothing here runs on a timer: an idle
 * session goes when Open sweeps or when Find or EndOf comes across it.
 */
#include "console/WebSession.h"

#include "api/Access.h"
#include "api/Messages.h"
#include "com/Boundary.h"
#include "console/RandomToken.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace console {
namespace {

constexpr std::size_t TOKEN_BYTES = 32;

std::string HashOf(std::wstring_view token)
{
    // The function counts bytes, so the length is the number of characters times the size of one.
    // The hash may contain zero bytes, which the iterator pair below keeps.
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size() * sizeof(wchar_t));
    return {hash.begin(), hash.end()};
}

} // namespace

void WebSession::SetValue(std::wstring_view name, const VARIANT& value)
{
    // VariantCopyInd follows a by-reference variant, so the stored value doesn't point into the
    // caller's memory. A failed copy throws before the map is touched.
    CComVariant copy;
    ThrowIfFailed(VariantCopyInd(&copy, &value));
    const std::lock_guard lock(m_lock);
    m_values.insert_or_assign(std::wstring(name), std::move(copy));
}

std::optional<CComVariant> WebSession::Value(std::wstring_view name) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_values.find(name);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

std::wstring WebSessions::Open(CComPtr<ISLogonSession> logon, Clock::time_point now)
{
    std::wstring token = RandomToken(TOKEN_BYTES);
    // Read before the logon is moved into the entry. A user that can't be read becomes 0, which
    // the count per user below skips.
    const LONG user = logon ? GetUserID(logon).Or({}) : 0;
    Entry entry{std::make_shared<WebSession>(std::move(logon)), now, user};

    const std::lock_guard lock(m_lock);
    for (auto open = m_entries.begin(); open != m_entries.end();) {
        // End erases the entry, which invalidates its iterator, so the next one is taken first.
        const auto next = std::next(open);
        if (IsIdle(open->second, now))
            End(open, SessionEnd::Idle);
        open = next;
    }
    const auto longestIdle = [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; };
    auto usersLongestIdle = m_entries.end();
    std::size_t usersSessions = 0;
    for (auto open = m_entries.begin(); user != 0 && open != m_entries.end(); ++open) {
        if (open->second.user != user)
            continue;
        ++usersSessions;
        if (usersLongestIdle == m_entries.end() || longestIdle(*open, *usersLongestIdle))
            usersLongestIdle = open;
    }
    // With ten sessions open, the one idle longest ends and the new one is the tenth again. A
    // count this high also means that usersLongestIdle points at an entry.
    if (usersSessions >= MAX_SESSIONS_PER_USER)
        End(usersLongestIdle, SessionEnd::NewerLogon);
    // Checked after the user's own limit: at 1000 sessions, a user who has just lost one leaves
    // 999, so nobody else's session has to end.
    if (m_entries.size() >= MAX_SESSIONS)
        End(std::ranges::min_element(m_entries, longestIdle), SessionEnd::ServerLimit);
    m_entries.emplace(HashOf(token), std::move(entry));
    return token;
}

std::shared_ptr<WebSession> WebSessions::Find(std::wstring_view token, Clock::time_point now)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_entries.find(HashOf(token));
    if (found == m_entries.end())
        return nullptr;
    if (IsIdle(found->second, now)) {
        End(found, SessionEnd::Idle);
        return nullptr;
    }
    found->second.lastUse = now;
    return found->second.session;
}

void WebSessions::Close(std::wstring_view token)
{
    const std::lock_guard lock(m_lock);
    if (const auto found = m_entries.find(HashOf(token)); found != m_entries.end())
        End(found, SessionEnd::LoggedOff);
}

std::optional<SessionEnd> WebSessions::EndOf(std::wstring_view token, Clock::time_point now)
{
    const std::string hash = HashOf(token);
    const std::lock_guard lock(m_lock);
    if (const auto open = m_entries.find(hash); open != m_entries.end()) {
        if (!IsIdle(open->second, now))
            return std::nullopt;
        // The lookup below then finds the reason Idle. Asking for the end does not count as a use,
        // unlike Find.
        End(open, SessionEnd::Idle);
    }
    const auto ended = m_ended.find(hash);
    return ended == m_ended.end() ? std::nullopt : std::optional(ended->second);
}

void WebSessions::End(Entries::iterator entry, SessionEnd reason)
{
    // Both containers hold the same hashes, so they shrink and grow together. The entry is erased
    // last because its key is still copied from it; a request that holds the session's shared
    // pointer keeps the session alive beyond that.
    if (m_endOrder.size() == MAX_ENDED) {
        m_ended.erase(m_endOrder.front());
        m_endOrder.pop_front();
    }
    m_ended.emplace(entry->first, reason);
    m_endOrder.push_back(entry->first);
    m_entries.erase(entry);
}

SWCharString DescribeEnd(SessionEnd reason)
{
    const auto count = [](std::size_t number) { return static_cast<LONG>(number); };
    switch (reason) {
    case SessionEnd::LoggedOff:
        return LoadMessage(MSG_CONSOLE_ENDED_BY_LOGOFF);
    case SessionEnd::NewerLogon:
        return LoadMessage(MSG_CONSOLE_ENDED_BY_LOGON, count(WebSessions::MAX_SESSIONS_PER_USER));
    case SessionEnd::Idle:
        return LoadMessage(MSG_CONSOLE_ENDED_WHEN_IDLE, static_cast<LONG>(WebSessions::MAX_IDLE_TIME.count()));
    case SessionEnd::ServerLimit:
        return LoadMessage(MSG_CONSOLE_ENDED_BY_LIMIT, count(WebSessions::MAX_SESSIONS));
    }
    return {};
}

} // namespace console
