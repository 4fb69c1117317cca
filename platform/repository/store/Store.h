// The SQLite file of one data folder. Threads may share a store; their transactions take turns.
#pragma once

#include "repository/Secrets.h"
#include "repository/store/Database.h"
#include "vklib/FunctionRef.h"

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

class Store {
public:
    static std::filesystem::path FileIn(const std::filesystem::path& dataFolder);

    /// Makes the store where there is none. Throws ComError for one that is damaged.
    explicit Store(const std::filesystem::path& dataFolder);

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

    void ReserveIds();
    void Forget() noexcept;
    /// The listings as the change leaves them, when it is small enough to follow row by row, and forgets every
    /// answer of the directory. To be called in the transaction that made the change, before it is committed.
    std::unordered_map<std::wstring, Ids> ListingsAfter(const DirectoryChange& change);

    const Secrets m_secrets;

    std::mutex m_mutex;
    Database m_database;
    /// Changes when another connection has written.
    LONG m_dataVersion = 0;
    /// The stamp of the last commit, read again when another connection has written.
    LONG m_stamp = 0;
    Memory m_ofDirectory;
    Memory m_ofAllObjects;
    /// By kind of the directory, in the order of listings; unlike the other answers they follow a commit that
    /// changes a few of the directory's objects.
    Memory m_listings;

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

    /// The IDs of a kind of the directory by sort key of their names, then by ID. A reader's listing is kept until a
    /// commit changes more of the directory than it can follow row by row.
    IdsPtr Listing(std::wstring_view kind);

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
