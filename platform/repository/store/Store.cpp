#include "repository/store/Store.h"

#include "com/Boundary.h"
#include "repository/store/Schema.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <limits>

namespace repository {
namespace {

constexpr char STORE_FILE[] = "repository.db";
constexpr char KEY_FILE[] = "repository.key";

constexpr LONG LARGEST_RESERVATION = 65'536;
constexpr std::size_t MOST_REMEMBERED_BYTES = std::size_t{64} << 20;
constexpr std::size_t BYTES_PER_REMEMBERED_ANSWER = 128;
/// A listing follows a change of up to so many objects row by row, at a few point reads each; past it, reading the
/// listing again when it is asked for costs less.
constexpr std::size_t MOST_FOLLOWED_OBJECTS = 100;

Secrets::Store PrepareFolder(const std::filesystem::path& dataFolder)
{
    std::filesystem::create_directories(dataFolder);
    return std::filesystem::exists(Store::FileIn(dataFolder)) ? Secrets::Store::Existing : Secrets::Store::New;
}

std::filesystem::path ExistingFile(const std::filesystem::path& dataFolder)
{
    std::filesystem::path file = Store::FileIn(dataFolder);
    if (!std::filesystem::exists(file))
        CreateStore(file);
    return file;
}

/// A listing of the kind as the transaction's writes left it, made from the one before them and the changed
/// objects, which are sorted: the other rows keep their order, and the changed ones still of the kind take their
/// places by sort key and ID.
Ids Followed(Database& data, const Ids& listing, const std::string& kind, const Ids& changed)
{
    Ids kept;
    kept.reserve(listing.size());
    std::ranges::copy_if(listing, std::back_inserter(kept),
                         [&](LONG id) { return !std::ranges::binary_search(changed, id); });

    struct Row {
        std::string key;
        LONG id;
    };
    std::vector<Row> rows;
    Statement now = data.Select("SELECT o.name_key, o.id FROM json_each(?) i CROSS JOIN objects o NOT INDEXED "
                                "ON o.id = i.value WHERE o.kind = ? ORDER BY o.name_key, o.id",
                                IdTable(changed), kind);
    while (now.Step())
        rows.push_back({std::string(now.Bytes(0)), now.Long(1)});

    const auto keyOf = [&](LONG id) {
        Statement row = data.Select("SELECT name_key FROM objects WHERE id = ?", id);
        return std::string(row.Step() ? row.Bytes(0) : "");
    };
    Ids followed;
    followed.reserve(kept.size() + rows.size());
    auto from = kept.cbegin();
    for (const Row& row : rows) {
        const auto to = std::partition_point(from, kept.cend(), [&](LONG other) {
            const std::string otherKey = keyOf(other);
            return otherKey < row.key || (otherKey == row.key && other < row.id);
        });
        followed.insert(followed.end(), from, to);
        followed.push_back(row.id);
        from = to;
    }
    followed.insert(followed.end(), from, kept.cend());
    return followed;
}

} // namespace

std::filesystem::path Store::FileIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / STORE_FILE;
}

Store::Store(const std::filesystem::path& dataFolder)
    : m_secrets(dataFolder / KEY_FILE, PrepareFolder(dataFolder)), m_database(ExistingFile(dataFolder))
{
    CheckStore(m_database, std::filesystem::file_size(FileIn(dataFolder)));
    m_database.ExecuteScript("PRAGMA synchronous = FULL; PRAGMA secure_delete = ON; PRAGMA cache_size = -65536;"
                             "PRAGMA temp_store = MEMORY; PRAGMA journal_size_limit = 16777216");
}

LONG Store::NewId()
{
    const std::lock_guard lock(m_idMutex);
    if (m_nextId == m_endOfIds)
        ReserveIds();
    return m_nextId++;
}

/// A reservation costs a write, so they grow for a process that makes many objects.
void Store::ReserveIds()
{
    Transaction transaction(*this, Transaction::Mode::Write);
    std::int64_t first = m_database.Select("SELECT next FROM id_counter").Column().at(0);
    for (Statement taken = m_database.Select("SELECT id FROM objects WHERE id >= ? ORDER BY id", first);
         taken.Step() && taken.Long(0) < first + m_reservationSize;)
        first = std::int64_t{taken.Long(0)} + 1;

    const std::int64_t end = first + m_reservationSize;
    if (end > std::numeric_limits<LONG>::max())
        throw ComError(E_FAIL, L"The store has no IDs left.");
    m_database.Execute("UPDATE id_counter SET next = ?", end);
    transaction.Commit({});

    m_nextId = static_cast<LONG>(first);
    m_endOfIds = static_cast<LONG>(end);
    m_reservationSize = std::min(m_reservationSize * 4, LARGEST_RESERVATION);
}

