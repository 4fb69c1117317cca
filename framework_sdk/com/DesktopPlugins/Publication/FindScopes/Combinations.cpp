/*
 * Gives each distinct set of profile values one address. FromTexts and Overlay put the entries
 * together in m_draft, sorted by profile, and InternDraft looks the draft up and copies it only if
 * it is new. ValueOf does the same for single texts, which is why hashing and comparing can work
 * on value addresses instead of texts.
 */
#include "FindScopes/Combinations.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

bool ByProfile(const Combination::Entry& left, const Combination::Entry& right) noexcept
{
    return left.profile < right.profile;
}

std::size_t Hash(std::span<const Combination::Entry> entries) noexcept
{
    constexpr std::size_t MULTIPLIER = 0x9E3779B97F4A7C15;
    std::size_t hash = 0;
    for (const Combination::Entry& entry : entries) {
        hash = (hash + static_cast<ULONG>(entry.profile)) * MULTIPLIER;
        hash = (hash + reinterpret_cast<std::uintptr_t>(entry.value)) * MULTIPLIER;
    }
    return hash;
}

} // namespace

const Combination::Entry* Combination::Find(LONG profile) const noexcept
{
    const auto found = std::lower_bound(entries.begin(), entries.end(), Entry{profile}, ByProfile);
    return found != entries.end() && found->profile == profile ? &*found : nullptr;
}

const Combination* CombinationTable::FromTexts(const ProfileTexts& texts)
{
    m_draft.clear();
    // The map runs by ascending profile ID, so the draft is already in the order that Find and
    // Overlay need.
    for (const auto& [profile, text] : texts)
        m_draft.push_back({profile, &ValueOf(text)});
    return InternDraft();
}

const Combination* CombinationTable::Overlay(const Combination* under, const Combination* over)
{
    // Of two entries for one profile, set_union takes the one from its first range.
    m_draft.clear();
    std::set_union(over->entries.begin(), over->entries.end(), under->entries.begin(), under->entries.end(),
                   std::back_inserter(m_draft), ByProfile);
    // If `over` changes nothing, `under` is returned without hashing: {1:a, 2:b} overlaid with
    // {2:b} gives a draft equal to `under`.
    return std::ranges::equal(m_draft, under->entries) ? under : InternDraft();
}

void CombinationTable::DropRepeats(Combinations& list) noexcept
{
    // Each pass has a new number, so marks from earlier passes need no clearing. The list [A, B,
    // A] becomes [A, B], as the second A already bears this number.
    ++m_passes;
    std::size_t kept = 0;
    for (const Combination* combination : list) {
        if (std::exchange(combination->lastPass, m_passes) != m_passes)
            list[kept++] = combination;
    }
    list.resize(kept);
}

bool CombinationTable::SameProfileValues::operator()(const Combination& left, const Combination& right) const noexcept
{
    return left.hash == right.hash && std::ranges::equal(left.entries, right.entries);
}

const CSmartRefCountPtr<ProfileValue>& CombinationTable::ValueOf(const SWCharString& text)
{
    if (const auto known = m_values.find(text); known != m_values.end())
        return known->second;
    const auto value = MakeRefCounted<ProfileValue>();
    value->formula = text;
    // The key views the formula held by the value, not the caller's text, which may be gone
    // sooner.
    return m_values.emplace(value->formula, value).first->second;
}

const Combination* CombinationTable::InternDraft()
{
    const std::size_t hash = Hash(m_draft);
    if (const auto known = m_combinations.find({m_draft, hash}); known != m_combinations.end())
        return &*known;
    // The lookup above could view m_draft itself, but a stored combination needs entries that
    // survive the next draft.
    auto* const entries = std::pmr::polymorphic_allocator<Combination::Entry>(&m_memory).allocate(m_draft.size());
    std::uninitialized_copy(m_draft.begin(), m_draft.end(), entries);
    return &*m_combinations.insert({{entries, m_draft.size()}, hash}).first;
}
