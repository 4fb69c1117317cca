#include "repository/store/Page.h"

#include "com/Boundary.h"
#include "repository/store/Codec.h"
#include "vklib/DateTime.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <numeric>

namespace repository {
namespace {

constexpr std::wstring_view COMPUTED[] = {WP_PX_PATH_W, WP_PX_OWNER_W, WP_PX_PARENT_FOLDER_W, WP_PX_UPDATE_TS_W,
                                          WP_PX_CUID_W};
constexpr std::wstring_view IN_IDENTITY[] = {WP_PX_ID_W,     WP_PX_NAME_W,     WP_PX_KIND_W,     WP_PX_PROGID_W,
                                             WP_PX_OBTYPE_W, WP_PX_PARENTID_W, WP_PX_INSTANCE_W, WP_PX_OWNERID_W};

template <class Names>
bool HasName(const Names& names, std::wstring_view wanted) noexcept
{
    return std::ranges::any_of(names, [&](std::wstring_view name) { return EqualsNoCase(name, wanted); });
}

/// Kind names are ASCII.
const Kind& StoredKind(std::string_view name)
{
    for (const Kind& kind : AllKinds()) {
        if (std::ranges::equal(kind.name, name))
            return kind;
    }
    ThrowDamagedStore(L"an object is of an unknown kind");
}

constexpr char IDENTITY_COLUMNS[] = "SELECT o.id, o.kind, o.parent, o.owner, o.instance, o.updated, o.name FROM ";

Identity IdentityOf(const Statement& row)
{
    return {row.Long(0),    &StoredKind(row.Bytes(1)), row.Long(2), row.Long(3), row.Long(4) != 0,
            row.Integer(5), std::string(row.Bytes(6))};
}

DATE LocalDate(std::time_t moment)
{
    return SDateTime(SDateTime::Instant(std::chrono::seconds(moment))).ToDATE(STimeZone::TZ_Local);
}

BagPtr PathBag(Database& database, LONG parentId)
{
    std::vector<Identity> folders = ReadAncestors(database, parentId);
    std::erase_if(folders, [](const Identity& folder) { return folder.id == SEC_ID_ROOT_FOLDER; });

    BagPtr path = Bag::New();
    path->Set(WP_PX_NUM_FOLDERS_W, CComVariant(static_cast<LONG>(folders.size())));
    LONG level = 0;
    for (const Identity& folder : folders) {
        const std::wstring suffix = SWCharStringConv::ToString(++level);
        path->Set(WP_PX_FOLDER_ID_W + suffix, CComVariant(folder.id));
        path->Set(WP_PX_FOLDER_NAME_W + suffix, CComVariant(FromUtf8(folder.name)));
        path->Set(WP_PX_FOLDER_OBTYPE_W + suffix, CComVariant(folder.kind->objectType));
    }
    return path;
}

} // namespace

bool Selection::Includes(std::wstring_view name) const noexcept
{
    return names.empty() || std::ranges::find(names, name) != names.end() || HasName(names, name);
}

bool IsComputed(std::wstring_view name) noexcept
{
    return HasName(COMPUTED, name);
}

bool IsInIdentity(std::wstring_view name) noexcept
{
    return HasName(IN_IDENTITY, name);
}

std::wstring CuidOf(LONG id)
{
    if (id == SEC_ID_UNIVERSES_FOLDER)
        return CUID_UNIVERSES_FOLDER;
    if (id == SEC_ID_CONNECTIONS_FOLDER)
        return CUID_CONNECTIONS_FOLDER;
    return L"QV" + SWCharStringConv::ToString(id);
}

std::optional<Identity> ReadIdentity(Database& database, LONG id)
{
    Statement row = database.Select(std::string(IDENTITY_COLUMNS) + "objects o WHERE o.id = ?", id);
    return row.Step() ? std::optional(IdentityOf(row)) : std::nullopt;
}

std::vector<Identity> ReadAncestors(Database& database, LONG parentId)
{
    std::vector<Identity> ancestors;
    std::unordered_set<LONG> seen;
    while (std::optional<Identity> ancestor = ReadIdentity(database, ParentObject(parentId))) {
        // A commit finds out only at its end that it has put a folder inside itself.
        if (!seen.insert(ancestor->id).second)
            break;
        parentId = ancestor->parent;
        ancestors.push_back(std::move(*ancestor));
    }
    return ancestors;
}

BagPtr IdentityBag(const Identity& identity)
{
    std::vector<Property> properties;
    properties.reserve(7);
    const auto add = [&](std::wstring_view name, CComVariant value) {
        properties.push_back({std::wstring(name), std::move(value)});
    };
    add(WP_PX_ID_W, CComVariant(identity.id));
    add(WP_PX_NAME_W, CComVariant(FromUtf8(identity.name)));
    add(WP_PX_KIND_W, CComVariant(identity.kind->name));
    add(WP_PX_PROGID_W, CComVariant(identity.kind->ProgID()));
    add(WP_PX_OBTYPE_W, CComVariant(identity.kind->objectType));
    add(WP_PX_PARENTID_W, CComVariant(identity.parent));
    add(WP_PX_INSTANCE_W, CComVariant(identity.instance));
    return Bag::Of(std::move(properties));
}

/// How the statements of a page find its objects' rows in a table keyed by their IDs. Each statement's first column
/// tells the row: the key itself after a pass over the range, else the object's place in the page.
struct Page::Keys {
    std::span<const LONG> ids;
    /// The first and the last ID when the page holds every object between them; then a pass meets only its own.
    std::optional<IdRange> range;
    std::string table;

