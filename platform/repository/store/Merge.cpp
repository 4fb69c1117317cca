#include "repository/store/Merge.h"

#include "vklib/Strings.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace repository {
namespace {

/// Entries of a bag that one page edits together, and that therefore change together or not at all: a schedule's
/// recurrence is one rule, and its destination is the single destination with the list beside it. Every other entry
/// of a bag is a unit of its own.
struct UnitGroup {
    std::wstring_view property;
    std::wstring_view unit;
    std::span<const std::wstring_view> entries;
};

constexpr std::array<std::wstring_view, 13> RECURRENCE{
    L"PX_SCHEDULE_TYPE",  L"PX_RIGHT_NOW",     L"PX_BEGIN_DATE",      L"PX_END_DATE",         L"PX_INTERVAL_MINUTES",
    L"PX_INTERVAL_HOURS", L"PX_INTERVAL_DAYS", L"PX_INTERVAL_MONTHS", L"PX_INTERVAL_NTH_DAY", L"PX_CALENDAR_ID",
    L"PX_CALENDAR_RULES", L"PX_DEPENDENCIES",  L"PX_DEPENDANTS"};
constexpr std::array<std::wstring_view, 2> DESTINATION{WP_PX_DESTINATION_W, WP_PX_DESTINATIONS_W};
constexpr std::array<std::wstring_view, 2> SERVER_GROUP{L"PX_SERVER_GROUP_CHOICE", L"PX_SERVER_GROUP"};
constexpr std::array<std::wstring_view, 4> NOTIFICATION{WP_PX_NOTIFICATION_W, L"PX_AUDIT_OPTION",
                                                        L"PX_SUCCESS_DESTINATIONS", L"PX_FAILURE_DESTINATIONS"};

constexpr UnitGroup UNIT_GROUPS[] = {
    {WP_PX_SCHEDULEINFO_W, L"recurrence", RECURRENCE},
    {WP_PX_SCHEDULEINFO_W, L"destination", DESTINATION},
    {WP_PX_SCHEDULEINFO_W, L"server group", SERVER_GROUP},
    {WP_PX_SCHEDULEINFO_W, L"notification", NOTIFICATION},
};

std::wstring UnitOf(std::wstring_view property, std::wstring_view entry)
{
    for (const UnitGroup& group : UNIT_GROUPS) {
        if (EqualsNoCase(group.property, property) &&
            std::ranges::any_of(group.entries, [&](std::wstring_view name) { return EqualsNoCase(name, entry); }))
            return std::wstring(group.unit);
    }
    return FoldCase(entry);
}

/// What a decision takes for a unit.
enum class Take { Stored, Now, Conflict };

/// `same(a, b)` compares a unit in two versions; `shown` is null when the page's version is not known.
template <typename Same, typename Version>
Take Decide(const Same& same, const Version* shown, const Version& read, const Version& now, const Version& stored)
{
    if (same(now, read) || (shown && same(now, *shown)) || same(stored, now))
        return Take::Stored;
    return same(stored, shown ? *shown : read) ? Take::Now : Take::Conflict;
}

/// A property that is missing and one that holds nothing come to the same for its user: an empty text, or a bag
/// with nothing in it. An object's defaults show so where nothing is stored.
bool HoldsNothing(const std::optional<Property>& property)
{
    if (!property || property->IsTransient())
        return true;
    const bool noValue =
        property->value.vt == VT_EMPTY || (property->value.vt == VT_BSTR && SysStringLen(property->value.bstrVal) == 0);
    return noValue && SameContent(property->bag, nullptr);
}

bool SameEntry(const std::optional<Property>& left, const std::optional<Property>& right)
{
    if (HoldsNothing(left) || HoldsNothing(right))
        return HoldsNothing(left) && HoldsNothing(right);
    return SameContent(*left, *right);
}

bool SameItem(const Property& left, const Property& right)
{
    return SameValue(left.value, right.value) && SameContent(left.bag, right.bag);
}

BagPtr BagOf(const Property* property)
{
    return property && property->bag ? property->bag : Bag::New();
}

/// The entries of a bag by unit.
std::map<std::wstring, std::vector<Property>> Units(std::wstring_view property, const BagPtr& bag)
{
    std::map<std::wstring, std::vector<Property>> units;
    for (Property& entry : bag->Properties()) {
        if (!entry.IsTransient())
            units[UnitOf(property, entry.name)].push_back(std::move(entry));
    }
    return units;
}

bool SameUnit(const std::vector<Property>& left, const std::vector<Property>& right)
{
    return left.size() == right.size() && std::ranges::all_of(left, [&](const Property& entry) {
               return std::ranges::any_of(right, [&](const Property& other) {
                   return EqualsNoCase(entry.name, other.name) && SameContent(entry, other);
               });
           });
}

Property MergeUnits(std::wstring_view name, const PropertyVersions& versions, bool shownKnown, Conflicts& conflicts)
{
    using Entries = std::vector<Property>;
    const auto shown = Units(name, BagOf(versions.shown));
    const auto read = Units(name, BagOf(versions.read));
    const auto now = Units(name, BagOf(versions.now));
    const auto stored = Units(name, BagOf(versions.stored));
    const auto unitIn = [](const auto& units, const std::wstring& unit) {
        const auto found = units.find(unit);
        return found == units.end() ? Entries() : found->second;
    };

    std::set<std::wstring> names;
    for (const auto* units : {&shown, &read, &now, &stored}) {
        for (const auto& unit : *units)
            names.insert(unit.first);
    }
    BagPtr merged = BagOf(versions.stored)->Clone();
    for (const std::wstring& unit : names) {
        const Entries shownUnit = unitIn(shown, unit);
        const Take take = Decide(SameUnit, shownKnown ? &shownUnit : nullptr, unitIn(read, unit), unitIn(now, unit),
                                 unitIn(stored, unit));
        if (take == Take::Conflict)
            conflicts.push_back(Concat({name, L"/", unit}));
        if (take != Take::Now)
            continue;
        for (const Property& entry : unitIn(stored, unit))
            merged->Remove(entry.name);
        for (const Property& entry : unitIn(now, unit))
            merged->Put(entry.Clone());
    }
    return {std::wstring(name), {}, std::move(merged), versions.now->flags};
}

/// The items that the save added to what it started from go in, and those that it removed go out; what other
/// commits did to the list stays.
Property MergeItems(std::wstring_view name, const PropertyVersions& versions, bool shownKnown)
{
    const std::vector<Property> base = BagOf(shownKnown ? versions.shown : versions.read)->ListItems();
    const std::vector<Property> now = versions.now->bag->ListItems();
    const auto holds = [](const std::vector<Property>& items, const Property& item) {
        return std::ranges::any_of(items, [&](const Property& other) { return SameItem(item, other); });
    };

    BagPtr merged = Bag::New();
    merged->ListClear();
    std::vector<Property> kept;
    for (const Property& item : BagOf(versions.stored)->ListItems()) {
        if ((holds(now, item) || !holds(base, item)) && !holds(kept, item))
            kept.push_back(item);
    }
    for (const Property& item : now) {
        if (!holds(kept, item))
            kept.push_back(item);
    }
    for (const Property& item : kept)
        merged->ListAppend(item.Clone());
    return {std::wstring(name), {}, std::move(merged), versions.now->flags};
}

std::optional<Property> Copy(const Property* property)
{
    return property ? std::optional(property->Clone()) : std::nullopt;
}

} // namespace

