#include "repository/Secrets.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <argon2.h>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <fstream>
#include <mutex>
#include <semaphore>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace repository {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr int BASE64 = sodium_base64_VARIANT_ORIGINAL;
constexpr std::size_t NONCE_SIZE = crypto_secretbox_NONCEBYTES;
constexpr std::size_t OVERHEAD = NONCE_SIZE + crypto_secretbox_MACBYTES;

void StartSodium()
{
    if (sodium_init() < 0)
        throw ComError(E_FAIL, L"The encryption library cannot be started.");
}

/// Holds one of the turns at hashing for as long as it lives.
class HashingTurn {
public:
    HashingTurn() { Turns().acquire(); }
    HashingTurn(const HashingTurn&) = delete;
    HashingTurn& operator=(const HashingTurn&) = delete;
    ~HashingTurn() { Turns().release(); }

private:
    static std::counting_semaphore<HASHES_AT_ONCE>& Turns()
    {
        static std::counting_semaphore<HASHES_AT_ONCE> turns(HASHES_AT_ONCE);
        return turns;
    }
};

/// The hash that a password is checked against when there is none to check it against, so that an unknown name costs
/// what a known one does.
const std::string& StandInHash()
{
    static const std::string hash = [] {
        std::array<unsigned char, 32> random{};
        randombytes_buf(random.data(), random.size());
        std::array<char, 2 * random.size() + 1> text{};
        sodium_bin2hex(text.data(), text.size(), random.data(), random.size());
        return HashPassword(FromUtf8(text.data()));
    }();
    return hash;
}

/// The memory that the hashes of a PreparedHashes may take at once.
constexpr std::size_t MEMORY_FOR_PREPARED_HASHES = std::size_t{1} << 30;

thread_local PreparedHashes* innermostHashes = nullptr;

/// The memory of the hashes that a thread of a PreparedHashes works out, one after the other: made once for them all,
/// since making and wiping it anew costs the system as much as a hash, and makes the threads take turns.
thread_local std::vector<std::uint8_t>* workingMemory = nullptr;

/// Lends the thread's hashes the memory while it lives.
class WorkingMemory {
public:
    explicit WorkingMemory(std::vector<std::uint8_t>& memory) noexcept { workingMemory = &memory; }
    WorkingMemory(const WorkingMemory&) = delete;
    WorkingMemory& operator=(const WorkingMemory&) = delete;
    ~WorkingMemory() { workingMemory = nullptr; }
};

int TakeWorkingMemory(std::uint8_t** memory, std::size_t bytes)
{
    if (!workingMemory || workingMemory->size() < bytes)
        return ARGON2_MEMORY_ALLOCATION_ERROR;
    *memory = workingMemory->data();
    return ARGON2_OK;
}

/// The hasher wipes the memory before it gives it back.
void KeepWorkingMemory(std::uint8_t* /*memory*/, std::size_t /*bytes*/) {}

std::string Base64(std::span<const std::uint8_t> bytes)
{
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    text.resize(text.find('\0'));
    return text;
}

/// The same hash as HashNow's, with its parameters and salt in the same text, worked out in the thread's working
/// memory.
std::string HashInWorkingMemory(std::wstring_view password)
{
    std::string bytes = ToUtf8(password);
    std::array<std::uint8_t, crypto_pwhash_argon2id_SALTBYTES> salt{};
    randombytes_buf(salt.data(), salt.size());
    // As long as the hashes that libsodium writes.
    std::array<std::uint8_t, 32> hash{};
    constexpr std::size_t KIBIBYTES = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
    argon2_context context{};
    context.out = hash.data();
    context.outlen = hash.size();
    context.pwd = reinterpret_cast<std::uint8_t*>(bytes.data());
    context.pwdlen = static_cast<std::uint32_t>(bytes.size());
    context.salt = salt.data();
    context.saltlen = salt.size();
    context.t_cost = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    context.m_cost = KIBIBYTES;
    context.lanes = 1;
    context.threads = 1;
    context.version = ARGON2_VERSION_13;
    context.allocate_cbk = TakeWorkingMemory;
    context.free_cbk = KeepWorkingMemory;
    // Only the text is cleared; the password's own copy stays with the caller.
    context.flags = ARGON2_FLAG_CLEAR_PASSWORD;
    const int result = argon2id_ctx(&context);
    sodium_memzero(bytes.data(), bytes.size());
    if (result != ARGON2_OK)
        throw ComError(E_OUTOFMEMORY, L"There is not enough memory to hash a password.");
    std::string text = std::string(crypto_pwhash_argon2id_STRPREFIX) + "v=" + std::to_string(ARGON2_VERSION_13) +
                       "$m=" + std::to_string(KIBIBYTES) + ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) +
                       ",p=1$" + Base64(salt) + "$" + Base64(hash);
    sodium_memzero(hash.data(), hash.size());
    return text;
}

/// Takes the memory of one hash, and the time of a logon.
std::string HashNow(std::wstring_view password)
{
    const std::string bytes = ToUtf8(password);
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str_alg(hash.data(), bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw ComError(E_OUTOFMEMORY, L"There is not enough memory to hash a password.");
    return hash.data();
}

[[noreturn]] void FailOnKey(const std::filesystem::path& keyFile, std::wstring_view problem)
{
    throw ComError(E_FAIL, Concat({L"The key file ", FromUtf8(keyFile.native()), L" ", problem, L"."}));
}

// The key is written under another name and then linked, so that a crash leaves no short file, and of two processes
// that start together both use the first one's key.
void MakeKeyFile(const std::filesystem::path& keyFile)
{
    std::array<unsigned char, crypto_secretbox_KEYBYTES> key{};
    crypto_secretbox_keygen(key.data());

    std::string draft = keyFile.native() + ".XXXXXX";
    const int file = mkostemp(draft.data(), O_CLOEXEC);
    if (file < 0)
        FailOnKey(keyFile, L"cannot be made");
    const bool made = write(file, key.data(), key.size()) == std::ssize(key) && fsync(file) == 0 &&
                      (link(draft.c_str(), keyFile.c_str()) == 0 || errno == EEXIST);
    close(file);
    unlink(draft.c_str());
    sodium_memzero(key.data(), key.size());
    if (!made)
        FailOnKey(keyFile, L"cannot be written");
}

} // namespace

