// The embedded object repository: one store in a data folder. Threads may share it.
#pragma once

#include "api/Repository.h"
#include "vklib/FunctionRef.h"

#include <array>
#include <filesystem>
#include <memory>

namespace repository {

class Store;

enum class Access { Write, ReadOnly };

/// Sessions, collections and objects keep the store open, so they may outlive the Repository.
class Repository {
public:
    /// Whether the folder holds a store, sound or not.
    static bool Exists(const std::filesystem::path& dataFolder);

    /// Makes a store of the platform's own objects, to which `fill` may add, and puts it in the folder only once it
    /// is whole, so that a start finds either no store or a whole one. Makes the folder and the key when they are
    /// missing. Answers false, and changes no store, when the folder holds one by then. When `fill` throws, or the
    /// process ends before, the folder is left without a store.
    static bool Create(const std::filesystem::path& dataFolder, FunctionRef<void(const Repository&)> fill);

    /// Opens the folder's store; without one it makes one as Create does. What earlier starts left of stores that
    /// they did not finish is removed. Throws ComError with a description for a store that is damaged, which it leaves
    /// as it is, and for a folder that cannot be written, which says what to do.
    explicit Repository(const std::filesystem::path& dataFolder);
    /// Opens the folder's store only to read it, also where this user may not write. Throws ComError when there is
    /// none.
    Repository(const std::filesystem::path& dataFolder, Access access);

    /// Logon by name and password.
    CComPtr<ISSessionManager> SessionManager() const;

    /// A session of that user without a password, for the host's own commands. Throws ComError for an unknown user.
    CComPtr<ISLogonSession> TrustedSession(LONG userId) const;

    bool HasPassword(LONG userId) const;

    /// Signs what the console gives a browser to keep, such as the cookie of a known device. It stays the same for as
    /// long as the store keeps its key.
    std::array<unsigned char, 32> ConsoleKey() const;

    /// The version of the store: the stamp of its last commit, which a page shown now carries in its forms.
    LONG Version() const;

private:
    explicit Repository(std::shared_ptr<Store> store);

    std::shared_ptr<Store> m_store;
};

} // namespace repository
