#include "repository/store/Store.h"

#include "com/Boundary.h"
#include "repository/store/Schema.h"
#include "vklib/Strings.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace repository {
namespace {

constexpr char STORE_FILE[] = "repository.db";
constexpr char KEY_FILE[] = "repository.key";

constexpr LONG LARGEST_RESERVATION = 65'536;
constexpr std::size_t MOST_REMEMBERED_BYTES = std::size_t{64} << 20;
constexpr std::size_t BYTES_PER_REMEMBERED_ANSWER = 128;
/// A listing follows a change of up to so many objects by one read of their rows and one pass over it; past it,
/// reading the listing again when it is asked for costs less.
constexpr std::size_t MOST_FOLLOWED_OBJECTS = 100;
/// Each kept listing of a pattern is followed by every commit that changes the directory, so only the filters last
/// used are kept: enough for a few administrators' searches at once.
constexpr std::ptrdiff_t MOST_KEPT_PATTERNS = 16;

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

bool Passes(const std::optional<std::string>& pattern, std::string_view key) noexcept
{
    return !pattern || KeyMatches(key, *pattern);
}

Listing ReadListing(Database& data, const std::wstring& kind)
{
    Listing listing;
    Statement rows = data.Select("SELECT name_key, id FROM objects WHERE kind = ? ORDER BY name_key, id", ToUtf8(kind));
    while (rows.Step())
        listing.Append(rows.Bytes(0), rows.Long(1));
    return listing;
}

Listing Matching(const Listing& all, const std::string& pattern)
{
    Listing matching;
    if (const std::optional<std::string_view> held = HeldText(pattern);
        held && !held->empty() && held->find('\0') == std::string_view::npos) {
        for (const std::size_t place : all.Holding(*held)) {
            const Listing::Row row = all[place];
            matching.Append(row.key, row.id);
        }
        return matching;
    }
    for (std::size_t i = 0; i < all.Size(); ++i) {
        if (const Listing::Row row = all[i]; KeyMatches(row.key, pattern))
            matching.Append(row.key, row.id);
    }
    return matching;
}

/// The rows of changed objects, each as its kind and name now are, in the order of listings. Those that are gone or
/// of another kind are not among them.
struct ChangedRows {
    std::vector<std::string> keys;
    Ids ids;
};

ChangedRows RowsNow(Database& data, const std::wstring& kind, const Ids& changed)
{
    ChangedRows rows;
    Statement now = data.Select("SELECT o.name_key, o.id FROM json_each(?) i CROSS JOIN objects o NOT INDEXED "
                                "ON o.id = i.value WHERE o.kind = ? ORDER BY o.name_key, o.id",
                                IdTable(changed), ToUtf8(kind));
    while (now.Step()) {
        rows.keys.emplace_back(now.Bytes(0));
        rows.ids.push_back(now.Long(1));
    }
    return rows;
}

/// A listing as the transaction's writes left it, made from the one before them and the changed objects, which are
/// sorted: the other rows keep their order, and the changed ones that it still holds take their places. The rows
/// between two places that changed are copied together.
Listing Followed(const Listing& before, const std::optional<std::string>& pattern, const ChangedRows& now,
                 const Ids& changed)
{
    // Most IDs are told from the changed ones by their last six bits alone.
    std::uint64_t lastBits = 0;
    for (const LONG id : changed)
        lastBits |= std::uint64_t{1} << (id & 63);
    std::vector<std::size_t> gone;
    const std::span<const LONG> ids = before.IdsInOrder();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if ((lastBits >> (ids[i] & 63) & 1) != 0 && std::ranges::binary_search(changed, ids[i]))
            gone.push_back(i);
    }
    Listing followed;
    followed.ReserveAsIn(before);
    std::size_t from = 0;
    // Copies the rows before a place, without those that changed.
    const auto copyUpTo = [&](std::size_t end) {
        while (from < end) {
            const auto nextGone = std::ranges::lower_bound(gone, from);
            const bool goneBefore = nextGone != gone.end() && *nextGone < end;
            const std::size_t stop = goneBefore ? *nextGone : end;
            followed.AppendRows(before, from, stop);
            from = goneBefore ? stop + 1 : stop;
        }
    };
    for (std::size_t i = 0; i < now.ids.size(); ++i) {
        if (!Passes(pattern, now.keys[i]))
            continue;
        const Listing::Row row{now.keys[i], now.ids[i]};
        copyUpTo(before.PlaceOf(row));
        followed.Append(row.key, row.id);
    }
    copyUpTo(before.Size());
    return followed;
}

} // namespace

