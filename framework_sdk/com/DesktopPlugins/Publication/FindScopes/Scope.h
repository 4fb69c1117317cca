// The result of resolving a publication's recipients. Nothing changes it after the resolution, so threads may share it.
#pragma once

#include "vklib/Containers.h"
#include "vklib/RefCount.h"
#include "vklib/Strings.h"

/// One value text, shared by every scope that holds it.
struct ProfileValue : CRefCount {
    SWCharString formula;
};

/// The users who receive one combination of profile values. A scope may have a million users, and a resolution as many
/// scopes, so both members are plain arrays.
struct Scope : CRefCount {
    /// Ascending.
    std::vector<LONG> principals;
    /// By ascending profile ID. Empty in the scope of the users who have no values.
    std::vector<std::pair<LONG, CSmartRefCountPtr<ProfileValue>>> profileValues;
};

/// No two scopes of one resolution have equal values, but a user may stand in several.
using ScopeArray = PXArray<CSmartRefCountPtr<Scope>>;
