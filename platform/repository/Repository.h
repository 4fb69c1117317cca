// The embedded object repository: one store in a data folder. Threads may share it.
#pragma once

#include "api/Repository.h"

#include <array>
#include <filesystem>
#include <memory>

namespace repository {

class Store;

/// Sessions, collections and objects keep the store open, so they may outlive the Repository.
class Repository {
public:
    /// Whether the folder holds a store, sound or not.
    static bool Exists(const std::filesystem::path& dataFolder);

    /// Opens the folder's store; without one it makes the folder, a key and a store of the platform's own objects.
    /// Throws ComError with a description for a store that is damaged, which it leaves as it is.
    explicit Repository(const std::filesystem::path& dataFolder);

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
    std::shared_ptr<Store> m_store;
};

} // namespace repository