std::filesystem::path Store::FileIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / STORE_FILE;
}

std::filesystem::path Store::KeyFileIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / KEY_FILE;
}

Store::Store(const std::filesystem::path& dataFolder, bool readOnly)
    : m_secrets(KeyFileIn(dataFolder), readOnly ? Secrets::Store::Existing : PrepareFolder(dataFolder)),
      m_database(readOnly ? FileIn(dataFolder) : ExistingFile(dataFolder), readOnly)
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

void Listing::Append(std::string_view key, LONG id)
{
    m_keys += key;
    m_ends.push_back(m_keys.size());
    m_folded += key.substr(0, key.find('\0'));
    m_folded += '\0';
    m_foldedEnds.push_back(m_folded.size());
    m_ids.push_back(id);
}

Listing::Row Listing::operator[](std::size_t index) const noexcept
{
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return {std::string_view(m_keys).substr(begin, m_ends[index] - begin), m_ids[index]};
}

void Listing::AppendRows(const Listing& other, std::size_t begin, std::size_t end)
{
    const auto copy = [&](const std::string& from, const std::vector<std::size_t>& ends, std::string& to,
                          std::vector<std::size_t>& toEnds) {
        const std::size_t first = begin == 0 ? 0 : ends[begin - 1];
        const std::size_t shift = to.size() - first;
        to.append(from, first, ends[end - 1] - first);
        const std::size_t size = toEnds.size();
        toEnds.resize(size + end - begin);
        std::transform(
            ends.begin() + static_cast<std::ptrdiff_t>(begin), ends.begin() + static_cast<std::ptrdiff_t>(end),
            toEnds.begin() + static_cast<std::ptrdiff_t>(size), [&](std::size_t place) { return place + shift; });
    };
    if (begin >= end)
        return;
    copy(other.m_keys, other.m_ends, m_keys, m_ends);
    copy(other.m_folded, other.m_foldedEnds, m_folded, m_foldedEnds);
    m_ids.insert(m_ids.end(), other.m_ids.begin() + static_cast<std::ptrdiff_t>(begin),
                 other.m_ids.begin() + static_cast<std::ptrdiff_t>(end));
}

void Listing::ReserveAsIn(const Listing& other)
{
    m_ids.reserve(other.m_ids.size());
    m_ends.reserve(other.m_ends.size());
    m_keys.reserve(other.m_keys.size());
    m_folded.reserve(other.m_folded.size());
    m_foldedEnds.reserve(other.m_foldedEnds.size());
}

