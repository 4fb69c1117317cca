// The repository queries of the recipient resolution. Each takes a list of decimal IDs joined by commas.
#pragma once

#include "common/QueryPager.h"

/// The profiles, with their own targets.
QueryByID ProfileQuery(std::wstring_view profiles);
/// The users that hold a value of one of the profiles, themselves or through a group.
QueryByID ProfileUserQuery(std::wstring_view profiles);
/// The principals and the groups below them, each group with its users.
QueryByID RecipientQuery(std::wstring_view principals);
/// The users among the principals and below them, with their groups, and with their values when `withValues`.
QueryByID RecipientUserQuery(std::wstring_view principals, bool withValues);
/// The groups and all groups above them, with their parents, and with their values when `withValues`.
QueryByID GroupQuery(std::wstring_view groups, bool withValues);
