#include "repository/store/Store.h"

#include "com/Boundary.h"
#include "repository/store/Page.h"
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
/// What the pages of one version may take: a page of a few dozen objects takes some hundred kilobytes.
constexpr std::size_t MOST_PAGE_BYTES = std::size_t{8} << 20;
/// A listing follows a change of up to so many objects by one read of their rows and one pass over it; past it,
/// reading the listing again when it is asked for costs less.
constexpr std::size_t MOST_FOLLOWED_OBJECTS = 100;
/// What every connection to the store sets. A reader's own cache is smaller than the writer's, since there are many.
constexpr char CONNECTION_SETTINGS[] = "PRAGMA synchronous = FULL; PRAGMA temp_store = MEMORY;";
constexpr char READER_SETTINGS[] = "PRAGMA cache_size = -16384; PRAGMA query_only = ON";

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

Listing ReadListing(Database& data, const std::wstring& kind)
{
    return Listing(data.Select("SELECT id FROM objects WHERE kind = ? ORDER BY name_key, id", ToUtf8(kind)).Column());
}

/// The kinds of those names; all of them where a name is of no kind.
KindSet KindsNamed(const std::set<std::wstring, std::less<>>& names)
{
    KindSet kinds;
    for (const std::wstring& name : names) {
        const Kind* kind = FindKind(name);
        if (!kind)
            return ~KindSet();
        kinds.set(static_cast<std::size_t>(kind - AllKinds().data()));
    }
    return kinds;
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
/// sorted: the other rows keep their order, and the changed ones that it still holds take their places among them.
Listing Followed(Database& data, const Listing& before, const ChangedRows& now, const Ids& changed)
{
    // Most IDs are told from the changed ones by their last six bits alone.
    std::uint64_t lastBits = 0;
    for (const LONG id : changed)
        lastBits |= std::uint64_t{1} << (id & 63);
    Ids staying;
    staying.reserve(before.Size() + now.ids.size());
    for (const LONG id : before.IdsInOrder()) {
        if ((lastBits >> (id & 63) & 1) == 0 || !std::ranges::binary_search(changed, id))
            staying.push_back(id);
    }
    const Listing others(std::move(staying));
    Ids followed;
    followed.reserve(others.Size() + now.ids.size());
    const std::span<const LONG> ids = others.IdsInOrder();
    std::size_t from = 0;
    for (std::size_t i = 0; i < now.ids.size(); ++i) {
        const std::size_t place = others.PlaceOf(data, [&](std::string_view key, LONG id) {
            return key != now.keys[i] ? key < now.keys[i] : id < now.ids[i];
        });
        followed.insert(followed.end(), ids.begin() + static_cast<std::ptrdiff_t>(from),
                        ids.begin() + static_cast<std::ptrdiff_t>(place));
        followed.push_back(now.ids[i]);
        from = place;
    }
    followed.insert(followed.end(), ids.begin() + static_cast<std::ptrdiff_t>(from), ids.end());
    return Listing(std::move(followed));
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
    : m_file(FileIn(dataFolder)), m_readOnly(readOnly),
      m_secrets(KeyFileIn(dataFolder), readOnly ? Secrets::Store::Existing : PrepareFolder(dataFolder)),
      m_writer(readOnly ? m_file : ExistingFile(dataFolder), readOnly)
{
    CheckStore(m_writer, std::filesystem::file_size(m_file));
    m_writer.ExecuteScript(std::string(CONNECTION_SETTINGS) + "PRAGMA cache_size = -65536; PRAGMA secure_delete = ON;"
                                                              "PRAGMA journal_size_limit = 16777216");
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
    std::int64_t first = transaction.Data().Select("SELECT next FROM id_counter").Column().at(0);
    for (Statement taken = transaction.Data().Select("SELECT id FROM objects WHERE id >= ? ORDER BY id", first);
         taken.Step() && taken.Long(0) < first + m_reservationSize;)
        first = std::int64_t{taken.Long(0)} + 1;

    const std::int64_t end = first + m_reservationSize;
    if (end > std::numeric_limits<LONG>::max())
        throw ComError(E_FAIL, L"The store has no IDs left.");
    transaction.Data().Execute("UPDATE id_counter SET next = ?", end);
    transaction.Commit({});

    m_nextId = static_cast<LONG>(first);
    m_endOfIds = static_cast<LONG>(end);
    m_reservationSize = std::min(m_reservationSize * 4, LARGEST_RESERVATION);
}

std::size_t Listing::PlaceOf(Database& data, FunctionRef<bool(std::string_view key, LONG id)> liesBefore) const
{
    std::size_t low = 0;
    std::size_t high = Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (liesBefore(NameKeyOf(data, m_ids[middle]), m_ids[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::string NameKeyOf(Database& data, LONG id)
{
    Statement key = data.Select("SELECT name_key FROM objects WHERE id = ?", id);
    return key.Step() ? std::string(key.Bytes(0)) : std::string();
}

IdsPtr Store::Memory::Find(const std::wstring& key)
{
    const std::lock_guard lock(mutex);
    const auto found = answers.find(key);
    return found != answers.end() ? found->second : nullptr;
}

void Store::Memory::Forget() noexcept
{
    const std::lock_guard lock(mutex);
    answers.clear();
    bytes = 0;
}

std::shared_ptr<Store::Memory> Store::OfKinds::Of(KindSet kinds)
{
    const std::lock_guard lock(mutex);
    std::shared_ptr<Memory>& memory = memories[kinds.to_ullong()];
    if (!memory)
        memory = std::make_shared<Memory>();
    return memory;
}

std::shared_ptr<Store::OfKinds> Store::OfKinds::After(KindSet written)
{
    auto after = std::make_shared<OfKinds>();
    const std::lock_guard lock(mutex);
    for (const auto& [kinds, memory] : memories) {
        if ((KindSet(kinds) & written).none())
            after->memories.emplace(kinds, memory);
    }
    return after;
}

std::size_t Store::OfKinds::Bytes()
{
    const std::lock_guard lock(mutex);
    std::size_t bytes = 0;
    for (const auto& entry : memories)
        bytes += entry.second->bytes;
    return bytes;
}

void Store::OfKinds::Forget() noexcept
{
    const std::lock_guard lock(mutex);
    // A reader may be adding to one of them, so they stay, emptied.
    for (const auto& entry : memories)
        entry.second->Forget();
}

void Store::Listings::Forget() noexcept
{
    const std::lock_guard lock(mutex);
    kept.clear();
    bytes = 0;
}

void Store::Pages::Forget() noexcept
{
    const std::lock_guard lock(mutex);
    kept.clear();
    bytes = 0;
}

void Store::View::Forget() const noexcept
{
    pages->Forget();
    ofDirectory->Forget();
    ofPlacement->Forget();
    ofAllObjects->Forget();
    ofKinds->Forget();
    listings->Forget();
}

std::unique_ptr<Database> Store::TakeReader()
{
    {
        const std::lock_guard lock(m_readerMutex);
        if (!m_idleReaders.empty()) {
            std::unique_ptr<Database> reader = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
            return reader;
        }
    }
    auto reader = std::make_unique<Database>(m_file, m_readOnly);
    reader->ExecuteScript(std::string(CONNECTION_SETTINGS) + READER_SETTINGS);
    return reader;
}

void Store::GiveBack(std::unique_ptr<Database> reader) noexcept
{
    const std::lock_guard lock(m_readerMutex);
    try {
        m_idleReaders.push_back(std::move(reader));
    } catch (...) {
        // Closed, then, and opened again when it is needed.
    }
}

Store::ViewPtr Store::ViewAt(LONG stamp)
{
    const std::lock_guard lock(m_viewMutex);
    if (m_view && m_view->stamp == stamp)
        return m_view;
    auto view = std::make_shared<const View>(stamp);
    // Another process committed, or a commit of this one has yet to hand on what it kept.
    if (!m_view || m_view->stamp < stamp)
        m_view = view;
    return view;
}

IdsPtr Store::Recall(Basis basis, const std::wstring& key)
{
    ViewPtr view;
    {
        const std::lock_guard lock(m_viewMutex);
        view = m_view;
    }
    if (!view)
        return nullptr;
    return view->Of(basis).Find(key);
}

void Store::Publish(ViewPtr view)
{
    const std::lock_guard lock(m_viewMutex);
    if (!m_view || m_view->stamp <= view->stamp)
        m_view = std::move(view);
}

std::shared_ptr<Store::Listings> Store::ListingsAfter(Database& data, const std::shared_ptr<Listings>& before,
                                                      const DirectoryChange& change)
{
    if (change.whole)
        return std::make_shared<Listings>();
    // Readers of either version may add to listings that both share, which only a change of no kind at all allows.
    if (change.kinds.empty())
        return before;
    std::map<std::wstring, ListingPtr, std::less<>> kept;
    {
        const std::lock_guard lock(before->mutex);
        kept = before->kept;
    }

    Ids changed = change.objects;
    changed.insert(changed.end(), change.others.begin(), change.others.end());
    SortIds(changed);
    auto listings = std::make_shared<Listings>();
    for (auto& [kind, listing] : kept) {
        if (change.kinds.contains(kind) && changed.size() > MOST_FOLLOWED_OBJECTS)
            continue;
        if (change.kinds.contains(kind))
            listing = std::make_shared<const Listing>(Followed(data, *listing, RowsNow(data, kind, changed), changed));
        listings->bytes += listing->Bytes();
        listings->kept.emplace(kind, std::move(listing));
    }
    return listings;
}

void Store::Keep(const View& view, std::wstring_view kind, const ListingPtr& listing)
{
    const std::size_t bytes = listing->Bytes();
    if (view.Bytes() + bytes > MOST_REMEMBERED_BYTES)
        view.Forget();
    Listings& listings = *view.listings;
    const std::lock_guard lock(listings.mutex);
    const auto [place, isNew] = listings.kept.try_emplace(std::wstring(kind), listing);
    if (isNew)
        listings.bytes += bytes;
}

Transaction::Transaction(Store& store, Mode mode) : m_store(store), m_mode(mode)
{
    if (mode == Mode::Write) {
        m_writing = std::unique_lock(store.m_writeMutex);
        m_data = &store.m_writer;
    } else {
        m_reader = store.TakeReader();
        m_data = m_reader.get();
    }
    // Should the last transaction have failed to end, none of it may be committed with this one.
    Data().RollBack();
    try {
        Data().Execute(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
        // The first read fixes what a reader sees.
        m_stamp = Data().Select("SELECT stamp FROM clock").Column().at(0);
        m_view = store.ViewAt(m_stamp);
    } catch (...) {
        Data().RollBack();
        if (m_reader)
            store.GiveBack(std::move(m_reader));
        throw;
    }
}

Transaction::~Transaction()
{
    Data().RollBack();
    if (m_reader)
        m_store.GiveBack(std::move(m_reader));
}

IdsPtr Transaction::Remembered(Basis basis, std::wstring key, FunctionRef<Ids()> compute)
{
    if (m_mode == Mode::Write)
        return std::make_shared<const Ids>(compute());
    Store::Memory& memory = m_view->Of(basis);
    if (IdsPtr known = memory.Find(key))
        return known;
    return Remember(memory, std::move(key), compute());
}

IdsPtr Transaction::Remembered(KindSet kinds, std::wstring key, FunctionRef<Ids()> compute)
{
    if (m_mode == Mode::Write)
        return std::make_shared<const Ids>(compute());
    const std::shared_ptr<Store::Memory> memory = m_view->ofKinds->Of(kinds);
    if (IdsPtr known = memory->Find(key))
        return known;
    return Remember(*memory, std::move(key), compute());
}

PagePtr Transaction::RememberedPage(std::string key, FunctionRef<PagePtr()> read)
{
    if (m_mode == Mode::Write)
        return read();
    Store::Pages& pages = *m_view->pages;
    {
        const std::lock_guard lock(pages.mutex);
        if (const auto found = pages.kept.find(key); found != pages.kept.end())
            return found->second;
    }
    PagePtr page = read();
    const std::size_t bytes = key.size() + page->Bytes();
    if (bytes > MOST_PAGE_BYTES)
        return page;
    const std::lock_guard lock(pages.mutex);
    if (pages.bytes + bytes > MOST_PAGE_BYTES) {
        pages.kept.clear();
        pages.bytes = 0;
    }
    if (pages.kept.try_emplace(std::move(key), page).second)
        pages.bytes += bytes;
    return page;
}

ListingPtr Transaction::ListingOf(std::wstring_view kind)
{
    if (m_mode == Mode::Read) {
        Store::Listings& listings = *m_view->listings;
        const std::lock_guard lock(listings.mutex);
        if (const auto found = listings.kept.find(kind); found != listings.kept.end())
            return found->second;
    }
    auto listing = std::make_shared<const Listing>(ReadListing(Data(), std::wstring(kind)));
    if (m_mode == Mode::Read)
        Store::Keep(*m_view, kind, listing);
    return listing;
}

IdsPtr Transaction::Remember(Store::Memory& memory, std::wstring key, Ids computed)
{
    computed.shrink_to_fit();
    IdsPtr ids = std::make_shared<const Ids>(std::move(computed));
    const std::size_t bytes = BYTES_PER_REMEMBERED_ANSWER + key.size() * sizeof(wchar_t) + ids->size() * sizeof(LONG);
    if (m_view->Bytes() + bytes > MOST_REMEMBERED_BYTES)
        m_view->Forget();
    const std::lock_guard lock(memory.mutex);
    if (memory.answers.insert_or_assign(std::move(key), ids).second)
        memory.bytes += bytes;
    return ids;
}

void Transaction::Commit(const DirectoryChange& directory, std::optional<LONG> stamp)
{
    if (directory.whole && !stamp)
        stamp = WriteStamp();
    // Worked out while the transaction still sees its own writes, and handed on only once they are durable.
    std::shared_ptr<Store::View> next;
    if (stamp) {
        next = std::make_shared<Store::View>(*stamp);
        if (!directory.placed && !directory.whole) {
            next->ofPlacement = m_view->ofPlacement;
            next->ofKinds = m_view->ofKinds->After(KindsNamed(directory.kinds));
        }
        if (!directory.Any())
            next->ofDirectory = m_view->ofDirectory;
        next->listings = Store::ListingsAfter(Data(), m_view->listings, directory);
        Data().Execute("UPDATE clock SET stamp = ?", *stamp);
    }
    Data().Execute("COMMIT");
    if (next)
        m_store.Publish(std::move(next));
}

} // namespace repository
