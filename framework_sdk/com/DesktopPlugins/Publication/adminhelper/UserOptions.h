// Users and user groups as the options of a list, a page at a time.
//
// An ID list is decimal IDs joined by commas. Any other text, like a failed query, ends the handler with the error
// page.
#pragma once

#include "BasicPage/PageContext.h"

inline constexpr LONG USER_OPTIONS_PER_PAGE = 1000;

/// The row at which a page starts or ends; none while the name is empty. The kind counts only in a list with groups.
/// A key without an ID goes on from the rows of its name and kind, so that it shows them again rather than skip one.
struct PrincipalKey {
    SWCharString name;
    SWCharString kind;
    std::optional<LONG> id;
};

/// The row that a pager posts back in the fields `prefix` + "With", + "Kind" and + "Id" (the prefix "start" or "end").
/// A `fixedKind` that is not empty stands for the kind field.
PrincipalKey PostedPrincipalKey(const PageContext& page, std::wstring_view prefix, std::wstring_view fixedKind = {});
/// The key's ID as a pager posts it back: empty without one.
Html PlaceText(const PrincipalKey& key);

struct UserOptionsQuery {
    SWCharString ids;
    /// Whether `ids` are the ones to leave out rather than the ones to list.
    bool exclude = false;
    /// The kind listed, and the groups beside it when `withGroups`.
    std::wstring_view kind = KIND_USER;
    bool withGroups = false;
    /// A text that the names must contain.
    SWCharString filter = {};
    /// The page is the one after `nextStart`, without that the one before `previousEnd`, and without both the first.
    PrincipalKey nextStart = {};
    PrincipalKey previousEnd = {};
};

struct UserOptions {
    /// Groups before users, each by name.
    Markup options;
    /// The first row when there is a previous page, and the last when there is a next one.
    PrincipalKey first;
    PrincipalKey last;
};

UserOptions BuildUserOptions(const PageContext& page, ISObjectRepository* repository, const UserOptionsQuery& query);

/// Two ID lists, each in the order of the names.
struct UsersAndGroups {
    SWCharString users;
    SWCharString groups;
};

/// An ID of an object that no longer exists is in neither list; whatever is no group counts as a user.
UsersAndGroups SplitUsersAndGroups(const PageContext& page, ISObjectRepository* repository, std::wstring_view ids);
