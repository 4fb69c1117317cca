#include "console/WebSession.h"

#include "api/Access.h"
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
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(token.data()),
                       token.size() * sizeof(wchar_t));
    return {hash.begin(), hash.end()};
}

} // namespace

void WebSession::SetValue(std::wstring_view name, const VARIANT& value)
{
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
    const LONG user = logon ? GetUserID(logon).Or({}) : 0;
    Entry entry{std::make_shared<WebSession>(std::move(logon)), now, user};

    const std::lock_guard lock(m_lock);
    std::erase_if(m_entries, [&](const auto& open) { return now - open.second.lastUse > MAX_IDLE_TIME; });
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
    if (usersSessions >= MAX_SESSIONS_PER_USER)
        m_entries.erase(usersLongestIdle);
    if (m_entries.size() >= MAX_SESSIONS)
        m_entries.erase(std::ranges::min_element(m_entries, longestIdle));
    m_entries.emplace(HashOf(token), std::move(entry));
    return token;
}

std::shared_ptr<WebSession> WebSessions::Find(std::wstring_view token, Clock::time_point now)
{
    const std::lock_guard lock(m_lock);
    const auto found = m_entries.find(HashOf(token));
    if (found == m_entries.end() || now - found->second.lastUse > MAX_IDLE_TIME)
        return nullptr;
    found->second.lastUse = now;
    return found->second.session;
}

void WebSessions::Close(std::wstring_view token)
{
    const std::lock_guard lock(m_lock);
    m_entries.erase(HashOf(token));
}

} // namespace console
