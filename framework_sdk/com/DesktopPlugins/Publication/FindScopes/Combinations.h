// The combinations of profile values that one resolution meets. Each exists once, so two are equal exactly when their
// addresses are. For one thread.
#pragma once

#include "FindScopes/Scope.h"

#include <map>
#include <memory_resource>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// Value texts by profile ID.
using ProfileTexts = std::map<LONG, SWCharString>;

struct Combination {
    struct Entry {
        LONG profile;
        /// One address for each text.
        const CSmartRefCountPtr<ProfileValue>* value;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    /// By ascending profile ID.
    std::span<const Entry> entries;
    std::size_t hash = 0;
    /// The scope of the result that has these values, once a user has received them.
    mutable Scope* scope = nullptr;
    /// The last CombinationTable::DropRepeats that met this combination.
    mutable std::size_t lastPass = 0;

    /// The profile's entry, or null.
    const Entry* Find(LONG profile) const noexcept;
};

using Combinations = std::vector<const Combination*>;

/// Owns the combinations. Texts are compared exactly.
class CombinationTable {
public:
    const Combination* FromTexts(const ProfileTexts& texts);
    /// The values of both; `over` wins for a profile that both hold.
    const Combination* Overlay(const Combination* under, const Combination* over);
    /// Keeps only the first occurrence of each combination.
    void DropRepeats(Combinations& list) noexcept;

private:
    struct HashProfileValues {
        std::size_t operator()(const Combination& combination) const noexcept { return combination.hash; }
    };
    struct SameProfileValues {
        bool operator()(const Combination& left, const Combination& right) const noexcept;
    };

    const CSmartRefCountPtr<ProfileValue>& ValueOf(const SWCharString& text);
    const Combination* InternDraft();

    /// Users with values of their own bring several small objects each, and all of them live as long as the table.
    std::pmr::monotonic_buffer_resource m_memory;
    /// A key refers to the text of its own value.
    std::pmr::unordered_map<std::wstring_view, CSmartRefCountPtr<ProfileValue>> m_values{&m_memory};
    std::pmr::unordered_set<Combination, HashProfileValues, SameProfileValues> m_combinations{&m_memory};
    /// Where a combination is put together, so that finding a known one allocates nothing.
    std::vector<Combination::Entry> m_draft;
    std::size_t m_passes = 0;
};
