#include "BasicPage/BasicPage.h"
#include "BasicPage/RequestText.h"

#include <algorithm>

namespace {

constexpr std::wstring_view DESCENDING = L"DESC";

SWCharString Comparison(const KeyValue& key, std::wstring_view relation)
{
    return Concat({key.name, L" ", relation, L" '", key.value, L"'"});
}

/// The keys ready for a query, without a first one that the second repeats; none unless each has its value.
std::vector<KeyValue> UsableKeys(std::vector<KeyValue> keys)
{
    while (keys.size() > 1 && EqualsNoCase(keys[0].name, keys[1].name))
        keys.erase(keys.begin());
    if (std::ranges::any_of(keys, [](const KeyValue& key) { return key.value.empty(); }))
        return {};
    for (KeyValue& key : keys)
        key.value = QueryValue(key.value);
    return keys;
}

std::vector<KeyValue> ValuesOf(const std::vector<PageKey>& keys, SWCharString PageKey::*which)
{
    std::vector<KeyValue> values;
    values.reserve(keys.size());
    for (const PageKey& key : keys)
        values.push_back({key.name, key.*which});
    return values;
}

SWCharString SortOrder(bool descending)
{
    return SWCharString(descending ? DESCENDING : L"");
}

SWCharString Sorted(std::wstring_view field, std::wstring_view sortOrder)
{
    return Concat({field, EqualsNoCase(sortOrder, DESCENDING) ? L" DESC" : L""});
}

/// The text that the search form's code stands for; empty for an unknown code.
std::wstring_view Decode(std::wstring_view code, std::initializer_list<std::wstring_view> texts)
{
    LONG number = 0;
    for (const std::wstring_view text : texts) {
        if (code == SWCharStringConv::ToString(number++))
            return text;
    }
    return {};
}

} // namespace

SWCharString CBasicPage::BuildKeysetCondition(const std::vector<KeyValue>& keys, bool ascending, bool inclusive)
{
    if (keys.empty())
        return {};
    const SWCharString strict = ascending ? L">" : L"<";
    SWCharString condition = Comparison(keys.back(), inclusive ? strict + L"=" : strict);
    for (std::size_t i = keys.size() - 1; i-- > 0;) {
        const bool bare = i > 0 && i + 2 == keys.size();
        condition = Concat({Comparison(keys[i], strict), L" OR (", Comparison(keys[i], L"="), L" AND ",
                            bare ? condition : Concat({L"(", condition, L")"}), L")"});
    }
    return Concat({L" AND (", condition, L")"});
}

KeysetClause CBasicPage::BuildPageWhereClause(bool descending, std::wstring_view prevOrNext,
                                              const std::vector<PageKey>& keys)
{
    const std::vector<KeyValue> start = UsableKeys(ValuesOf(keys, &PageKey::start));
    if (start.empty())
        return BuildIndexWhereClause(descending, prevOrNext, ValuesOf(keys, &PageKey::end));
    return {BuildKeysetCondition(start, !descending, true), SortOrder(descending), false};
}

KeysetClause CBasicPage::BuildIndexWhereClause(bool descending, std::wstring_view prevOrNext,
                                               const std::vector<KeyValue>& keys)
{
    const std::vector<KeyValue> boundary = UsableKeys(keys);
    const bool reversed = !boundary.empty() && prevOrNext == DIRECTION_PREVIOUS;
    const bool ascending = descending == reversed;
    return {BuildKeysetCondition(boundary, ascending, false), SortOrder(!ascending), reversed};
}

SWCharString CBasicPage::BuildOrderByClause(std::wstring_view sortField, std::wstring_view nameField,
                                            std::wstring_view idField, std::wstring_view sortOrder)
{
    const SWCharString first = EqualsNoCase(sortField, nameField) ? L"" : Sorted(sortField, sortOrder) + L", ";
    return Concat({L" ORDER BY ", first, Sorted(nameField, sortOrder), L", ", Sorted(idField, sortOrder)});
}

SWCharString CBasicPage::BuildOrderByClause(std::wstring_view sortField, std::wstring_view idField,
                                            std::wstring_view sortOrder)
{
    const SWCharString second = EqualsNoCase(sortField, idField) ? L"" : L", " + Sorted(idField, sortOrder);
    return Concat({L" ORDER BY ", Sorted(sortField, sortOrder), second});
}

SWCharString CBasicPage::BuildSearchCondition(std::wstring_view fieldCode, std::wstring_view conditionCode,
                                              std::wstring_view value)
{
    if (value.empty())
        return {};
    const std::wstring_view field = Decode(fieldCode, {WP_PX_NAME_W, WP_PX_DESCRIPTION_W});
    const std::wstring_view relation = Decode(conditionCode, {L"=", L"!=", L" LIKE ", L" NOT LIKE "});
    if (relation.ends_with(L'='))
        return Concat({field, relation, L"'", QueryValue(value), L"'"});
    return Concat({field, relation, L"'%", LikeValue(value), L"%'"});
}