bool IsListBag(const Property& property)
{
    return property.bag && property.bag->Has(WP_PX_TOTAL_W);
}

std::optional<Property> MergeProperty(std::wstring_view name, const PropertyVersions& versions, Conflicts& conflicts,
                                      bool asOneValue)
{
    const bool shownKnown = versions.shownKnown;
    const auto nowOrStored = [&](const Property* property) { return property && property->bag; };
    if (!asOneValue && nowOrStored(versions.now) && nowOrStored(versions.stored)) {
        if (IsListBag(*versions.now) && IsListBag(*versions.stored)) {
            if (SameContent(*versions.now, versions.read ? *versions.read : Property{}))
                return Copy(versions.stored);
            return MergeItems(name, versions, shownKnown);
        }
        if (!IsListBag(*versions.now) && !IsListBag(*versions.stored))
            return MergeUnits(name, versions, shownKnown, conflicts);
    }

    const auto same = [](const Property* left, const Property* right) { return SameEntry(Copy(left), Copy(right)); };
    const auto* shown = shownKnown ? &versions.shown : nullptr;
    switch (Decide(same, shown, versions.read, versions.now, versions.stored)) {
    case Take::Stored:
        // Where both hold nothing, what the save gives is kept as it was given.
        if (same(versions.stored, nullptr) && same(versions.now, nullptr))
            return Copy(versions.now);
        return Copy(versions.stored);
    case Take::Now:
        return Copy(versions.now);
    case Take::Conflict:
        conflicts.emplace_back(name);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace repository
