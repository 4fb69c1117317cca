// The folder of a store: who may write to it, and how a new store comes into it only when it is whole. Failures are
// ComError with a description that says what is wrong and what to do.
#pragma once

#include <filesystem>

namespace repository {

/// Makes the folder where it is missing, readable and writable by its owner only, whatever the process's mask.
/// Answers whether it did.
bool MakeDataFolder(const std::filesystem::path& folder);

/// Removes the folder when it holds nothing but the key, which no store needs then.
void RemoveUnusedDataFolder(const std::filesystem::path& folder, const std::filesystem::path& key) noexcept;

/// Refuses a folder that other users may write to, or that lies in one where they may replace it.
void RequirePrivateDataFolder(const std::filesystem::path& folder);

/// Refuses a folder that this process may not write to.
void RequireWritableDataFolder(const std::filesystem::path& folder);

/// Removes what a start that ended before its new store was whole left beside the store. What another start is
/// building at the same time stays.
void RemoveUnfinishedStores(const std::filesystem::path& store);

/// A folder beside the store in which a new one is built, with a link to the store's key. It is removed with what it
/// holds when it goes, and so, after a crash, by the next RemoveUnfinishedStores.
class StoreDraft {
public:
    /// The key must be beside the store.
    StoreDraft(const std::filesystem::path& store, const std::filesystem::path& key);
    StoreDraft(const StoreDraft&) = delete;
    StoreDraft& operator=(const StoreDraft&) = delete;
    ~StoreDraft();

    /// Where the new store is built, under the same names.
    const std::filesystem::path& Folder() const noexcept { return m_folder; }

    /// Moves the new store, which must be closed, to its place, unless a store is there by now. Answers whether it
    /// did.
    bool Place() const;

private:
    std::filesystem::path m_store;
    std::filesystem::path m_folder;
    /// Holds the draft's lock, by which RemoveUnfinishedStores knows that it is in use.
    int m_lock = -1;
};

/// One step of making a store, which a test may fail, or crash at, as it does any platform call.
void StoreStep(const char* step);

} // namespace repository
