/*
 * Decides whether a logon may be checked now or must wait, from counts kept in memory under one
 * lock. Admit asks the failure records and the pace for their earliest times, and the latest of
 * them wins; only an attempt that is let in is counted, at once and as a failure. Succeeded takes
 * that failure back afterwards, but not the pace. Old entries are dropped when they are looked up
 * or when a full map needs room for a new key.
 */
#include "console/LogonThrottle.h"

#include "vklib/Strings.h"

#include <sodium.h>

#include <algorithm>
#include <array>

namespace console {
namespace {

/// Of a name in any letter case. A hash has the same length for any name, so a long one costs no more memory.
std::string KeyOf(std::wstring_view name)
{
    const std::string text = ToUtf8(FoldCase(name));
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash{};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return {hash.begin(), hash.end()};
}

} // namespace

LogonThrottle::Clock::time_point LogonThrottle::Failures::AllowedAt(const Record& record) const noexcept
{
    // With PER_NAME, the third failure gives 0 doublings and a wait of 1 s, the fourth 2 s, and
    // the thirteenth 1024 s, cut to 900. The limit of 30 keeps the shift in range however many
    // failures there are.
    const long doublings = std::min(record.failures - m_rule.freeFailures, 30L);
    if (doublings < 0)
        return record.lastAttempt;
    return record.lastAttempt +
           std::min<std::chrono::seconds>(m_rule.firstWait * (1L << doublings), m_rule.longestWait);
}

bool LogonThrottle::Failures::IsForgotten(const Record& record, Clock::time_point now) const noexcept
{
    return AllowedAt(record) + FORGET_AFTER < now;
}

LogonThrottle::Clock::time_point LogonThrottle::Failures::AllowedAt(const std::string& key, Clock::time_point now)
{
    const auto found = m_records.find(key);
    if (found == m_records.end())
        return now;
    if (IsForgotten(found->second, now)) {
        m_records.erase(found);
        return now;
    }
    return AllowedAt(found->second);
}

void LogonThrottle::Failures::Count(const std::string& key, Clock::time_point now)
{
    if (m_records.size() >= MAX_REMEMBERED && !m_records.contains(key)) {
        std::erase_if(m_records, [&](const auto& entry) { return IsForgotten(entry.second, now); });
        if (m_records.size() >= MAX_REMEMBERED)
            m_records.erase(
                std::ranges::min_element(m_records, {}, [](const auto& entry) { return entry.second.lastAttempt; }));
    }
    Record& record = m_records[key];
    ++record.failures;
    record.lastAttempt = now;
}

void LogonThrottle::Failures::Uncount(const std::string& key, bool all)
{
    if (const auto found = m_records.find(key); found != m_records.end() && (all || --found->second.failures <= 0))
        m_records.erase(found);
}

LogonThrottle::Clock::time_point LogonThrottle::Paced::AllowedAt(const std::string& key, Clock::time_point now)
{
    const auto found = m_rested.find(key);
    if (found == m_rested.end())
        return now;
    if (found->second <= now) {
        m_rested.erase(found);
        return now;
    }
    // The stored time is when the whole burst is free again. With a burst of 5 and 12 s, four
    // logons at 0 s set it to 48, so a fifth may come at 48 - 48 = 0; that one sets it to 60, and
    // a sixth waits until 12.
    return found->second - m_pace.interval * (m_pace.burst - 1);
}

void LogonThrottle::Paced::Count(const std::string& key, Clock::time_point now)
{
    if (m_rested.size() >= MAX_REMEMBERED && !m_rested.contains(key)) {
        std::erase_if(m_rested, [&](const auto& entry) { return entry.second <= now; });
        if (m_rested.size() >= MAX_REMEMBERED)
            m_rested.erase(std::ranges::min_element(m_rested, {}, [](const auto& entry) { return entry.second; }));
    }
    Clock::time_point& rested = m_rested.try_emplace(key, now).first->second;
    rested = std::max(rested, now) + m_pace.interval;
}

LogonThrottle::Wait LogonThrottle::Admit(std::wstring_view name, const Client& client, Clock::time_point now)
{
    const std::string key = KeyOf(name);
    const std::string device = ToUtf8(client.device);
    const std::string pace = key + (device.empty() ? "/others" : "/devices");
    const std::lock_guard lock(m_lock);
    const Clock::time_point failed =
        device.empty() ? std::max(m_names.AllowedAt(key, now), m_addresses.AllowedAt(client.address, now))
                       : m_devices.AllowedAt(device, now);
    const Clock::time_point paced = m_paced.AllowedAt(pace, now);
    // Nothing has been counted yet, so a refused attempt does not lengthen its own wait. Rounding
    // up makes 0.2 s left a wait of 1 s, never the zero that means admitted.
    if (const Clock::time_point allowed = std::max(failed, paced); allowed > now)
        return {std::chrono::ceil<std::chrono::seconds>(allowed - now), paced > failed};
    if (device.empty()) {
        m_names.Count(key, now);
        m_addresses.Count(client.address, now);
    } else {
        m_devices.Count(device, now);
    }
    m_paced.Count(pace, now);
    return {};
}

void LogonThrottle::Succeeded(std::wstring_view name, const Client& client)
{
    const std::string key = KeyOf(name);
    const std::lock_guard lock(m_lock);
    if (!client.device.empty()) {
        m_devices.Uncount(ToUtf8(client.device), true);
        return;
    }
    m_names.Uncount(key, true);
    // Takes back one failure, not all: otherwise one good logon would wipe out the failures of
    // guesses at other names from the same address.
    m_addresses.Uncount(client.address, false);
}

} // namespace console
