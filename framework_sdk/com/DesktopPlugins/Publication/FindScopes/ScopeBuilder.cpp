/*
 * Files each user under the scopes of the value combinations that the resolution type yields. A
 * tree walk takes the candidates as they are, and a walk merge first combines them across
 * profiles. Each Combination remembers its scope, so there is no search by values, and one scope
 * for each set of values depends on the table giving equal values the same Combination.
 */
#include "FindScopes/ScopeBuilder.h"

#include "vklib/Trace.h"

#include <algorithm>

void ScopeBuilder::ApplyResolutionType(LONG user, const Combinations& candidates)
{
    if (m_resolutionType != qvTreeWalk && m_resolutionType != qvWalkMerge)
        SAssertFailed("false", L"Unsupported profile resolution type: %1", m_resolutionType);

    if (candidates.empty())
        AddPrincipalWithoutValues(user);
    else if (m_resolutionType == qvWalkMerge && candidates.size() > 1)
        ApplyWalkMerge(user, candidates);
    else
        ApplyTreeWalk(user, candidates);
}

void ScopeBuilder::ApplyTreeWalk(LONG user, const Combinations& candidates)
{
    for (const Combination* candidate : candidates)
        AddPrincipalToResult(user, *candidate);
}

// Profile by profile, every candidate that holds a value of the profile is merged into everything accumulated so far.
void ScopeBuilder::ApplyWalkMerge(LONG user, const Combinations& candidates)
{
    m_accumulated.clear();
    // With candidates {1:x}, {2:z} and {2:w}, profile 1 leaves {1:x}, and profile 2 turns that
    // into {1:x, 2:z} and {1:x, 2:w}, so the user ends up in two scopes instead of three.
    for (const LONG profile : m_profiles) {
        m_merged.clear();
        for (const Combination* candidate : candidates) {
            if (!candidate->Find(profile))
                continue;
            // True only until some profile has a holder. Its holders then start the list, and the
            // loop below has nothing to run over.
            if (m_accumulated.empty())
                m_merged.push_back(candidate);
            for (const Combination* accumulated : m_accumulated)
                m_merged.push_back(MergeScopes(accumulated, candidate));
        }
        m_table.DropRepeats(m_merged);
        // A profile without holders leaves m_merged empty, and swapping then would lose all that
        // was accumulated.
        if (!m_merged.empty())
            m_accumulated.swap(m_merged);
    }

    for (const Combination* accumulated : m_accumulated)
        AddPrincipalToResult(user, *accumulated);
}

// A lone value replaces a different one. Several values belong together: one contradiction, and none of them is taken.
const Combination* ScopeBuilder::MergeScopes(const Combination* accumulated, const Combination* candidate)
{
    const auto contradicts = [&](const Combination::Entry& entry) {
        const Combination::Entry* held = accumulated->Find(entry.profile);
        return held && held->value != entry.value;
    };
    const auto& entries = candidate->entries;
    // Over {1:y}, the candidate {1:x, 2:z} is dropped whole, while {1:x} alone replaces y.
    if (entries.size() > 1 && std::any_of(entries.begin(), entries.end(), contradicts))
        return accumulated;
    return m_table.Overlay(accumulated, candidate);
}

void ScopeBuilder::AddPrincipalToResult(LONG user, const Combination& values)
{
    if (!values.scope) {
        const auto scope = MakeRefCounted<Scope>();
        scope->profileValues.reserve(values.entries.size());
        for (const Combination::Entry& entry : values.entries)
            scope->profileValues.emplace_back(entry.profile, *entry.value);
        m_result.Add(scope);
        values.scope = scope.Get();
    }

    // The repository gives the users in ID order, so the search is rarely needed.
    std::vector<LONG>& users = values.scope->principals;
    // Keeps the list ascending and free of repeats. In the second branch the last ID is not below
    // `user`, so lower_bound cannot return end().
    if (users.empty() || users.back() < user)
        users.push_back(user);
    else if (const auto place = std::lower_bound(users.begin(), users.end(), user); *place != user)
        users.insert(place, user);
}

void ScopeBuilder::AddPrincipalWithoutValues(LONG user)
{
    AddPrincipalToResult(user, *m_table.FromTexts({}));
}
