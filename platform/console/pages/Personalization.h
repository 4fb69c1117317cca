// The lower half of the Properties tab: the profile targets, and who receives which copy because of them.
// Whatever fails throws ComError.
#pragma once

#include "console/pages/Parts.h"

namespace console {

/// Names the targets' card in URLs, as a list's key names its card.
inline constexpr wchar_t TARGETS_CARD[] = L"targets";

Markup TargetsCard(const Visit& visit, ISPublication* publication);
/// Carries out the form's "add_target" or "remove_target" field; false when there is neither.
bool ApplyTargetChange(const Visit& visit, ISPublication* publication);

/// The card in which the tab's script shows the answer of ServeScopes, so that the tab is sent without resolving the
/// publication's recipients, and a resolution that fails leaves the rest of the tab usable to put it right.
Markup ScopesCard(LONG publication);

} // namespace console