Secrets::Secrets(const std::filesystem::path& keyFile, Store store)
{
    static_assert(sizeof m_key == crypto_secretbox_KEYBYTES);
    StartSodium();

    std::error_code error;
    if (!std::filesystem::exists(keyFile, error) && !error) {
        if (store == Store::Existing)
            FailOnKey(keyFile, L"is missing, and the store cannot be read without it");
        MakeKeyFile(keyFile);
    }

    std::ifstream file(keyFile, std::ios::binary);
    if (!file)
        FailOnKey(keyFile, L"cannot be read");
    if (!file.read(reinterpret_cast<char*>(m_key.data()), sizeof m_key) || file.peek() != EOF)
        FailOnKey(keyFile, L"is damaged");
}

Secrets::~Secrets()
{
    sodium_memzero(m_key.data(), m_key.size());
}

std::string Secrets::Encrypt(std::string_view plain) const
{
    Bytes box(OVERHEAD + plain.size());
    randombytes_buf(box.data(), NONCE_SIZE);
    crypto_secretbox_easy(box.data() + NONCE_SIZE, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          box.data(), m_key.data());

    std::string text(sodium_base64_encoded_len(box.size(), BASE64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), BASE64);
    text.pop_back();
    return text;
}

std::string Secrets::Decrypt(std::string_view encrypted) const
{
    Bytes box(encrypted.size());
    std::size_t size = 0;
    if (encrypted.size() >= OVERHEAD &&
        sodium_base642bin(box.data(), box.size(), encrypted.data(), encrypted.size(), nullptr, &size, nullptr,
                          BASE64) == 0 &&
        size >= OVERHEAD) {
        std::string plain(size - OVERHEAD, '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box.data() + NONCE_SIZE,
                                       size - NONCE_SIZE, box.data(), m_key.data()) == 0)
            return plain;
    }
    throw ComError(E_FAIL, L"An encrypted property is damaged, or was encrypted with another key.");
}

std::array<unsigned char, 32> Secrets::DerivedKey(std::string_view purpose) const
{
    static_assert(sizeof m_key == crypto_kdf_KEYBYTES);
    std::array<char, crypto_kdf_CONTEXTBYTES> context{};
    if (purpose.size() != context.size())
        throw ComError(E_INVALIDARG, L"A key's purpose takes eight characters.");
    std::ranges::copy(purpose, context.begin());
    std::array<unsigned char, 32> key{};
    crypto_kdf_derive_from_key(key.data(), key.size(), 1, context.data(), m_key.data());
    return key;
}

std::string HashPassword(std::wstring_view password)
{
    if (PreparedHashes* prepared = innermostHashes) {
        if (std::optional<std::string> hash = prepared->Take(password))
            return std::move(*hash);
    }
    StartSodium();
    const HashingTurn turn;
    return HashNow(password);
}

PreparedHashes::PreparedHashes(const std::vector<std::wstring>& passwords)
{
    StartSodium();
    std::vector<std::string> hashes(passwords.size());
    std::atomic<std::size_t> next = 0;
    std::mutex failureMutex;
    std::exception_ptr failure;
    {
        std::vector<std::jthread> workers;
        for (std::size_t worker = 0; worker < std::min(AtOnce(), passwords.size()); ++worker) {
            workers.emplace_back([&] {
                std::vector<std::uint8_t> memory;
                for (std::size_t i = next++; i < passwords.size(); i = next++) {
                    try {
                        if (memory.empty())
                            memory.resize(crypto_pwhash_MEMLIMIT_INTERACTIVE);
                        const WorkingMemory lent(memory);
                        hashes[i] = HashInWorkingMemory(passwords[i]);
                    } catch (...) {
                        const std::scoped_lock lock(failureMutex);
                        failure = std::current_exception();
                        next = passwords.size();
                    }
                }
            });
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    for (std::size_t i = 0; i < passwords.size(); ++i)
        m_hashes[passwords[i]].push_back(std::move(hashes[i]));
    m_outer = std::exchange(innermostHashes, this);
}

PreparedHashes::~PreparedHashes()
{
    innermostHashes = m_outer;
}

std::size_t PreparedHashes::AtOnce() noexcept
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                   MEMORY_FOR_PREPARED_HASHES / crypto_pwhash_MEMLIMIT_INTERACTIVE);
}

std::optional<std::string> PreparedHashes::Take(std::wstring_view password)
{
    const auto found = m_hashes.find(std::wstring(password));
    if (found == m_hashes.end() || found->second.empty())
        return std::nullopt;
    std::string hash = std::move(found->second.back());
    found->second.pop_back();
    return hash;
}

bool VerifyPassword(const std::string& hash, std::wstring_view password)
{
    StartSodium();
    // Made before either is checked, so that making it costs the first check of a known name as much as of another.
    const std::string& standIn = StandInHash();
    const bool real = hash.starts_with(crypto_pwhash_argon2id_STRPREFIX);
    const std::string& checked = real ? hash : standIn;
    const std::string bytes = ToUtf8(password);
    const HashingTurn turn;
    return crypto_pwhash_str_verify(checked.c_str(), bytes.data(), bytes.size()) == 0 && real;
}

} // namespace repository
