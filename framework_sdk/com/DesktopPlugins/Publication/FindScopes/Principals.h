// Reads what the resolution needs of a user or a group in a query's result. An object of any other kind is asserted
// and has nothing.
#pragma once

#include "FindScopes/Combinations.h"
#include "api/InfoObject.h"
#include "com/Result.h"

/// Sorts the IDs and drops repeats.
void MakeAscending(std::vector<LONG>& ids);

Result<LONG> GetPrincipalKind(ISInfoObject* principal);

/// What the resolution reads of a user or a group.
struct PrincipalFacts {
    /// Those that it belongs to directly, ascending.
    std::vector<LONG> groups;
    /// The values that it holds itself of the profiles in use. Of two for one profile, the later.
    ProfileTexts values;
};

/// Reads both through one of the principal's interfaces; without profiles, no values. The first failure is returned.
Result<PrincipalFacts> GetPrincipalFacts(ISInfoObject* principal, const PXSet<LONG>& profiles);

/// The users that belong to the group directly.
Result<std::vector<LONG>> GetMemberIDs(ISInfoObject* group);
