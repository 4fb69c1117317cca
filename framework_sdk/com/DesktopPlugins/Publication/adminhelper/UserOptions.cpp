#include "adminhelper/UserOptions.h"

#include "BasicPage/Keyset.h"
#include "BasicPage/RequestText.h"
#include "adminhelper/CompleteCollection.h"

#include <algorithm>

namespace {

enum class Direction { FirstPage, Forward, Backward };

bool IsIDList(std::wstring_view ids)
{
    if (ids.ends_with(L',') || ids.find(L'-') != std::wstring_view::npos)
        return false;
    for (SStrTok pieces(ids, L','); !pieces.AtEnd();) {
        if (!SWCharStringConv::FromString(pieces.LeftStr()))
            return false;
    }
    return true;
}

Direction DirectionOf(const UserOptionsQuery& query)
{
    if (!query.nextStart.name.empty())
        return Direction::Forward;
    return query.previousEnd.name.empty() ? Direction::FirstPage : Direction::Backward;
}

/// Kinds run against the names, which is what puts the groups first.
constexpr OrderKey WITH_GROUPS[] = {{WP_PX_KIND_W, true}, {WP_PX_NAME_W}};
constexpr OrderKey USERS_ONLY[] = {{WP_PX_NAME_W}};

Continuation PageOf(const UserOptionsQuery& query, Direction direction)
{
    const bool backward = direction == Direction::Backward;
    const PrincipalKey& key = backward ? query.previousEnd : query.nextStart;
    std::optional<RowPlace> place;
    if (direction != Direction::FirstPage)
        place = RowPlace{query.withGroups ? std::vector{key.kind, key.name} : std::vector{key.name}, key.id};
    return ContinueList(query.withGroups ? std::span<const OrderKey>(WITH_GROUPS) : USERS_ONLY, place, backward);
}

SWCharString QueryText(const UserOptionsQuery& query, Direction direction)
{
    SWCharString text = Concat({L"SELECT TOP ", SWCharStringConv::ToString(USER_OPTIONS_PER_PAGE), L" PX_ID, PX_NAME",
                                query.withGroups ? L", PX_KIND" : L"", L" FROM DX_SYSTEMOBJECTS WHERE (PX_KIND = '",
                                query.kind, L"'", query.withGroups ? L" OR PX_KIND = 'UserGroup')" : L")"});
    if (!query.ids.empty())
        text += Concat({query.exclude ? L" AND PX_ID NOT IN (" : L" AND PX_ID IN (", query.ids, L")"});
    if (!query.filter.empty())
        text += Concat({L" AND PX_NAME LIKE '%", LikeValue(query.filter), L"%' "});
    const Continuation page = PageOf(query, direction);
    return Concat({text, page.where, page.orderBy});
}

PrincipalKey KeyOf(ISInfoObject* row, bool withGroups)
{
    return {Described(Get(row, &ISInfoObject::get_Title)),
            withGroups ? Described(Get(row, &ISInfoObject::get_Kind)) : SWCharString(),
            Described(Get(row, &ISInfoObject::get_ID))};
}

SWCharString DisplayName(const PrincipalKey& key)
{
    return key.kind == KIND_USER_GROUP ? Concat({key.name, L" (", LoadMessage(MSG_GROUP), L")"}) : key.name;
}

} // namespace

PrincipalKey PostedPrincipalKey(const PageContext& page, std::wstring_view prefix, std::wstring_view fixedKind)
{
    const auto posted = [&](std::wstring_view field) { return page.Posted(Concat({prefix, field})); };
    return {posted(L"With").value_or(L""), fixedKind.empty() ? posted(L"Kind").value_or(L"") : SWCharString(fixedKind),
            PlaceID(posted(L"Id"))};
}

Html PlaceText(const PrincipalKey& key)
{
    return Html(key.id ? SWCharStringConv::ToString(*key.id) : SWCharString());
}

UserOptions BuildUserOptions(const PageContext& caller, ISObjectRepository* repository, const UserOptionsQuery& query)
{
    const PageContext page = caller.For("BuildUserOptions");
    if (!query.exclude && query.ids.empty())
        return {};
    if (!IsIDList(query.ids))
        page.Fail(E_INVALIDARG);

    const Direction direction = DirectionOf(query);
    const auto answer = page.Require(RunQuery(repository, QueryText(query, direction)));
    auto rows = page.Require(GetItems(answer));
    if (rows.empty())
        return {};
    const LONG matches = page.Require(Get(answer, &ISObjectCollection::get_ResultCount));
    const bool goesOn = std::ssize(rows) >= USER_OPTIONS_PER_PAGE && std::ssize(rows) != matches;
    if (direction == Direction::Backward)
        std::reverse(rows.begin(), rows.end());

    UserOptions list;
    for (const auto& row : rows) {
        list.options += FillTemplate(HTML_OPTION_ROW, page.Require(Get(row, &ISInfoObject::get_ID)),
                                     Html(DisplayName(KeyOf(row, query.withGroups))), Markup());
    }
    if (direction == Direction::Backward ? goesOn : direction == Direction::Forward)
        list.first = KeyOf(rows.front(), query.withGroups);
    if (direction == Direction::Backward || goesOn)
        list.last = KeyOf(rows.back(), query.withGroups);
    return list;
}

UsersAndGroups SplitUsersAndGroups(const PageContext& caller, ISObjectRepository* repository, std::wstring_view ids)
{
    const PageContext page = caller.For("SplitUsersAndGroups");
    if (ids.empty())
        return {};
    if (!IsIDList(ids))
        page.Fail(E_INVALIDARG);

    const SWCharString pattern = Concat({L"SELECT PX_ID, PX_KIND FROM DX_SYSTEMOBJECTS WHERE PX_ID in (", ids,
                                         L") AND PX_NAME > '%1' ORDER BY PX_NAME"});
    UsersAndGroups split;
    for (const auto& row : page.Require(GetItems(GetCompleteCollection(page, repository, {pattern})))) {
        const bool isGroup = page.Require(Get(row, &ISInfoObject::get_Kind)) == KIND_USER_GROUP;
        AppendSeparated(isGroup ? split.groups : split.users, L",",
                        SWCharStringConv::ToString(page.Require(Get(row, &ISInfoObject::get_ID))));
    }
    return split;
}
