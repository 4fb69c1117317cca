// The SQLite file of one data folder. Threads may share a store: each reader has a connection of its own, and only
// the commits take turns.
#pragma once

#include "repository/Kinds.h"
#include "repository/Secrets.h"
#include "repository/store/Database.h"
#include "repository/store/ShownForms.h"
#include "vklib/FunctionRef.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

namespace repository {

/// What a remembered answer was worked out from. The directory is the system objects, with their properties and the
/// links among them: it is large, and most commits leave it as it is. The placement is where each object lies and
/// whose it is, which only a commit that adds, moves, deletes or hands over objects changes. Besides these, an answer
/// may be worked out from the placement and the objects of a few kinds alone, which most commits do not write.
enum class Basis { Directory, Placement, AllObjects };

/// What a commit did: to the directory, the system objects that it wrote or deleted; beside it, the other objects
/// that it wrote.
struct DirectoryChange {
    /// In no order, and perhaps with objects of other kinds among them.
    Ids objects;
    /// The objects of other kinds that it wrote, in no order. They leave the directory as it was.
    Ids others;
    /// The kinds of all the objects that it wrote or deleted.
    std::set<std::wstring, std::less<>> kinds;
    /// It changed more than it can name, such as every table at once.
    bool whole = false;
    /// It added, moved or deleted objects of any kind, or gave one another owner.
    bool placed = false;

    static DirectoryChange Whole() { return {{}, {}, {}, true, true}; }
    bool Any() const noexcept { return whole || !objects.empty(); }
};

/// Objects of one kind in the order of listings: by the sort keys of their names, then by ID. It holds only their IDs,
/// and reads the keys that it compares from the store, so that a million of them take 4 MB. Made once and then only
/// read, so threads may share one.
class Listing {
public:
    Listing() = default;
    explicit Listing(Ids ids) noexcept : m_ids(std::move(ids)) {}

    std::size_t Size() const noexcept { return m_ids.size(); }
    std::span<const LONG> IdsInOrder() const noexcept { return m_ids; }
    /// Where the rows that do not lie before a place start. `liesBefore` is told each row's key as the store holds it
    /// now, which must be in order.
    std::size_t PlaceOf(Database& data, FunctionRef<bool(std::string_view key, LONG id)> liesBefore) const;
    /// What it takes in memory.
    std::size_t Bytes() const noexcept { return m_ids.capacity() * sizeof(LONG); }

private:
    Ids m_ids;
};

/// The sort key of an object's name as the store holds it now; empty for an object that it does not hold.
std::string NameKeyOf(Database& data, LONG id);

using ListingPtr = std::shared_ptr<const Listing>;

class Page;
using PagePtr = std::shared_ptr<const Page>;

class Store {
public:
    static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);
    /// The file of the key that the folder's store is encrypted with.
    static std::filesystem::path KeyFileIn(const std::filesystem::path& dataFolder);

    /// Makes the store where there is none, unless it is only to be read. Throws ComError for one that is damaged.
    explicit Store(const std::filesystem::path& dataFolder, bool readOnly = false);

    /// An ID that no object has, and that no other caller, in whatever process, is given. Call it outside a
    /// transaction.
    LONG NewId();
    const Secrets& Key() const noexcept { return m_secrets; }
    ShownForms& Forms() noexcept { return m_forms; }

    /// What a reader of the last version of the store that this process has seen finds remembered under the key,
    /// without beginning a transaction, which costs more than many such answers; nothing where it is not remembered.
    /// A commit of another process is seen by the next transaction of this one.
    IdsPtr Recall(Basis basis, const std::wstring& key);

private:
    friend class Transaction;

    /// The remembered answers of one basis. Readers on any thread add to them.
    struct Memory {
        /// Null where nothing is remembered under the key.
        IdsPtr Find(const std::wstring& key);
        void Forget() noexcept;

        std::mutex mutex;
        std::unordered_map<std::wstring, IdsPtr> answers;
        std::atomic<std::size_t> bytes = 0;
    };

    /// The answers worked out from the placement and the objects of some kinds, by those kinds. Readers on any thread
    /// add to them.
    struct OfKinds {
        /// The answers of those kinds, made empty where there are none.
        std::shared_ptr<Memory> Of(KindSet kinds);
        /// What a commit that places nothing hands on: the answers of the kinds that it neither wrote nor deleted.
        std::shared_ptr<OfKinds> After(KindSet written);
        std::size_t Bytes();
        void Forget() noexcept;

        std::mutex mutex;
        std::unordered_map<unsigned long long, std::shared_ptr<Memory>> memories;
    };

    /// Unlike the other answers, the listings of kinds follow a commit that changes a few of their objects.
    struct Listings {
        void Forget() noexcept;

        std::mutex mutex;
        std::map<std::wstring, ListingPtr, std::less<>> kept;
        std::atomic<std::size_t> bytes = 0;
    };

    /// Objects as the readers of one version read them. A page shows what any commit may change, so none passes them
    /// on; they have a budget of their own, so that many pages cannot crowd out the answers and the listings.
    struct Pages {
        void Forget() noexcept;

        std::mutex mutex;
        std::unordered_map<std::string, PagePtr> kept;
        std::size_t bytes = 0;
    };

