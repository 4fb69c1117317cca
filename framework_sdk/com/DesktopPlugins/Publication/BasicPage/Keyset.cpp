#include "BasicPage/BasicPage.h"
#include "BasicPage/RequestText.h"

#include <algorithm>

namespace {

constexpr std::wstring_view DESCENDING = L"DESC";

/// One key of a keyset condition: a property, the literal of the boundary row's value, and the way the walk goes.
struct Bound {
    std::wstring_view name;
    SWCharString literal;
    bool ascending = true;

    SWCharString Compared(std::wstring_view relation) const { return Concat({name, L" ", relation, L" ", literal}); }
    std::wstring_view Beyond() const { return ascending ? L">" : L"<"; }
};

SWCharString Quoted(std::wstring_view value)
{
    return Concat({L"'", value, L"'"});
}

/// The rows whose keys come beyond the bounds in the order of the keys: each earlier key strictly beyond, or equal
/// and the later keys beyond. Only the last key may match inclusively.
SWCharString Lexicographic(const std::vector<Bound>& bounds, bool inclusive)
{
    if (bounds.empty())
        return {};
    const Bound& last = bounds.back();
    SWCharString condition = last.Compared(inclusive ? Concat({last.Beyond(), L"="}) : SWCharString(last.Beyond()));
    for (std::size_t i = bounds.size() - 1; i-- > 0;) {
        const bool bare = i > 0 && i + 2 == bounds.size();
        condition = Concat({bounds[i].Compared(bounds[i].Beyond()), L" OR (", bounds[i].Compared(L"="), L" AND ",
                            bare ? condition : Concat({L"(", condition, L")"}), L")"});
    }
    return Concat({L" AND (", condition, L")"});
}

/// The keys without a first one that the second repeats; none unless each has its value.
std::vector<KeyValue> UsableKeys(std::vector<KeyValue> keys)
{
    while (keys.size() > 1 && EqualsNoCase(keys[0].name, keys[1].name))
        keys.erase(keys.begin());
    if (std::ranges::any_of(keys, [](const KeyValue& key) { return key.value.empty(); }))
        return {};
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
    std::vector<Bound> bounds;
    bounds.reserve(keys.size());
    for (const KeyValue& key : keys)
        bounds.push_back({key.name, Quoted(QueryValue(key.value)), ascending});
    return Lexicographic(bounds, inclusive);
}

Continuation ContinueList(std::span<const OrderKey> keys, const std::optional<RowPlace>& place, bool backwards)
{
    const bool reversed = backwards && place;
    const auto descends = [&](const OrderKey& key) { return key.descending != reversed; };
    const OrderKey byID{WP_PX_ID_W, !keys.empty() && keys.back().descending};

    Continuation page{.reversed = reversed};
    page.orderBy = L" ORDER BY ";
    for (const OrderKey& key : keys)
        page.orderBy += Concat({Sorted(key.name, descends(key) ? DESCENDING : L""), L", "});
    page.orderBy += Sorted(byID.name, descends(byID) ? DESCENDING : L"");
    if (!place)
        return page;

    std::vector<Bound> bounds;
    bounds.reserve(keys.size() + 1);
    for (std::size_t i = 0; i < keys.size(); ++i)
        bounds.push_back({keys[i].name, Quoted(QueryValue(place->values.at(i))), !descends(keys[i])});
    if (place->id)
        bounds.push_back({byID.name, SWCharStringConv::ToString(*place->id), !descends(byID)});
    page.where = Lexicographic(bounds, !place->id);
    return page;
}

std::optional<LONG> PlaceID(const std::optional<SWCharString>& text)
{
    return text ? SWCharStringConv::FromString(*text) : std::nullopt;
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