    /// The argument of a statement that seeks each object.
    const std::string& Table()
    {
        if (table.empty())
            table = IdTable(ids);
        return table;
    }

    /// A statement that seeks the rows of `from` whose `key` is an object of the page, with its place and `columns`.
    static std::string Sought(std::string_view columns, std::string_view from, std::string_view key)
    {
        return std::string("SELECT i.key, ")
            .append(columns)
            .append(" FROM json_each(?) i CROSS JOIN ")
            .append(from)
            .append(" ON ")
            .append(key)
            .append(" = i.value");
    }

    /// Tells the rows from the first column of one statement: an object's place in the page after a seek, or its ID
    /// in a pass, whose keys ascend. Nothing for a key of no object of the page, which only a link to an object that
    /// is gone can have.
    class Rows {
    public:
        Rows(std::span<const LONG> ids, bool inPass) noexcept : m_ids(ids), m_inPass(inPass) {}

        std::optional<std::size_t> operator()(LONG first)
        {
            if (!m_inPass)
                return static_cast<std::size_t>(first);
            m_next = static_cast<std::size_t>(
                std::lower_bound(m_ids.begin() + static_cast<std::ptrdiff_t>(m_next), m_ids.end(), first) -
                m_ids.begin());
            return m_next < m_ids.size() && m_ids[m_next] == first ? std::optional(m_next) : std::nullopt;
        }

