// The combinations of profile values that one resolution meets. Each exists once, so two are equal exactly when their
// addresses are. For one thread.
#pragma once

#include "FindScopes/Scope.h"

#include <map>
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
    std::vector<Entry> entries;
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
        std::size_t operator()(const Combination& combination) const noexcept;
    };
    struct SameProfileValues {
        bool operator()(const Combination& left, const Combination& right) const noexcept;
    };

    const CSmartRefCountPtr<ProfileValue>& ValueOf(const SWCharString& text);
    const Combination* InternDraft();

    /// A key refers to the text of its own value.
    std::unordered_map<std::wstring_view, CSmartRefCountPtr<ProfileValue>> m_values;
    std::unordered_set<Combination, HashProfileValues, SameProfileValues> m_combinations;
    /// Where a combination is put together, so that finding a known one allocates nothing.
    Combination m_draft;
    std::size_t m_passes = 0;
};
