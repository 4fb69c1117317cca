/*
 * Checks who may write to a store's folder, and lets a new store appear there only in one step. A
 * StoreDraft builds the store in a folder beside its final place, and Place then moves it there
 * without replacing another. Two locks work together: the data folder's lock covers the short
 * moments in which drafts are made or searched for, and each draft's own lock marks it as in use.
 * The system drops a lock when its process ends, which is how RemoveUnfinishedStores tells an
 * abandoned draft from a living one.
 */
#include "repository/DataFolder.h"

#include "com/Boundary.h"
#include "vklib/Strings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace repository {
namespace {

constexpr mode_t OWNER_ONLY = S_IRWXU;
constexpr mode_t WRITABLE_BY_OTHERS = S_IWGRP | S_IWOTH;
constexpr wchar_t OTHERS_MAY_REPLACE_THE_STORE[] =
    L" may be written by other users, who could replace its store or its key. Make it yours alone with: chown ";
constexpr wchar_t OTHERS_MAY_REPLACE_THE_FOLDER[] =
    L", may be written by other users, who could put another data folder in its place. Take their right away with: "
    L"chmod go-w ";

/// How the name of a store that is being built begins, whether it is a folder or a file.
std::string DraftPrefix(const std::filesystem::path& store)
{
    // A store named "a.db" gives "a.db.new-", which mkdtemp completes to a name such as
    // "a.db.new-x7Kq2P".
    return store.filename().string() + ".new-";
}

std::wstring Shown(const std::filesystem::path& path)
{
    return FromUtf8(path.string());
}

// As a default argument, errno is read at the call, before the conversions in the body can change
// it.
[[noreturn]] void FailOn(const std::filesystem::path& path, std::wstring_view problem, int error = errno)
{
    throw ComError(E_FAIL, Concat({Shown(path), L" ", problem, L": ", FromUtf8(std::strerror(error)), L"."}));
}

std::wstring ThisUser()
{
    const passwd* user = getpwuid(geteuid());
    // A user without an entry in the password database is shown by number.
    return user ? FromUtf8(user->pw_name) : std::to_wstring(geteuid());
}

/// The folder itself, or the nearest one above it that exists.
std::filesystem::path NearestExisting(std::filesystem::path folder)
{
    std::error_code unknown;
    // For "a/b/c" where only "a" exists, this stops at "a". If not even "a" exists, the path
    // becomes empty and "." stands for it. A root has no relative part, which ends the loop.
    while (!std::filesystem::exists(folder, unknown) && folder.has_relative_path())
        folder = folder.parent_path();
    return folder.empty() ? "." : folder;
}

/// An open file that is closed with it.
class Descriptor {
public:
    explicit Descriptor(int descriptor) noexcept : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }

    int Get() const noexcept { return m_descriptor; }
    // Hands the descriptor to the caller, who must close it; the -1 left behind makes the
    // destructor do nothing.
    int Release() noexcept { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

int OpenFolder(const std::filesystem::path& folder)
{
    // O_CLOEXEC keeps the descriptor, and with it any lock taken on it, from programs that this
    // process starts.
    const int opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        FailOn(folder, L"cannot be opened");
    return opened;
}

/// Holds the data folder's own lock while it lives, so that no draft is taken for unfinished between its making and
/// its locking.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder) : m_folder(OpenFolder(folder))
    {
        // Waits while another holder has the lock. It belongs to this opening of the folder, so a
        // second FolderLock on the same folder waits even within one process, and must not be
        // nested.
        if (flock(m_folder.Get(), LOCK_EX) != 0)
            FailOn(folder, L"cannot be locked");
    }

private:
    Descriptor m_folder;
};

/// Makes what the folder holds durable, such as a name that was moved into it.
void Synchronize(const std::filesystem::path& folder)
{
    const Descriptor opened(OpenFolder(folder));
    // A file's own fsync need not save its name; that is an entry of the folder, which is why the
    // folder itself is synchronized.
    if (fsync(opened.Get()) != 0)
        FailOn(folder, L"cannot be written to the disk");
}

} // namespace

