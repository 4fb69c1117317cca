// The lower half of the Properties tab: the profile targets, and who receives which copy because of them.
// Whatever fails throws ComError.
#pragma once

#include "console/pages/Parts.h"

namespace console {

Markup TargetsCard(const Visit& visit, ISPublication* publication);
/// Carries out the form's "add_target" or "remove_target" field; false when there is neither.
bool ApplyTargetChange(const Visit& visit, ISPublication* publication);

/// The first scopes and the first users of each. A resolution that fails shows its reason in their place, so that
/// the tab can still be used to put it right.
Markup ScopesCard(const Visit& visit, ISPublication* publication);

} // namespace console
