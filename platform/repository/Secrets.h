// What keeps passwords out of the data folder: the store's key, and the hashes of logon passwords. Threads may share
// it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace repository {

/// Encrypts and decrypts with the key of one store. Every failure is a ComError with a description.
class Secrets {
public:
    enum class Store { New, Existing };

    /// Reads the key. For a new store it first makes the file, readable by its owner only, unless it is there. Beside
    /// an existing store a missing key is an error, since another key would not read what is stored.
    Secrets(const std::filesystem::path& keyFile, Store store);
    Secrets(const Secrets&) = delete;
    Secrets& operator=(const Secrets&) = delete;
    ~Secrets();

    /// Printable ASCII, and different for every call.
    std::string Encrypt(std::string_view plain) const;
    /// Fails for a text that was changed, or encrypted with another key.
    std::string Decrypt(std::string_view encrypted) const;
    /// A key of its own for each purpose, of eight characters, that lasts as long as the store's key.
    std::array<unsigned char, 32> DerivedKey(std::string_view purpose) const;

private:
    std::array<unsigned char, 32> m_key{};
};

/// Each hash takes 64 MiB and the time of a logon, so only this many are worked out at a time in a process; any more
/// wait their turn. The console checks fewer logons of unknown browsers at a time than this, so that a known one finds
/// a turn free.
inline constexpr int HASHES_AT_ONCE = 4;

/// A salted Argon2id hash with its parameters, in printable ASCII. It is one that the thread's PreparedHashes holds
/// for the password, when there is one, and is worked out now otherwise.
std::string HashPassword(std::wstring_view password);

/// Works out the hashes of passwords that are about to be set, side by side on as many of the machine's cores as the
/// memory that it may take allows, so that the HashPassword calls of the thread that made it take them while it
/// lives. Each hash serves one call, so that no two users share a salt. Not for a process that checks logons: its
/// hashes do not wait for the turns of HASHES_AT_ONCE.
class PreparedHashes {
public:
    /// Returns when all are there. Throws ComError when one cannot be worked out.
    explicit PreparedHashes(const std::vector<std::wstring>& passwords);
    PreparedHashes(const PreparedHashes&) = delete;
    PreparedHashes& operator=(const PreparedHashes&) = delete;
    ~PreparedHashes();

    /// How many it works out at a time.
    static std::size_t AtOnce() noexcept;
    /// A hash of the password that no call has taken yet.
    std::optional<std::string> Take(std::wstring_view password);

private:
    std::unordered_map<std::wstring, std::vector<std::string>> m_hashes;
    PreparedHashes* m_outer;
};
/// No password matches an empty hash, nor one of another kind, and finding that out costs what a real one costs.
bool VerifyPassword(const std::string& hash, std::wstring_view password);

} // namespace repository
