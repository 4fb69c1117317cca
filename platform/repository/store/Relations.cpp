/*
 * Describes the tables that link one object to another, turns links into property items and back,
 * and follows links or folder parents through the database. The link tables and the properties
 * that show them are constant data, so looking up a property, listing its links and walking a
 * relation work from the same rows. A walk asks SQLite for one level of links at a time and
 * repeats that where links can nest. Descendants repeats its query over parents in the same way.
 */
#include "repository/store/Relations.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <algorithm>

namespace repository {
namespace {

bool IsUser(const Kind& kind) noexcept
{
    return kind.objectType == OBTYPE_USER;
}

bool IsGroup(const Kind& kind) noexcept
{
    return kind.objectType == OBTYPE_USER_GROUP;
}

bool IsPrincipal(const Kind& kind) noexcept
{
    return IsUser(kind) || IsGroup(kind);
}

bool CanBeFiled(const Kind& kind) noexcept
{
    // The two category kinds are the parents in the filing tables. As they cannot be children
    // there, no filing leads on to another, and neither table has to nest.
    return kind.table == query::Table::InfoObjects && kind.name != KIND_CATEGORY && kind.name != KIND_PERSONAL_CATEGORY;
}

// Users and groups are linked in tables of their own, so that a walk never asks a user for its members.
constexpr LinkTable SUBGROUPS{"subgroups", RELATION_GROUP_MEMBER, KIND_USER_GROUP, IsGroup, true};
constexpr LinkTable PROFILE_VALUES{"profile_values", L"Profile-Principal", KIND_PROFILE, IsPrincipal, false, true};
constexpr LinkTable CORPORATE_FILINGS{"corporate_filings", L"Category-Document", KIND_CATEGORY, CanBeFiled};
constexpr LinkTable PERSONAL_FILINGS{"personal_filings", L"Category-Document", KIND_PERSONAL_CATEGORY, CanBeFiled};

constexpr const LinkTable* LINK_TABLES[] = {&MEMBERSHIPS, &SUBGROUPS, &PROFILE_VALUES, &CORPORATE_FILINGS,
                                            &PERSONAL_FILINGS};

// A name alone does not pick a row: a user's groups come from MEMBERSHIPS and a group's from
// SUBGROUPS, under one property name. The third field tells whether the list sits on the parent's
// end of the link. The last is a second name, under which both category rows can be found.
constexpr LinkProperty LINK_PROPERTIES[] = {
    {WP_PX_USERGROUPS_W, MEMBERSHIPS, false},
    {WP_PX_USERGROUPS_W, SUBGROUPS, false},
    {WP_PX_GROUP_MEMBERS_W, MEMBERSHIPS, true},
    {WP_PX_PROFILE_VALUES_W, PROFILE_VALUES, false},
    {WP_PX_DOCUMENTS_W, CORPORATE_FILINGS, true},
    {WP_PX_DOCUMENTS_W, PERSONAL_FILINGS, true},
    {WP_PX_CORPORATE_CATEGORIES_W, CORPORATE_FILINGS, false, WP_PX_CATEGORIES_W},
    {WP_PX_PERSONAL_CATEGORIES_W, PERSONAL_FILINGS, false, WP_PX_CATEGORIES_W},
};

/// Appends the objects one link away, in no order.
void Step(Database& database, const LinkTable& table, const Ids& from, Direction direction, Ids& reached)
{
    const bool down = direction == Direction::Down;
    const std::string to = down ? "l.child" : "l.parent";
    const std::string key = down ? "l.parent" : "l.child";
    const std::string links = std::string(table.name) + " l";
    const auto read = [&](Statement statement) {
        while (statement.Step())
            reached.push_back(statement.Long(0));
    };
    const std::optional<IdRange> range = CloseRange(from);
    // Without gaps, the bounds alone select the right keys. With gaps, as in 4 and 6, the range
    // also meets key 5, which in_ids has to drop.
    if (range && range->gapless)
        read(database.Select("SELECT " + to + " FROM " + links + " WHERE " + key + " BETWEEN ? AND ?", range->first,
                             range->last));
    else if (range)
        read(database.Select("SELECT " + to + " FROM " + links + " WHERE " + key + " BETWEEN ? AND ? AND in_ids(?, " +
                                 key + ")",
                             range->first, range->last, std::make_shared<const Ids>(from)));
    else
        read(database.Select("SELECT " + to + " FROM json_each(?) i CROSS JOIN " + links + " ON " + key + " = i.value",
                             IdTable(from)));
}

/// What repeated steps lead to, in no order. Each object is left once, so cycles and diamonds cost nothing.
template <class StepFrom>
Ids Closure(Ids frontier, StepFrom step)
{
    // The start is not marked as seen, so it is in the result if links lead back to it. With links
    // 1 to 2 and 2 to 1, starting at 1 gives 2, then 1, then 2 again, which is dropped; the
    // frontier is then empty and the loop ends.
    std::unordered_set<LONG> seen;
    Ids reached;
    while (!frontier.empty()) {
        frontier = step(frontier);
        std::erase_if(frontier, [&](LONG id) { return !seen.insert(id).second; });
        reached.insert(reached.end(), frontier.begin(), frontier.end());
    }
    return reached;
}

} // namespace

constexpr LinkTable MEMBERSHIPS{"memberships", RELATION_GROUP_MEMBER, KIND_USER_GROUP, IsUser};

std::span<const LinkTable* const> AllLinkTables() noexcept
{
    return LINK_TABLES;
}

bool LinkProperty::FitsEnd(const Kind& kind, bool parent) const noexcept
{
    return parent ? kind.name == table.parentKind : table.acceptsChild(kind);
}

std::span<const LinkProperty> AllLinkProperties() noexcept
{
    return LINK_PROPERTIES;
}

// An empty answer tells Page::ReadProperties that a kind keeps the name as an ordinary property,
// not as links.
std::vector<const LinkProperty*> FindLinkProperties(const Kind& kind, std::wstring_view name)
{
    std::vector<const LinkProperty*> found;
    for (const LinkProperty& property : LINK_PROPERTIES) {
        // Rows without a second name have an empty one, which an empty name would match but for
        // the check.
        const bool named =
            EqualsNoCase(name, property.name) || (!name.empty() && EqualsNoCase(name, property.editName));
        if (named && property.BelongsTo(kind))
            found.push_back(&property);
    }
    return found;
}

BagPtr ListOfLinks(std::span<const Link> links, const LinkTable& table)
{
    BagPtr list = Bag::New();
    list->ListClear();
    for (const Link& link : links)
        list->ListAppend(ItemOfLink(link, table.valued));
    return list;
}

Property ItemOfLink(const Link& link, bool valued)
{
    if (!valued)
        return {{}, CComVariant(link.id)};
    BagPtr item = Bag::New();
    item->Set(WP_PX_ID_W, CComVariant(link.id));
    item->Set(WP_PX_VALUE_W, CComVariant(link.value));
    return {{}, {}, std::move(item)};
}

// Reads both forms that ItemOfLink makes, going by whether the item has a bag. A missing value
// becomes empty text, but a missing ID throws.
Link LinkOf(const Property& item)
{
    const std::optional<LONG> id = item.bag ? item.bag->Long(WP_PX_ID_W) : AsLong(item.value);
    if (!id)
        throw ComError(DISP_E_TYPEMISMATCH, L"A list of related objects holds something that is no ID.");
    return {*id, item.bag ? item.bag->Text(WP_PX_VALUE_W).value_or(L"") : L""};
}

Ids Walk(Database& database, std::wstring_view relation, const Ids& start, Direction direction, bool allTheWay)
{
    std::vector<const LinkTable*> tables;
    std::ranges::copy_if(LINK_TABLES, std::back_inserter(tables),
                         [&](const LinkTable* table) { return EqualsNoCase(table->relation, relation); });
    // An empty result would look like an object without relatives, so an unknown relation throws
    // instead.
    if (tables.empty())
        throw ComError(E_INVALIDARG, Concat({L"The query names the unknown relation ", relation, L"."}));

    const auto step = [&](const Ids& from, bool nesting) {
        Ids reached;
        for (const LinkTable* table : tables) {
            if (table->nests == nesting)
                Step(database, *table, from, direction, reached);
        }
        return reached;
    };
    // Closure leaves out the start unless links lead back to it, yet the start's own links count
    // as well.
    const auto withStart = [&](Ids ids) {
        ids.insert(ids.end(), start.begin(), start.end());
        SortIds(ids);
        return ids;
    };
    const auto nestingStep = [&](const Ids& from) { return step(from, true); };

    // A link that does not nest can only be a path's lowest.
    Ids outer;
    Ids inner;
    if (!allTheWay) {
        inner = nestingStep(start);
        outer = step(start, false);
    } else if (direction == Direction::Down) {
        // Going down, all nested groups must be known before their members are read. If group 1
        // holds group 2 and user 7 is in group 2, inner is 2, the step from 1 and 2 finds 7, and
        // the answer is 2 and 7.
        inner = Closure(start, nestingStep);
        outer = step(withStart(inner), false);
    } else {
        // Going up, the order turns round: user 7 leads to group 2 first, and the closure from
        // there finds group 1. The start stays in, since it may itself be a group.
        outer = step(start, false);
        inner = Closure(withStart(outer), nestingStep);
    }
    outer.insert(outer.end(), inner.begin(), inner.end());
    SortIds(outer);
    return outer;
}

bool IsDirectoryRelation(std::wstring_view relation) noexcept
{
    // SUBGROUPS has the same relation as MEMBERSHIPS, so it needs no test of its own.
    return EqualsNoCase(relation, MEMBERSHIPS.relation) || EqualsNoCase(relation, PROFILE_VALUES.relation);
}

void AddRootSynonyms(Ids& parents)
{
    // Children of the root folder are sought under both 0 and its ID. This can list a parent
    // twice; Closure drops children that are found again.
    if (std::ranges::any_of(parents, [](LONG id) { return ParentObject(id) == SEC_ID_ROOT_FOLDER; }))
        parents.insert(parents.end(), {0, SEC_ID_ROOT_FOLDER});
}

Ids Descendants(Database& database, const Ids& start)
{
    // The parents are taken by value because the synonyms are added to them, and Closure's
    // frontier must not change. A start object is in the answer if it lies below another one.
    Ids below = Closure(start, [&](Ids parents) {
        AddRootSynonyms(parents);
        return database
            .Select("SELECT o.id FROM json_each(?) i CROSS JOIN objects o ON o.parent = i.value", IdTable(parents))
            .Column();
    });
    SortIds(below);
    return below;
}

} // namespace repository
