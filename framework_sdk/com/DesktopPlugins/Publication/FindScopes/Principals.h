// Reads what the resolution needs of a user or a group in a query's result. An object of any other kind is asserted
// and has nothing.
#pragma once

#include "FindScopes/Combinations.h"
#include "api/InfoObject.h"
#include "com/Result.h"

/// Sorts the IDs and drops repeats.
void MakeAscending(std::vector<LONG>& ids);

Result<LONG> GetPrincipalKind(ISInfoObject* principal);

/// The groups that the principal belongs to directly, ascending.
Result<std::vector<LONG>> GetParentGroupIDs(ISInfoObject* principal);

/// The values that the principal itself holds of the given profiles. Of two for one profile, the later.
Result<ProfileTexts> GetOwnValues(ISInfoObject* principal, const PXSet<LONG>& profiles);

/// The users that belong to the group directly.
Result<std::vector<LONG>> GetMemberIDs(ISInfoObject* group);
