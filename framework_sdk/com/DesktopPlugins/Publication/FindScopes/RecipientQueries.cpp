/*
 * Builds the repository queries as text around a list of IDs. Each public function supplies the
 * columns and the condition, and Paged adds the row limit, the continuation and the order by PX_ID
 * that reading page by page relies on. The continuation is joined on with AND, so a condition with
 * an OR must be in parentheses as a whole.
 */
#include "FindScopes/RecipientQueries.h"

namespace {

// The queries about profiles are continued with a blank before the ID, those about memberships without one.
constexpr std::wstring_view PROFILES_AFTER = L" AND (PX_ID > ";
constexpr std::wstring_view MEMBERS_AFTER = L" AND (PX_ID >";

QueryByID Paged(std::wstring_view continuation, std::initializer_list<std::wstring_view> pieces)
{
    return {L"SELECT TOP 10000" + Concat(pieces), continuation, L")", L" order by PX_ID"};
}

SWCharString AmongOrBelow(std::wstring_view principals)
{
    // Leaves the parenthesis before Descendents open. The caller must close it, and may first add
    // a condition that applies to the descendants alone.
    return Concat({L"(PX_ID in (", principals, LR"q()) OR (Descendents("PX_NAME='UserGroup-User'", "PX_ID in ()q",
                   principals, LR"q()"))q"});
}

std::wstring_view ValuesIf(bool withValues)
{
    return withValues ? L", PX_PROFILE_VALUES" : L"";
}

} // namespace

QueryByID ProfileQuery(std::wstring_view profiles)
{
    return Paged(PROFILES_AFTER, {L" PX_PROFILE_TARGETS from DX_SYSTEMOBJS WHERE PX_ID in (", profiles, L")"});
}

QueryByID ProfileUserQuery(std::wstring_view profiles)
{
    // Used both alone and inside a double-quoted argument, hence the single quotes, doubled where
    // they are nested.
    const SWCharString holders =
        Concat({L"DESCENDENTS('PX_NAME = ''Profile-Principal''', 'PX_ID IN (", profiles, L")')"});
    return Paged(PROFILES_AFTER,
                 {LR"q( PX_ID FROM DX_SYSTEMOBJS WHERE ((DESCENDENTS("PX_NAME = 'UserGroup-User'",  ")q", holders,
                  LR"q(") OR )q", holders, L") AND (PX_OBTYPE=", SWCharStringConv::ToString(OBTYPE_USER), L"))"});
}

QueryByID RecipientQuery(std::wstring_view principals)
{
    // The type condition falls inside the open parenthesis, so it limits only the descendants: the
    // principals themselves come back whatever their kind.
    return Paged(MEMBERS_AFTER, {L" PX_OBTYPE, PX_GROUP_MEMBERS FROM DX_SYSTEMOBJS WHERE (", AmongOrBelow(principals),
                                 L" AND (PX_OBTYPE = ", SWCharStringConv::ToString(OBTYPE_USER_GROUP), L")))"});
}

QueryByID RecipientUserQuery(std::wstring_view principals, bool withValues)
{
    // Here the open parenthesis is closed before the type condition, which therefore limits
    // principals and descendants alike.
    return Paged(MEMBERS_AFTER,
                 {L" PX_OBTYPE, PX_USERGROUPS", ValuesIf(withValues), L" FROM DX_SYSTEMOBJS WHERE ((",
                  AmongOrBelow(principals), L")) AND (PX_OBTYPE = ", SWCharStringConv::ToString(OBTYPE_USER), L"))"});
}

QueryByID GroupQuery(std::wstring_view groups, bool withValues)
{
    return Paged(MEMBERS_AFTER, {L" PX_OBTYPE, PX_USERGROUPS", ValuesIf(withValues), L" FROM DX_SYSTEMOBJS WHERE ",
                                 LR"q((ANCESTORS("PX_NAME = 'UserGroup-User'", "PX_ID in ()q", groups,
                                 LR"q()") OR (PX_ID in ()q", groups, L")))"});
}
