// Who may write to a data folder, and what the host says when it may not.
#include "com/Boundary.h"
#include "host/Installation.h"
#include "host/ScopesReport.h"
#include "host/Serve.h"
#include "host/TemporaryFolder.h"
#include "vklib/Strings.h"

#include <gmock/gmock.h>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using host::TemporaryFolder;
using testing::AllOf;
using testing::HasSubstr;

mode_t ModeOf(const std::filesystem::path& path)
{
    // The mask drops the file type and keeps the permission bits with the set-ID and sticky bits.
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string RefusalOf(const std::function<void()>& start)
{
    // Just ComError counts as a refusal. Any other exception leaves this function and fails the
    // test.
    try {
        start();
    } catch (const ComError& error) {
        return ToUtf8(error.Description());
    }
    return "taken";
}

/// Runs the program, and answers its status and what it wrote to standard error.
std::pair<int, std::string> RunHost(const std::string& arguments)
{
    // The error text goes to a folder of its own, so that nothing is added to the data folder
    // under test, which may be read-only.
    const TemporaryFolder output;
    const std::string command = "'" + (host::ProgramFolder() / "vantor-host").string() + "' " + arguments + " 2>'" +
                                (output.Path() / "errors").string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, host::ReadFile(output.Path() / "errors")};
}

TEST(DataFolder, IsItsOwnersAloneWhateverTheMask)
{
    const TemporaryFolder folder;
    // With a mask of 0 the system takes no permission away, so the modes found below are those the
    // repository asked for. The mask belongs to the whole process and is put back straight after.
    const mode_t mask = umask(0);
    const repository::Repository made(folder.Path() / "new" / "data/");
    umask(mask);
    EXPECT_EQ(ModeOf(folder.Path() / "new" / "data"), 0700);
    // No bit for group or others may be set on either file; the owner's bits are left open.
    for (const char* file : {"repository.db", "repository.key"})
        EXPECT_EQ(ModeOf(folder.Path() / "new" / "data" / file) & 077, 0) << file;
}

TEST(DataFolder, ServingRefusesOneThatOthersMayWriteToAndSaysHowToMendIt)
{
    host::RegisterModule();
    const TemporaryFolder folder;
    const std::filesystem::path data = folder.Path() / "shared" / "data";
    // The first start makes the folder and its store, so the refusals below concern a store that
    // was in order before.
    host::OpenServedStore(data);

    // Write permission for the group is enough for a refusal. The message names the folder and
    // gives a command with the current user's name filled in.
    chmod(data.c_str(), 0770);
    EXPECT_EQ(RefusalOf([&] { host::OpenServedStore(data); }),
              "The data folder " + data.string() +
                  " may be written by other users, who could replace its store or its key. Make it yours alone "
                  "with: chown " +
                  std::string(getpwuid(geteuid())->pw_name) + " " + data.string() + " && chmod 700 " + data.string());
    // The data folder is put right before its parent is opened up, so the next refusal can come
    // from the parent alone.
    chmod(data.c_str(), 0700);
    chmod(data.parent_path().c_str(), 0777);
    EXPECT_THAT(RefusalOf([&] { host::OpenServedStore(data); }),
                AllOf(HasSubstr("The folder " + data.parent_path().string() + ", which holds the data folder"),
                      HasSubstr("chmod go-w " + data.parent_path().string())));
    // Others may then rename only what is theirs.
    chmod(data.parent_path().c_str(), 01777);
    EXPECT_EQ(RefusalOf([&] { host::OpenServedStore(data); }), "taken");
}

TEST(DataFolder, OnAReadOnlyMountOnlyTheScopesRun)
{
    const TemporaryFolder folder;
    const std::filesystem::path data = folder.Path() / "data";
    std::filesystem::create_directory(data);
    // A small file system in memory, mounted over the data folder, can be made read-only without
    // touching the disk. Mounting needs a privilege that an ordinary user lacks, and then the test
    // is skipped.
    if (mount("tmpfs", data.c_str(), "tmpfs", 0, "size=16m,mode=0700") != 0)
        GTEST_SKIP() << "This test mounts a file system, which this user may not do.";
    ASSERT_EQ(
        RunHost("import --data '" + data.string() + "' '" + (host::ProgramFolder() / "sample.json").string() + "'"),
        std::pair(0, std::string()));
    // The remount comes after the import has ended, since the store has to be written first.
    ASSERT_EQ(mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    // Scopes only reads, so it succeeds with nothing on standard error.
    EXPECT_EQ(RunHost("scopes --data '" + data.string() + "' 1900"), std::pair(0, std::string()));
    const std::string readOnly = "vantor-host: The data folder " + data.string() +
                                 " is read-only, for its file system is mounted so. Mount it for writing, or choose "
                                 "another folder with --data.\n";
    // The input is empty and not valid JSON, but the message is about the folder: that is checked
    // before the content is judged.
    EXPECT_EQ(RunHost("import --data '" + data.string() + "' /dev/null"), std::pair(1, readOnly));
    EXPECT_EQ(RunHost("serve --port 0 --data '" + data.string() + "'"), std::pair(1, readOnly));
    // For a folder that does not exist yet, the message names the folder that could not be made
    // and then its read-only parent, followed by the same advice.
    EXPECT_EQ(RunHost("import --data '" + (data / "more").string() + "' /dev/null"),
              std::pair(1, "vantor-host: The data folder " + (data / "more").string() +
                               " cannot be made: " + data.string() + readOnly.substr(readOnly.find(" is read-only"))));
    // The mount has to go before the temporary folder can be removed.
    umount(data.c_str());
}

TEST(DataFolder, OneThatThisUserMayNotWriteToIsSaidToBeSoAndItsScopesRun)
{
    const TemporaryFolder folder;
    const std::filesystem::path data = folder.Path() / "data";
    host::RegisterModule();
    host::OpenServedStore(data);
    // Whoever may write anywhere is somebody else for this.
    const bool asOther = geteuid() == 0;
    // Root passes the permission checks, so a test run as root gives everyone read access and lets
    // the child become another user. An ordinary user just takes the write permission from their
    // own folder.
    if (asOther) {
        for (const std::filesystem::path& path : {folder.Path(), data})
            chmod(path.c_str(), 0755);
        for (const char* file : {"repository.db", "repository.key"})
            chmod((data / file).c_str(), 0644);
    } else {
        chmod(data.c_str(), 0500);
    }
    // The change of user cannot be undone, so it happens in a child process. The child leaves with
    // _exit, which skips the destructors and the test framework's own ending, so the temporary
    // folder stays for the parent to remove. Status 2 means the change of user failed, and 1 that
    // an answer was wrong.
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first, since after setuid the process may no longer do that.
        if (asOther && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // Opened for writing, the store is refused with a message about this user; opened with
        // Access::ReadOnly, the same folder gives the report for publication 1900.
        const bool refused = RefusalOf([&] {
                                 repository::Repository{data};
                             }).starts_with("The data folder " + data.string() + " may not be written by this user");
        const bool read = RefusalOf([&] {
                              host::ScopesReport(repository::Repository(data, repository::Access::ReadOnly), 1900);
                          }) == "taken";
        _exit(refused && read ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The owner needs write permission again, or the files in the folder could not be removed.
    chmod(data.c_str(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