void StoreStep(const char* step)
{
    // A failing answer becomes a ComError here, so a caller must be in a state that it can leave
    // at each step.
    ThrowIfFailed(CallInterceptor::Admit(step));
}

bool MakeDataFolder(const std::filesystem::path& named)
{
    // Named with a slash at its end, it would be made as the folder above it.
    const std::filesystem::path folder = named.has_filename() ? named : named.parent_path();
    // Checked before anything is made, so that the user hears what stands in the way and not just
    // that making the folder failed.
    RequireWritableDataFolder(folder);
    std::error_code error;
    if (std::filesystem::exists(folder, error))
        return false;
    // The folders above get the rights that the mask leaves them; only the last one is closed to
    // other users.
    if (folder.has_parent_path())
        std::filesystem::create_directories(folder.parent_path(), error);
    // Two processes may both have found the folder missing. mkdir lets one of them make it, and
    // the other answers false, as for a folder that was there before.
    if (!error && mkdir(folder.c_str(), OWNER_ONLY) != 0) {
        if (errno == EEXIST)
            return false;
        FailOn(folder, L"cannot be made");
    }
    // The mask may have taken away some of the owner's rights.
    if (error || chmod(folder.c_str(), OWNER_ONLY) != 0)
        FailOn(folder, L"cannot be made", error ? error.value() : errno);
    return true;
}

void RemoveUnusedDataFolder(const std::filesystem::path& folder, const std::filesystem::path& key) noexcept
{
    CatchAll([&] {
        // StoreDraft takes the same lock, so no draft can be made between the look at the content
        // and the removal.
        const FolderLock lock(folder);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().filename() != key.filename())
                return;
        }
        // Without a key to delete, remove answers false and the folder stays, even if it is empty.
        if (!error && std::filesystem::remove(key, error))
            std::filesystem::remove(folder, error);
    });
}

void RequirePrivateDataFolder(const std::filesystem::path& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        FailOn(folder, L"cannot be read");
    // Mode 0755 passes, for it shares no bit with 0022; 0775 leaves 0020 and is refused. The owner
    // counts as well, since an owner can change the mode at will.
    if ((status.st_mode & WRITABLE_BY_OTHERS) != 0 || status.st_uid != geteuid()) {
        throw ComError(E_ACCESSDENIED, Concat({L"The data folder ", Shown(folder), OTHERS_MAY_REPLACE_THE_STORE,
                                               ThisUser(), L" ", Shown(folder), L" && chmod 700 ", Shown(folder)}));
    }
    // A folder above it in which others may rename what they do not own lets them put another in its place.
    std::filesystem::path above = std::filesystem::absolute(folder).lexically_normal();
    // For "/srv/a/b" this looks at "/srv/a", "/srv" and "/". The path was made absolute first,
    // because a relative one would end before the root.
    while (above.has_relative_path()) {
        above = above.parent_path();
        // The sticky bit makes a shared folder such as /tmp, with mode 1777, acceptable: there,
        // users cannot rename what belongs to others.
        if (stat(above.c_str(), &status) == 0 && (status.st_mode & WRITABLE_BY_OTHERS) != 0 &&
            (status.st_mode & S_ISVTX) == 0) {
            throw ComError(E_ACCESSDENIED, Concat({L"The folder ", Shown(above), L", which holds the data folder ",
                                                   Shown(folder), OTHERS_MAY_REPLACE_THE_FOLDER, Shown(above),
                                                   L"; or choose a data folder elsewhere."}));
        }
    }
}

void RequireWritableDataFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path existing = NearestExisting(folder);
    if (std::error_code unknown; !std::filesystem::is_directory(existing, unknown)) {
        throw ComError(E_FAIL, Concat({L"The data folder ", Shown(folder), L" cannot be used: ", Shown(existing),
                                       L" is a file. Choose another folder with --data."}));
    }
    // Making an entry in a folder takes the right to search it as well as to write to it.
    if (access(existing.c_str(), W_OK | X_OK) == 0)
        return;
    // Kept at once, because building the texts below may change errno.
    const int error = errno;
    const std::wstring which =
        existing == folder ? Concat({L"The data folder ", Shown(folder)})
                           : Concat({L"The data folder ", Shown(folder), L" cannot be made: ", Shown(existing)});
    if (error == EROFS) {
        throw ComError(E_ACCESSDENIED, Concat({which, L" is read-only, for its file system is mounted so. Mount it "
                                                      L"for writing, or choose another folder with --data."}));
    }
    if (error == EACCES) {
        throw ComError(E_ACCESSDENIED, Concat({which, L" may not be written by this user (", ThisUser(),
                                               L"). Run as its owner, give this user the right to write to it, or "
                                               L"choose another folder with --data."}));
    }
    FailOn(existing, L"cannot be written", error);
}

void RemoveUnfinishedStores(const std::filesystem::path& store)
{
    const std::string draft = DraftPrefix(store);
    // While this is held, a draft without a lock of its own cannot be one that is just being made.
    const FolderLock lock(store.parent_path());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path(), error)) {
        if (!entry.path().filename().string().starts_with(draft))
            continue;
        // Its builder holds its lock for as long as it lives.
        const Descriptor unfinished(open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // LOCK_NB makes a held lock fail at once: the builder is alive, and its draft stays. What
        // could not be opened, such as a symbolic link under O_NOFOLLOW, stays too.
        if (unfinished.Get() >= 0 && flock(unfinished.Get(), LOCK_EX | LOCK_NB) == 0)
            std::filesystem::remove_all(entry.path(), error);
    }
}

StoreDraft::StoreDraft(const std::filesystem::path& store, const std::filesystem::path& key) : m_store(store)
{
    {
        // Held until the draft has its own lock, at the end of this block. Released earlier, it
        // would let RemoveUnfinishedStores take the new draft for an abandoned one.
        const FolderLock lock(store.parent_path());
        StoreStep("StoreDraft::StoreDraft");
        std::string name = store.parent_path() / (DraftPrefix(store) + "XXXXXX");
        if (!mkdtemp(name.data()))
            FailOn(store.parent_path(), L"cannot hold a new store");
        m_folder = name;
        Descriptor draft(OpenFolder(m_folder));
        if (flock(draft.Get(), LOCK_EX) != 0)
            FailOn(m_folder, L"cannot be locked");
        // Given up by the Descriptor only once the lock is held, so that a failure before this
        // closes the file.
        m_lock = draft.Release();
    }
    StoreStep("StoreDraft::StoreDraft");
    // A hard link is a second name for the same key file, so removing the draft leaves the key
    // beside the store in place. Both names must be on one file system.
    if (link(key.c_str(), (m_folder / key.filename()).c_str()) != 0)
        FailOn(key, L"cannot be linked to the new store");
}

StoreDraft::~StoreDraft()
{
    std::error_code ignored;
    // Removed before the lock is closed, so that nobody else starts to clear the draft meanwhile.
    // A store that was placed has its name outside this folder and stays.
    std::filesystem::remove_all(m_folder, ignored);
    close(m_lock);
}

bool StoreDraft::Place() const
{
    const std::filesystem::path built = m_folder / m_store.filename();
    std::error_code error;
    // SQLite leaves its log only when the store is still open, and the store would not be whole without it.
    if (std::filesystem::file_size(built.string() + "-wal", error) > 0 && !error)
        throw ComError(E_UNEXPECTED, L"The new store is still open.");
    StoreStep("StoreDraft::Place");
    // RENAME_NOREPLACE makes the check and the move one step. With a plain rename, a store that
    // another start had placed in the meantime would be overwritten.
    if (renameat2(AT_FDCWD, built.c_str(), AT_FDCWD, m_store.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return false;
        // Not every file system can rename without replacing.
        if ((errno != EINVAL && errno != ENOSYS) || link(built.c_str(), m_store.c_str()) != 0) {
            if (errno == EEXIST)
                return false;
            FailOn(m_store, L"cannot be made");
        }
    }
    // The store is in its place by now; a failure from here on is reported but does not take it
    // back.
    StoreStep("StoreDraft::Place");
    Synchronize(m_store.parent_path());
    return true;
}

} // namespace repository