    private:
        std::span<const LONG> m_ids;
        bool m_inPass;
        std::size_t m_next = 0;
    };
};

Page::Page(Transaction& transaction, std::span<const LONG> ids, Selection selection)
    : m_selection(std::move(selection)), m_stamp(transaction.Stamp())
{
    if (ids.empty())
        return;
    Database& database = transaction.Data();
    Keys keys{ids};
    m_rows.reserve(ids.size());
    ReadRows(database, keys);
    if (m_rows.size() != ids.size())
        throw ComError(E_ITEM_NOT_FOUND, L"The object is no longer in the repository.");

    ReadProperties(transaction, keys);
    for (const LinkProperty& property : AllLinkProperties()) {
        const auto hasIt = [&](const Row& row) { return property.BelongsTo(*row.identity.kind); };
        if (m_selection.Includes(property.name) && std::ranges::any_of(m_rows, hasIt))
            ReadLinks(database, keys, property);
    }
    ComputeOwnersAndPaths(database);
}

std::size_t Page::Bytes() const
{
    std::size_t bytes = sizeof(Page) + m_rows.capacity() * sizeof(Row);
    for (const Row& row : m_rows) {
        bytes += row.identity.name.size();
        for (const Property& property : row.properties)
            bytes += RoughBytes(property);
    }
    for (const LinkColumn& column : m_columns) {
        bytes += column.starts.size() * sizeof(std::size_t);
        for (const Link& link : column.links)
            bytes += sizeof(Link) + link.value.size() * sizeof(wchar_t);
    }
    return bytes;
}

PagePtr ReadPage(Transaction& transaction, std::span<const LONG> ids, Selection selection)
{
    // A page of many objects, such as the directory's that a resolution of scopes reads, is read once.
    constexpr std::size_t MOST_KEPT_OBJECTS = 256;
    if (ids.size() > MOST_KEPT_OBJECTS)
        return std::make_shared<const Page>(transaction, ids, std::move(selection));
    // The names, each ended by a character that no name holds, then the IDs.
    std::string key;
    for (const std::wstring& name : selection.names)
        key.append(ToUtf8(name)).push_back('\0');
    key.append(IdTable(ids));
    return transaction.RememberedPage(
        std::move(key), [&] { return std::make_shared<const Page>(transaction, ids, std::move(selection)); });
}

Page::Page(LONG count) : m_selection{{WP_PX_AGGREGATE_COUNT_W}}
{
    const BagPtr counts = Bag::New();
    counts->Set(WP_PX_ID_W, CComVariant(count));
    m_rows.push_back({{0, FindKind(KIND_SYSTEM_FOLDER)}, {{WP_PX_AGGREGATE_COUNT_W, {}, counts}}});
}

std::optional<std::span<const Link>> Page::LinksAt(std::size_t row, std::wstring_view name) const noexcept
{
    for (const LinkColumn& column : m_columns) {
        if (column.property->name == name && column.property->BelongsTo(*IdentityAt(row).kind))
            return column.At(row);
    }
    return std::nullopt;
}

std::optional<Property> IdentityProperty(const Identity& identity, std::wstring_view name)
{
    // The owner is in no object's bag unless it was selected.
    if (EqualsNoCase(name, WP_PX_OWNERID_W))
        return Property{std::wstring(WP_PX_OWNERID_W), CComVariant(identity.owner)};
    return IdentityBag(identity)->Find(name);
}

BagPtr Page::BagAt(std::size_t row) const
{
    const Identity& identity = IdentityAt(row);
    BagPtr bag = IdentityBag(identity);
    const auto setIfSelected = [&](std::wstring_view name, CComVariant value) {
        if (m_selection.Includes(name))
            bag->Set(name, std::move(value));
    };
    setIfSelected(WP_PX_CUID_W, CComVariant(CuidOf(identity.id)));
    setIfSelected(WP_PX_OWNERID_W, CComVariant(identity.owner));
    setIfSelected(WP_PX_PARENT_FOLDER_W, CComVariant(identity.parent));
    if (m_selection.Includes(WP_PX_UPDATE_TS_W))
        bag->Set(WP_PX_UPDATE_TS_W, CComVariant::Date(LocalDate(identity.updated)));
    setIfSelected(WP_PX_DESCRIPTION_W, CComVariant(std::wstring_view()));
    setIfSelected(WP_PX_KEYWORD_W, CComVariant(std::wstring_view()));

    for (const Property& property : m_rows[row].properties)
        bag->Put(property.Clone());
    for (const LinkColumn& column : m_columns) {
        if (column.property->BelongsTo(*identity.kind))
            bag->Put(Property::OfBag(column.property->name, ListOfLinks(column.At(row), column.property->table)));
    }
    return bag;
}

std::optional<LONG> Page::LongAt(std::size_t row, std::wstring_view name) const
{
    for (const Property& property : m_rows[row].properties) {
        if (EqualsNoCase(property.name, name))
            return AsLong(property.value);
    }
    return std::nullopt;
}

std::span<const Link> Page::LinkColumn::At(std::size_t row) const noexcept
{
    return std::span(links).subspan(starts[row], starts[row + 1] - starts[row]);
}

void Page::ReadRows(Database& database, Keys& keys)
{
    if (const std::optional<IdRange> range = CloseRange(keys.ids)) {
        // Keys ascend both in the pass and in the page, so a row that is not the page's next object is one between its
        // objects that it does not hold, or the next object is missing.
        bool holdsAll = true;
        Statement rows = database.Select(std::string(IDENTITY_COLUMNS) + "objects o WHERE o.id BETWEEN ? AND ?",
                                         range->first, range->last);
        while (m_rows.size() < keys.ids.size() && rows.Step()) {
            const LONG id = rows.Long(0);
            if (id == keys.ids[m_rows.size()])
                m_rows.push_back({IdentityOf(rows)});
            else if (id < keys.ids[m_rows.size()])
                holdsAll = false;
            else
                return;
        }
        if (holdsAll)
            keys.range = range;
        return;
    }
    Statement rows = database.Select(
        std::string(IDENTITY_COLUMNS) + "json_each(?) i CROSS JOIN objects o ON o.id = i.value", keys.Table());
    while (rows.Step())
        m_rows.push_back({IdentityOf(rows)});
}

void Page::ReadProperties(Transaction& transaction, Keys& keys)
{
    const auto read = [&](Statement properties, bool inPass) {
        for (Keys::Rows rowOf(keys.ids, inPass); properties.Step();) {
            if (const std::optional<std::size_t> row = rowOf(properties.Long(0)))
                m_rows.at(*row).properties.push_back(Decode(properties.Bytes(1), transaction.Key()));
        }
    };
    if (m_selection.names.empty() && keys.range)
        read(transaction.Data().Select(
                 "SELECT p.object, p.data FROM properties p WHERE p.object BETWEEN ? AND ? ORDER BY p.object, p.name",
                 keys.range->first, keys.range->last),
             true);
    else if (m_selection.names.empty())
        read(transaction.Data().Select(keys.Sought("p.data", "properties p", "p.object"), keys.Table()), false);

    std::vector<const Kind*> kinds;
    for (const Row& row : m_rows) {
        if (std::ranges::find(kinds, row.identity.kind) == kinds.end())
            kinds.push_back(row.identity.kind);
    }
    // A pass would read every property of the objects, so one that is asked for by name is sought.
    const auto readNamed = [&](std::wstring_view name) {
        read(transaction.Data().Select(keys.Sought("p.data", "properties p", "p.object") + " AND p.name = ?",
                                       keys.Table(), PropertyKey(name)),
             false);
    };
    for (const std::wstring& name : m_selection.names) {
        const auto storesIt = [&](const Kind* kind) { return FindLinkProperties(*kind, name).empty(); };
        if (!IsComputed(name) && !IsInIdentity(name) && std::ranges::any_of(kinds, storesIt))
            readNamed(name);
    }
    // Whoever hands such an object out has to know whether its plug-in must upgrade it first.
    const auto hasPlugin = [](const Kind* kind) { return !kind->plugin.empty(); };
    if (!m_selection.Includes(WP_PX_VERSION_W) && std::ranges::any_of(kinds, hasPlugin))
        readNamed(WP_PX_VERSION_W);
}

void Page::ReadLinks(Database& database, Keys& keys, const LinkProperty& property)
{
    const LinkTable& table = property.table;
    const std::string key = property.ofParent ? "l.parent" : "l.child";
    const std::string other = property.ofParent ? "l.child" : "l.parent";
    const std::string columns = other + (table.valued ? ", l.value" : "");
    const std::string links = std::string(table.name) + " l";

    LinkColumn column{&property, {}, std::vector<std::size_t>(m_rows.size() + 1)};
    const auto read = [&](Statement statement) {
        for (Keys::Rows rowOf(keys.ids, keys.range.has_value()); statement.Step();) {
            const std::optional<std::size_t> row = rowOf(statement.Long(0));
            if (!row)
                continue;
            ++column.starts.at(*row + 1);
            column.links.push_back({statement.Long(1), table.valued ? FromUtf8(statement.Bytes(2)) : std::wstring()});
        }
    };
    if (keys.range)
        read(database.Select("SELECT " + key + ", " + columns + " FROM " + links + " WHERE " + key +
                                 " BETWEEN ? AND ? ORDER BY " + key + ", " + other,
                             keys.range->first, keys.range->last));
    else
        read(database.Select(keys.Sought(columns, links, key), keys.Table()));
    std::partial_sum(column.starts.begin(), column.starts.end(), column.starts.begin());
    m_columns.push_back(std::move(column));
}

void Page::ComputeOwnersAndPaths(Database& database)
{
    // Rows mostly share their owner and their parent, so each of those is looked up once.
    const auto compute = [&](std::wstring_view name, LONG Identity::*source, auto lookUp) {
        if (!m_selection.Includes(name))
            return;
        std::unordered_map<LONG, Property> known;
        for (Row& row : m_rows) {
            auto [entry, isNew] = known.try_emplace(row.identity.*source, Property{std::wstring(name)});
            if (isNew)
                lookUp(entry->first, entry->second);
            row.properties.push_back(entry->second);
        }
    };
    compute(WP_PX_OWNER_W, &Identity::owner, [&](LONG owner, Property& property) {
        property.value = CComVariant(FromUtf8(ReadIdentity(database, owner).value_or(Identity()).name));
    });
    compute(WP_PX_PATH_W, &Identity::parent,
            [&](LONG parent, Property& property) { property.bag = PathBag(database, parent); });
}

} // namespace repository
