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

    const Secrets m_secrets;

    std::mutex m_mutex;
    Database m_database;
    /// Changes when another connection has written.
    LONG m_dataVersion = 0;
    /// The stamp of the last commit, read again when another connection has written.
    LONG m_stamp = 0;
    Memory m_ofDirectory;
    Memory m_ofAllObjects;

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

    /// The stamp of the last commit that this view holds: what it shows is the store as that commit left it.
    LONG Stamp() const noexcept { return m_store.m_stamp; }
    /// The stamp that a writer leaves on what it writes, and that its commit makes the store's.
    LONG WriteStamp() const noexcept { return m_store.m_stamp + 1; }

    /// Durable when it returns. A commit that writes objects passes its write stamp.
    void Commit(bool changesDirectory, std::optional<LONG> stamp = std::nullopt);

private:
    Store& m_store;
    const std::lock_guard<std::mutex> m_lock;
    const Mode m_mode;
};

} // namespace repository
