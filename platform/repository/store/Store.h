// The SQLite file of one data folder. Threads may share a store; their transactions take turns.
#pragma once

#include "repository/Secrets.h"
#include "repository/store/Database.h"
#include "vklib/FunctionRef.h"

#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace repository {

/// What a remembered answer was worked out from. The directory is the system objects, with their properties and the
/// links among them: it is large, and most commits leave it as it is.
enum class Basis { Directory, AllObjects };

/// What a commit did to the directory: the system objects that it wrote or deleted.
struct DirectoryChange {
    /// In no order, and perhaps with objects of other kinds among them.
    Ids objects;
    /// It changed more than it can name, such as every table at once.
    bool whole = false;

    static DirectoryChange Whole() { return {{}, true}; }
    bool Any() const noexcept { return whole || !objects.empty(); }
};

/// Objects of one kind of the directory in the order of listings: by the sort keys of their names, then by ID. Made
/// once and then only read, so threads may share one.
class Listing {
public:
    struct Row {
        /// As SortKey makes it.
        std::string_view key;
        LONG id;

        /// In the order of listings.
        bool operator<(const Row& other) const noexcept { return key != other.key ? key < other.key : id < other.id; }
    };

    /// Rows are appended in order.
    void Append(std::string_view key, LONG id);
    /// Appends the rows of another listing from one place up to another.
    void AppendRows(const Listing& other, std::size_t begin, std::size_t end);
    /// Makes room for about as many rows as another listing has.
    void ReserveAsIn(const Listing& other);
    std::size_t Size() const noexcept { return m_ids.size(); }
    std::span<const LONG> IdsInOrder() const noexcept { return m_ids; }
    Row operator[](std::size_t index) const noexcept;
    /// Where the rows that do not lie before this one start.
    std::size_t PlaceOf(const Row& row) const;
    /// The places of the rows whose keys' folded texts hold a text, which is neither empty nor holds a 0, in order.
    /// It looks through all keys at once, which costs less than a look at each.
    std::vector<std::size_t> Holding(std::string_view text) const;
    /// What it takes in memory.
    std::size_t Bytes() const noexcept;

private:
    Ids m_ids;
    /// Where the key of each row ends in `m_keys`.
    std::vector<std::size_t> m_ends;
    std::string m_keys;
    /// The keys' folded texts, each ended by a 0, which is where the searches for a text look, and where each ends.
    std::string m_folded;
    std::vector<std::size_t> m_foldedEnds;
};

using ListingPtr = std::shared_ptr<const Listing>;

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

private:
    friend class Transaction;

    /// The remembered answers of one basis.
    struct Memory {
        void Forget() noexcept;

        std::unordered_map<std::wstring, IdsPtr> answers;
        std::size_t bytes = 0;
    };

    /// A kind of the directory, and the folded LIKE pattern that its names match, if any.
    using ListingKey = std::pair<std::wstring, std::optional<std::string>>;
    struct KeptListing {
        ListingPtr rows;
        /// When it was last asked for, by the count of such requests. Of the listings of patterns, those longest
        /// unused make room for a new one.
        std::uint64_t used = 0;
    };
    using Listings = std::map<ListingKey, KeptListing>;

    void ReserveIds();
    void Forget() noexcept;
    std::size_t RememberedBytes() const noexcept;
    /// The listings as the change leaves them, when it is small enough to follow row by row, and forgets every
    /// answer of the directory. To be called in the transaction that made the change, before it is committed.
    Listings ListingsAfter(const DirectoryChange& change);
    /// Takes the listing into the kept ones, within the bounds of what may be kept.
    void Keep(ListingKey key, KeptListing listing);

    const Secrets m_secrets;

    std::mutex m_mutex;
    Database m_database;
    /// Changes when another connection has written.
    LONG m_dataVersion = 0;
    /// The stamp of the last commit, read again when another connection has written.
    LONG m_stamp = 0;
    Memory m_ofDirectory;
    Memory m_ofAllObjects;
    /// Unlike the other answers they follow a commit that changes a few of the directory's objects.
    Listings m_listings;
    std::size_t m_listingBytes = 0;
    std::uint64_t m_listingRequests = 0;

    std::mutex m_idMutex;
    LONG m_nextId = 0;
    LONG m_endOfIds = 0;
    LONG m_reservationSize = 8;
};

/// One consistent view of the store, and the only way to it. It holds the store's lock, so no plug-in may be called
/// while it lives. What it wrote is dropped unless it is committed.
class Transaction {
public:
    enum class Mode { Read, Write };

    explicit Transaction(Store& store, Mode mode = Mode::Read);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Database& Data() noexcept { return m_store.m_database; }
    const Secrets& Key() const noexcept { return m_store.m_secrets; }

    /// What `compute` gives. A reader's answers are kept under their keys until their basis changes.
    IdsPtr Remembered(Basis basis, std::wstring key, FunctionRef<Ids()> compute);

    /// The objects of a kind of the directory, or only those whose names match a LIKE pattern as FoldedPattern makes
    /// it. A reader's listing is kept until a commit changes more of the directory than it can follow row by row;
    /// those of patterns, moreover, only while they are among the few last asked for.
    ListingPtr ListingOf(std::wstring_view kind, const std::optional<std::string>& pattern = std::nullopt);

    /// The stamp of the last commit that this view holds: what it shows is the store as that commit left it.
    LONG Stamp() const noexcept { return m_store.m_stamp; }
    /// The stamp that a writer leaves on what it writes, and that its commit makes the store's.
    LONG WriteStamp() const noexcept { return m_store.m_stamp + 1; }

    /// Durable when it returns. A commit that writes objects passes its write stamp.
    void Commit(const DirectoryChange& directory, std::optional<LONG> stamp = std::nullopt);

private:
    IdsPtr Remember(Store::Memory& memory, std::wstring key, Ids computed);

    Store& m_store;
    const std::lock_guard<std::mutex> m_lock;
    const Mode m_mode;
};

} // namespace repository