void Store::Memory::Forget() noexcept
{
    answers.clear();
    bytes = 0;
}

void Store::Forget() noexcept
{
    m_ofDirectory.Forget();
    m_ofAllObjects.Forget();
    m_listings.Forget();
}

std::unordered_map<std::wstring, Ids> Store::ListingsAfter(const DirectoryChange& change)
{
    std::unordered_map<std::wstring, Ids> listings;
    if (!change.whole && change.objects.size() <= MOST_FOLLOWED_OBJECTS) {
        Ids changed = change.objects;
        SortIds(changed);
        for (const auto& [kind, listing] : m_listings.answers) {
            listings.emplace(kind, Followed(m_database, *listing, ToUtf8(kind), changed));
        }
    }
    m_ofDirectory.Forget();
    m_listings.Forget();
    return listings;
}

Transaction::Transaction(Store& store, Mode mode) : m_store(store), m_lock(store.m_mutex), m_mode(mode)
{
    // Should the last transaction have failed to end, none of it may be committed with this one.
    Data().RollBack();
    Data().Execute(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    try {
        const LONG version = Data().Select("PRAGMA data_version").Column().at(0);
        if (std::exchange(store.m_dataVersion, version) != version) {
            store.Forget();
            store.m_stamp = Data().Select("SELECT stamp FROM clock").Column().at(0);
        }
    } catch (...) {
        Data().RollBack();
        throw;
    }
}

Transaction::~Transaction()
{
    Data().RollBack();
}

IdsPtr Transaction::Remembered(Basis basis, std::wstring key, FunctionRef<Ids()> compute)
{
    if (m_mode == Mode::Write)
        return std::make_shared<const Ids>(compute());
    Store::Memory& memory = basis == Basis::Directory ? m_store.m_ofDirectory : m_store.m_ofAllObjects;
    if (const auto found = memory.answers.find(key); found != memory.answers.end())
        return found->second;
    return Remember(memory, std::move(key), compute());
}

IdsPtr Transaction::Listing(std::wstring_view kind)
{
    const auto read = [&] {
        return Data().Select("SELECT id FROM objects WHERE kind = ? ORDER BY name_key, id", ToUtf8(kind)).Column();
    };
    if (m_mode == Mode::Write)
        return std::make_shared<const Ids>(read());
    if (const auto found = m_store.m_listings.answers.find(std::wstring(kind));
        found != m_store.m_listings.answers.end())
        return found->second;
    return Remember(m_store.m_listings, std::wstring(kind), read());
}

IdsPtr Transaction::Remember(Store::Memory& memory, std::wstring key, Ids computed)
{
    computed.shrink_to_fit();
    IdsPtr ids = std::make_shared<const Ids>(std::move(computed));
    const std::size_t bytes = BYTES_PER_REMEMBERED_ANSWER + key.size() * sizeof(wchar_t) + ids->size() * sizeof(LONG);
    if (m_store.m_ofDirectory.bytes + m_store.m_ofAllObjects.bytes + m_store.m_listings.bytes + bytes >
        MOST_REMEMBERED_BYTES)
        m_store.Forget();
    memory.answers.insert_or_assign(std::move(key), ids);
    memory.bytes += bytes;
    return ids;
}

void Transaction::Commit(const DirectoryChange& directory, std::optional<LONG> stamp)
{
    m_store.m_ofAllObjects.Forget();
    // Worked out while the transaction still sees its own writes, and kept only once they are durable.
    std::unordered_map<std::wstring, Ids> listings;
    if (directory.Any())
        listings = m_store.ListingsAfter(directory);
    if (stamp)
        Data().Execute("UPDATE clock SET stamp = ?", *stamp);
    Data().Execute("COMMIT");
    if (stamp)
        m_store.m_stamp = *stamp;
    for (auto& [kind, listing] : listings)
        Remember(m_store.m_listings, kind, std::move(listing));
}

} // namespace repository
