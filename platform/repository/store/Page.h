// Objects as they were read from the store. A page is constant, so threads may share it.
//
// A page is read with a few statements, whatever its size, and no bag is built for a row until somebody needs it. When
// its objects are all those of a short range of IDs, as a directory's users mostly are, each statement reads them in
// one pass over that range rather than with a seek for each.
#pragma once

#include "repository/store/Relations.h"
#include "repository/store/Store.h"

#include <ctime>

namespace repository {

/// The properties that a query asked for.
struct Selection {
    /// Empty for all.
    std::vector<std::wstring> names;

    bool Includes(std::wstring_view name) const noexcept;
};

/// What the store knows of every object.
struct Identity {
    LONG id = 0;
    const Kind* kind = nullptr;
    LONG parent = NO_PARENT;
    LONG owner = 0;
    bool instance = false;
    std::time_t updated = 0;
    /// UTF-8.
    std::string name;
};

/// Nothing when there is no such object.
std::optional<Identity> ReadIdentity(Database& database, LONG id);
/// An object's parent, the parent's parent and so on, given its PX_PARENTID.
std::vector<Identity> ReadAncestors(Database& database, LONG parentId);
/// A bag of the properties that every object has, whatever was selected.
BagPtr IdentityBag(const Identity& identity);
/// A property that follows from the identity, as a page that selects it shows it; nothing for one that does not.
std::optional<Property> IdentityProperty(const Identity& identity, std::wstring_view name);

/// An object's PX_CUID. There is one repository, so it can follow from the ID.
std::wstring CuidOf(LONG id);

/// Whether the store works the property out for each read, and ignores what is written to it.
bool IsComputed(std::wstring_view name) noexcept;
/// Whether the property is a member of Identity, or follows from one.
bool IsInIdentity(std::wstring_view name) noexcept;

class Page {
public:
    /// Reads the objects, in the order given. Throws E_ITEM_NOT_FOUND when one is not stored.
    Page(Transaction& transaction, std::span<const LONG> ids, Selection selection);
    /// The answer to a COUNT query: one row that stands for no object.
    explicit Page(LONG count);

    std::size_t Size() const noexcept { return m_rows.size(); }
    /// The stamp of the last commit that the page's objects show.
    LONG Stamp() const noexcept { return m_stamp; }
    const Selection& Selected() const noexcept { return m_selection; }
    const Identity& IdentityAt(std::size_t row) const noexcept { return m_rows[row].identity; }
    /// Nothing unless the row has that link property, and it was selected.
    std::optional<std::span<const Link>> LinksAt(std::size_t row, std::wstring_view name) const noexcept;
    /// A new bag with the row's identity and its selected properties.
    BagPtr BagAt(std::size_t row) const;
    /// A rough measure of what it takes in memory.
    std::size_t Bytes() const;
    /// A property of the row as a whole number, without building its bag. Besides the selected properties, a row of a
    /// plug-in's kind has its PX_VERSION.
    std::optional<LONG> LongAt(std::size_t row, std::wstring_view name) const;

private:
    struct Row {
        Identity identity;
        std::vector<Property> properties;
    };

    /// One link property of all rows: those of row n are from `starts[n]` to `starts[n + 1]`.
    struct LinkColumn {
        const LinkProperty* property;
        std::vector<Link> links;
        std::vector<std::size_t> starts;

        std::span<const Link> At(std::size_t row) const noexcept;
    };

    struct Keys;

    void ReadRows(Database& database, Keys& keys);
    void ReadProperties(Transaction& transaction, Keys& keys);
    void ReadLinks(Database& database, Keys& keys, const LinkProperty& property);
    void ComputeOwnersAndPaths(Database& database);

    Selection m_selection;
    LONG m_stamp = 0;
    std::vector<Row> m_rows;
    std::vector<LinkColumn> m_columns;
};

/// The page of the objects as a reader of the same version read it already, or as it is read now.
PagePtr ReadPage(Transaction& transaction, std::span<const LONG> ids, Selection selection);

} // namespace repository
