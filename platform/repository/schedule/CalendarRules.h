// The calendar rules of a schedule or of a calendar object: a list of bags.
#pragma once

#include "repository/bag/Bag.h"
#include "repository/schedule/Recurrence.h"

namespace repository {

/// The rules of a calendar object.
inline constexpr wchar_t PX_TEMPLATE_DAYS[] = L"PX_TEMPLATE_DAYS";

CComPtr<ISCalendarRuleList> MakeCalendarRules(BagPath list);
std::vector<DayRule> ReadCalendarRules(const BagPath& list);

} // namespace repository
