/*
 * Opens the store of a data folder, making it first where needed, and hands out sessions on it.
 * Both public constructors prepare a store in a lambda and delegate to the private one, which
 * keeps it and registers the type library. Create fills a draft through a temporary Repository and
 * places it once that is gone. A password logon and TrustedSession end in the same Session, which
 * is given the shared store.
 */
#include "repository/Repository.h"

#include "repository/DataFolder.h"
#include "repository/InfoStoreLibrary.h"
#include "repository/bag/ListView.h"
#include "repository/objects/Administration.h"
#include "repository/objects/Session.h"
#include "repository/store/Page.h"

namespace repository {
namespace {

struct Account {
    LONG user = 0;
    /// Empty when there is no such user, or the user has no password.
    std::string passwordHash;
};

/// Names match without regard to case. Among users with a password and such a name, the exact spelling wins, then
/// the lowest ID.
Account FindAccount(Store& store, std::wstring_view name)
{
    const std::string folded = ToUtf8(FoldCase(name));
    Transaction transaction(store);
    // The two bounds take the keys that begin with the folded name and a zero byte: for "bob" that
    // leaves out "bobby", whose next byte is above 1. The first sort term is 0 for the exact
    // spelling and 1 for others, so the exact one comes first.
    Statement account = transaction.Data().Select(
        "SELECT o.id, p.hash FROM objects o JOIN passwords p ON p.object = o.id "
        "WHERE o.kind = ? AND o.name_key >= ? AND o.name_key < ? ORDER BY o.name_key <> ?, o.id",
        ToUtf8(KIND_USER), Blob{folded + '\0'}, Blob{folded + '\1'}, SortKey(name));
    return account.Step() ? Account{account.Long(0), std::string(account.Bytes(1))} : Account();
}

class PasswordLogon : public Implements<ISSessionManager> {
public:
    explicit PasswordLogon(std::shared_ptr<Store> store) noexcept : m_store(std::move(store)) {}

    HRESULT Logon(BSTR user, BSTR password, ISLogonSession** session) noexcept override
    {
        return Answer(session, [&] {
            // An unknown name costs the same time and gets the same answer as a wrong password.
            const Account account = FindAccount(*m_store, BstrView(user));
            if (!VerifyPassword(account.passwordHash, BstrView(password)))
                throw ComError(E_ACCESSDENIED, L"The user name or the password is wrong.");
            return MakeObject<Session>(m_store, account.user);
        });
    }

private:
    const std::shared_ptr<Store> m_store;
};

std::shared_ptr<Store> OpenStore(const std::filesystem::path& dataFolder, bool readOnly = false)
{
    try {
        return std::make_shared<Store>(dataFolder, readOnly);
    } catch (const std::filesystem::filesystem_error& error) {
        throw ComError(E_FAIL, Concat({L"The data folder ", FromUtf8(dataFolder.string()), L" cannot be used: ",
                                       FromUtf8(error.code().message()), L"."}));
    }
}

} // namespace

bool Repository::Exists(const std::filesystem::path& dataFolder)
{
    // With an error code the check answers false instead of throwing, so a folder that cannot be
    // looked into counts as one without a store.
    std::error_code unreadable;
    return std::filesystem::exists(Store::FileIn(dataFolder), unreadable);
}

bool Repository::Create(const std::filesystem::path& dataFolder, FunctionRef<void(const Repository&)> fill)
{
    const bool made = MakeDataFolder(dataFolder);
    const std::filesystem::path store = Store::FileIn(dataFolder);
    const std::filesystem::path key = Store::KeyFileIn(dataFolder);
    try {
        RemoveUnfinishedStores(store);
        // The key comes first, so that the store is never there without it.
        StoreStep("Repository::Create");
        // Made for what its constructor does: it writes a key file if there is none, keeps one
        // that is there, and throws for a damaged one before any draft exists.
        const Secrets secrets(key, Secrets::Store::New);
        const StoreDraft draft(store, key);
        {
            const Repository building(OpenStore(draft.Folder()));
            StoreStep("Repository::Create");
            fill(building);
            StoreStep("Repository::Create");
            // One owner means that only `building` holds the store, so the end of this block
            // closes it before the draft is placed. A session that `fill` kept would make the
            // count 2 or more.
            if (building.m_store.use_count() != 1)
                throw ComError(E_UNEXPECTED, L"The new store is still in use.");
        }
        return draft.Place();
    } catch (...) {
        // A folder that was made for a store that failed is not left behind.
        if (made)
            RemoveUnusedDataFolder(dataFolder, key);
        throw;
    }
}

Repository::Repository(const std::filesystem::path& dataFolder)
    : Repository([&] {
          // Create's answer can be ignored: false means that another start has placed a store
          // since the check, and that one is opened below.
          if (!Exists(dataFolder))
              Create(dataFolder, [](const Repository&) {});
          RequireWritableDataFolder(dataFolder);
          RemoveUnfinishedStores(Store::FileIn(dataFolder));
          return OpenStore(dataFolder);
      }())
{
}

Repository::Repository(const std::filesystem::path& dataFolder, Access access)
    : Repository([&] {
          // The temporary goes through all the steps of the writing constructor; the shared
          // pointer taken from it keeps the store open after it is gone.
          if (access == Access::Write)
              return Repository(dataFolder).m_store;
          if (!Exists(dataFolder))
              throw ComError(E_FAIL, Concat({L"There is no store in ", FromUtf8(dataFolder.string()), L"."}));
          return OpenStore(dataFolder, true);
      }())
{
}

Repository::Repository(std::shared_ptr<Store> store) : m_store(std::move(store))
{
    ThrowIfFailed(RegisterTypeLib(InfoStoreLibrary()));
    RegisterExtendedErrorHelper();
}

CComPtr<ISSessionManager> Repository::SessionManager() const
{
    return MakeObject<PasswordLogon>(m_store);
}

std::array<unsigned char, 32> Repository::ConsoleKey() const
{
    // DerivedKey refuses a purpose that is not exactly eight characters long. Another text here
    // would give another key, and what was signed before would no longer match.
    return m_store->Key().DerivedKey("console_");
}

LONG Repository::Version() const
{
    return Transaction(*m_store).Stamp();
}

CComPtr<ISLogonSession> Repository::TrustedSession(LONG userId) const
{
    Transaction transaction(*m_store);
    const std::optional<Identity> user = ReadIdentity(transaction.Data(), userId);
    // The ID may belong to an object of another kind, such as a folder, so finding it is not
    // enough.
    if (!user || user->kind->objectType != OBTYPE_USER)
        throw ComError(E_ITEM_NOT_FOUND, L"There is no user " + std::to_wstring(userId) + L".");
    return MakeObject<Session>(m_store, userId);
}

bool Repository::HasPassword(LONG userId) const
{
    Transaction transaction(*m_store);
    return transaction.Data().Select("SELECT 1 FROM passwords WHERE object = ?", userId).Step();
}

} // namespace repository