    /// What the readers of one version of the store share: the store as the commit with that stamp left it. A commit
    /// makes the next one, and passes on what it left as it was. Each part is only ever added to, under its own lock,
    /// so no reader holds a lock while it reads from the file.
    struct View {
        explicit View(LONG last) : stamp(last) {}
        std::size_t Bytes() const
        {
            return ofDirectory->bytes + ofPlacement->bytes + ofAllObjects->bytes + ofKinds->Bytes() + listings->bytes;
        }
        void Forget() const noexcept;
        Memory& Of(Basis basis) const noexcept
        {
            return basis == Basis::Directory ? *ofDirectory : basis == Basis::Placement ? *ofPlacement : *ofAllObjects;
        }

        const LONG stamp;
        std::shared_ptr<Memory> ofDirectory = std::make_shared<Memory>();
        std::shared_ptr<Memory> ofPlacement = std::make_shared<Memory>();
        std::shared_ptr<Memory> ofAllObjects = std::make_shared<Memory>();
        std::shared_ptr<OfKinds> ofKinds = std::make_shared<OfKinds>();
        std::shared_ptr<Listings> listings = std::make_shared<Listings>();
        std::shared_ptr<Pages> pages = std::make_shared<Pages>();
    };
    using ViewPtr = std::shared_ptr<const View>;

    void ReserveIds();
    /// A connection for one reader, which no other thread uses until it is given back.
    std::unique_ptr<Database> TakeReader();
    void GiveBack(std::unique_ptr<Database> reader) noexcept;
    /// The view of the store that the stamp's commit left. Readers of the last commit share one; one that reads an
    /// earlier version, while a later one is known, has a view of its own.
    ViewPtr ViewAt(LONG stamp);
    /// Makes a commit's view the one that readers of its stamp share, unless a later one is known already.
    void Publish(ViewPtr view);
    /// The listings as the change leaves them: those of the kinds that it wrote followed row by row where it is small
    /// enough, the others as they were. To be called in the transaction that made the change, before it is committed.
    static std::shared_ptr<Listings> ListingsAfter(Database& data, const std::shared_ptr<Listings>& before,
                                                   const DirectoryChange& change);
    /// Takes the listing into the kept ones, within the bounds of what may be kept.
    static void Keep(const View& view, std::wstring_view kind, const ListingPtr& listing);

    const std::filesystem::path m_file;
    /// Opened only to be read: neither the writer nor the readers may write.
    const bool m_readOnly;
    const Secrets m_secrets;
    ShownForms m_forms;

    /// Held by the one writer.
    std::mutex m_writeMutex;
    Database m_writer;

    std::mutex m_readerMutex;
    std::vector<std::unique_ptr<Database>> m_idleReaders;

    std::mutex m_viewMutex;
    ViewPtr m_view;

    std::mutex m_idMutex;
    LONG m_nextId = 0;
    LONG m_endOfIds = 0;
    LONG m_reservationSize = 8;
};

/// One consistent view of the store, and the only way to it: a reader sees the store as one commit left it, however
/// many commit meanwhile, and a writer waits for the writer before it. A writer holds the store's lock, so no plug-in
/// may be called while it lives. What it wrote is dropped unless it is committed.
class Transaction {
public:
    enum class Mode { Read, Write };

    explicit Transaction(Store& store, Mode mode = Mode::Read);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Database& Data() noexcept { return *m_data; }
    const Secrets& Key() const noexcept { return m_store.m_secrets; }

    /// What `compute` gives. A reader's answers are kept under their keys until their basis changes.
    IdsPtr Remembered(Basis basis, std::wstring key, FunctionRef<Ids()> compute);
    /// The same for what `compute` works out from the placement and the objects of those kinds alone: a reader's
    /// answer is kept until a commit places objects, or writes or deletes an object of one of the kinds.
    IdsPtr Remembered(KindSet kinds, std::wstring key, FunctionRef<Ids()> compute);

    /// The page that `read` gives. A reader's pages are kept under their keys for the readers of the same version.
    PagePtr RememberedPage(std::string key, FunctionRef<PagePtr()> read);

    /// The objects of a kind. A reader's listing is kept until a commit changes more of the kind's objects than it
    /// can follow row by row.
    ListingPtr ListingOf(std::wstring_view kind);

    /// The stamp of the last commit that this view holds: what it shows is the store as that commit left it.
    LONG Stamp() const noexcept { return m_stamp; }
    /// The stamp that a writer leaves on what it writes, and that its commit makes the store's.
    LONG WriteStamp() const noexcept { return m_stamp + 1; }

    /// Durable when it returns. A commit that writes objects passes its write stamp; one that changes the whole
    /// directory moves the clock on by itself.
    void Commit(const DirectoryChange& directory, std::optional<LONG> stamp = std::nullopt);

private:
    IdsPtr Remember(Store::Memory& memory, std::wstring key, Ids computed);

    Store& m_store;
    const Mode m_mode;
    std::unique_lock<std::mutex> m_writing;
    std::unique_ptr<Database> m_reader;
    Database* m_data;
    LONG m_stamp = 0;
    Store::ViewPtr m_view;
};

} // namespace repository
