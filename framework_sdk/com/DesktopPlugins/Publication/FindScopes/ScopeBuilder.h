// Sorts users into scopes by their candidates and the resolution type. It touches no interface. For one thread.
#pragma once

#include "FindScopes/Combinations.h"
#include "api/Publication.h"

class ScopeBuilder {
public:
    /// `profiles` are those in use. A scope is appended to `result` when its values are first met. All three
    /// references must outlive the builder.
    ScopeBuilder(CombinationTable& table, const PXSet<LONG>& profiles, LONG resolutionType, ScopeArray& result) noexcept
        : m_table(table), m_profiles(profiles), m_resolutionType(resolutionType), m_result(result)
    {
    }

    /// A type that is no QvProfileResolutionType is asserted and taken as qvTreeWalk.
    void ApplyResolutionType(LONG user, const Combinations& candidates);

private:
    void ApplyTreeWalk(LONG user, const Combinations& candidates);
    void ApplyWalkMerge(LONG user, const Combinations& candidates);
    const Combination* MergeScopes(const Combination* accumulated, const Combination* candidate);
    void AddPrincipalToResult(LONG user, const Combination& values);
    void AddPrincipalWithoutValues(LONG user);

    CombinationTable& m_table;
    const PXSet<LONG>& m_profiles;
    LONG m_resolutionType;
    ScopeArray& m_result;
    /// The two lists of ApplyWalkMerge, kept for their storage.
    Combinations m_accumulated;
    Combinations m_merged;
};