std::size_t Listing::PlaceOf(const Row& row) const
{
    std::size_t low = 0;
    std::size_t high = Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if ((*this)[middle] < row)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::vector<std::size_t> Listing::Holding(std::string_view text) const
{
    std::vector<std::size_t> places;
    const char* const end = m_folded.data() + m_folded.size();
    // No match runs over the 0 at the end of a text.
    for (const char* at = m_folded.data();
         (at = static_cast<const char*>(memmem(at, static_cast<std::size_t>(end - at), text.data(), text.size())));) {
        const auto place =
            std::upper_bound(m_foldedEnds.begin() + static_cast<std::ptrdiff_t>(places.empty() ? 0 : places.back()),
                             m_foldedEnds.end(), static_cast<std::size_t>(at - m_folded.data()));
        places.push_back(static_cast<std::size_t>(place - m_foldedEnds.begin()));
        at = m_folded.data() + *place;
    }
    return places;
}

std::size_t Listing::Bytes() const noexcept
{
    return m_keys.capacity() + m_folded.capacity() +
           (m_ends.capacity() + m_foldedEnds.capacity()) * sizeof(std::size_t) + m_ids.capacity() * sizeof(LONG);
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
    m_listings.clear();
    m_listingBytes = 0;
}

std::size_t Store::RememberedBytes() const noexcept
{
    return m_ofDirectory.bytes + m_ofAllObjects.bytes + m_listingBytes;
}

Store::Listings Store::ListingsAfter(const DirectoryChange& change)
{
    Listings listings;
    if (!change.whole && change.objects.size() <= MOST_FOLLOWED_OBJECTS) {
        Ids changed = change.objects;
        SortIds(changed);
        std::map<std::wstring, ChangedRows> rowsByKind;
        for (const auto& [key, kept] : m_listings) {
            auto [rows, isNew] = rowsByKind.try_emplace(key.first);
            if (isNew)
                rows->second = RowsNow(m_database, key.first, changed);
            listings.emplace(key, KeptListing{std::make_shared<const Listing>(
                                                  Followed(*kept.rows, key.second, rows->second, changed)),
                                              kept.used});
        }
    }
    m_ofDirectory.Forget();
    m_listings.clear();
    m_listingBytes = 0;
    return listings;
}

void Store::Keep(ListingKey key, KeptListing listing)
{
    if (key.second && std::ranges::count_if(m_listings, [](const auto& kept) {
                          return kept.first.second.has_value();
                      }) >= MOST_KEPT_PATTERNS) {
        const auto oldest = std::ranges::min_element(m_listings, {}, [](const auto& kept) {
            return kept.first.second ? kept.second.used : std::numeric_limits<std::uint64_t>::max();
        });
        m_listingBytes -= oldest->second.rows->Bytes();
        m_listings.erase(oldest);
    }
    const std::size_t bytes = listing.rows->Bytes();
    if (RememberedBytes() + bytes > MOST_REMEMBERED_BYTES)
        Forget();
    m_listingBytes += bytes;
    m_listings.insert_or_assign(std::move(key), std::move(listing));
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

ListingPtr Transaction::ListingOf(std::wstring_view kind, const std::optional<std::string>& pattern)
{
    Store::ListingKey key{std::wstring(kind), pattern};
    const std::uint64_t request = ++m_store.m_listingRequests;
    if (m_mode == Mode::Read) {
        if (const auto found = m_store.m_listings.find(key); found != m_store.m_listings.end()) {
            found->second.used = request;
            return found->second.rows;
        }
    }
    ListingPtr listing;
    if (!pattern)
        listing = std::make_shared<const Listing>(ReadListing(Data(), key.first));
    else
        listing = std::make_shared<const Listing>(Matching(*ListingOf(kind), *pattern));
    if (m_mode == Mode::Read)
        m_store.Keep(std::move(key), {listing, request});
    return listing;
}

IdsPtr Transaction::Remember(Store::Memory& memory, std::wstring key, Ids computed)
{
    computed.shrink_to_fit();
    IdsPtr ids = std::make_shared<const Ids>(std::move(computed));
    const std::size_t bytes = BYTES_PER_REMEMBERED_ANSWER + key.size() * sizeof(wchar_t) + ids->size() * sizeof(LONG);
    if (m_store.RememberedBytes() + bytes > MOST_REMEMBERED_BYTES)
        m_store.Forget();
    memory.answers.insert_or_assign(std::move(key), ids);
    memory.bytes += bytes;
    return ids;
}

void Transaction::Commit(const DirectoryChange& directory, std::optional<LONG> stamp)
{
    m_store.m_ofAllObjects.Forget();
    // Worked out while the transaction still sees its own writes, and kept only once they are durable.
    Store::Listings listings;
    if (directory.Any())
        listings = m_store.ListingsAfter(directory);
    if (stamp)
        Data().Execute("UPDATE clock SET stamp = ?", *stamp);
    Data().Execute("COMMIT");
    if (stamp)
        m_store.m_stamp = *stamp;
    for (auto& [key, listing] : listings)
        m_store.Keep(key, std::move(listing));
}

} // namespace repository
