// The relations between objects. Each is stored once, as links, and shows as a list property at either end.
#pragma once

#include "repository/Kinds.h"
#include "repository/bag/Bag.h"
#include "repository/store/Database.h"

namespace repository {

/// A table of links, with the columns `parent`, `child` and `value`.
struct LinkTable {
    std::string_view name;
    /// What queries call the relation that these links are a part of.
    std::wstring_view relation;
    std::wstring_view parentKind;
    bool (*acceptsChild)(const Kind& kind) noexcept;
    /// Whether a link's child can be the parent of another.
    bool nests = false;
    /// Whether links carry a value.
    bool valued = false;
};

extern const LinkTable MEMBERSHIPS;
std::span<const LinkTable* const> AllLinkTables() noexcept;

/// A property that lists the other ends of an object's links, by ascending ID.
struct LinkProperty {
    std::wstring_view name;
    const LinkTable& table;
    /// Whether the object that has the property is the links' parent.
    bool ofParent;
    /// The name that its pending lists are called after, where that is not its own.
    std::wstring_view editName;

    bool BelongsTo(const Kind& kind) const noexcept { return FitsEnd(kind, ofParent); }
    bool MayList(const Kind& kind) const noexcept { return FitsEnd(kind, !ofParent); }
    bool FitsEnd(const Kind& kind, bool parent) const noexcept;
};

std::span<const LinkProperty> AllLinkProperties() noexcept;
/// The kind's link properties that have this name or this edit name.
std::vector<const LinkProperty*> FindLinkProperties(const Kind& kind, std::wstring_view name);

/// The other end of a link.
struct Link {
    LONG id;
    std::wstring value;
};

/// Links as a list bag: IDs or, for valued links, bags of PX_ID and PX_VALUE.
BagPtr ListOfLinks(std::span<const Link> links, const LinkTable& table);
Property ItemOfLink(const Link& link, bool valued);
/// Throws DISP_E_TYPEMISMATCH for an item that is no link.
Link LinkOf(const Property& item);

enum class Direction { Down, Up };

/// The objects one step, or any number of steps, from `start` in a relation. Throws ComError for an unknown one.
Ids Walk(Database& database, std::wstring_view relation, const Ids& start, Direction direction, bool allTheWay);
/// Whether a relation links system objects only.
bool IsDirectoryRelation(std::wstring_view relation) noexcept;

/// The root folder's children name it by its ID or by 0. Gives a list of parents that holds either of them both.
void AddRootSynonyms(Ids& parents);

/// Everything below the objects in the folder tree, at any depth.
Ids Descendants(Database& database, const Ids& start);

inline constexpr wchar_t RELATION_GROUP_MEMBER[] = L"UserGroup-User";

} // namespace repository
