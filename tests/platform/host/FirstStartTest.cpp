// The first start of a folder, crashed at each of its steps: what the next start finds.
#include "api/Access.h"
#include "host/Installation.h"
#include "host/Serve.h"
#include "host/StoredObjects.h"
#include "host/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

namespace {

constexpr int CRASHED = 86;
constexpr LONG SAMPLE_PUBLICATION = 1900;

/// Ends the process at once, as a kill would, at its Nth call of the platform or step of making a store.
class CrashAtCall : public CallInterceptor {
public:
    CrashAtCall(int n, bool stepsOnly) noexcept : m_remaining(n), m_stepsOnly(stepsOnly) {}

private:
    HRESULT Intercept(const char* method) noexcept override
    {
        const std::string_view name = method;
        const bool step = name.starts_with("StoreDraft::") || name.starts_with("Repository::");
        if ((step || !m_stepsOnly) && --m_remaining == 0)
            _exit(CRASHED);
        return S_OK;
    }

    int m_remaining;
    bool m_stepsOnly;
};

/// Whether a first start in another process, crashed at its Nth call, crashed before it ended.
bool CrashedFirstStart(const std::filesystem::path& data, int n, bool stepsOnly)
{
    const pid_t child = fork();
    if (child == 0) {
        const int status = CatchAll([&] {
            const CrashAtCall crash(n, stepsOnly);
            host::OpenServedStore(data);
        });
        _exit(SUCCEEDED(status) ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), EXIT_FAILURE);
    return WEXITSTATUS(status) == CRASHED;
}

bool HoldsTheSample(const repository::Repository& repository)
{
    return host::FindStored(host::AdministratorsStore(repository), SAMPLE_PUBLICATION) != nullptr;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    std::ranges::sort(files);
    return files;
}

/// Crashes the first start at each step and then lets a second start run, which must find no store, or one with
/// the sample, and leave nothing half made.
void CrashAtEachStep(bool stepsOnly, int stride)
{
    host::RegisterModule();
    bool crashed = true;
    int steps = 0;
    for (int n = 1; crashed; n += stride, ++steps) {
        SCOPED_TRACE(n);
        const host::TemporaryFolder folder;
        const std::filesystem::path data = folder.Path() / "data";
        crashed = CrashedFirstStart(data, n, stepsOnly);

        if (repository::Repository::Exists(data)) {
            EXPECT_TRUE(HoldsTheSample(repository::Repository(data)));
        }
        EXPECT_TRUE(HoldsTheSample(host::OpenServedStore(data)));
        EXPECT_THAT(FilesIn(data), testing::IsSupersetOf({"repository.db", "repository.key"}));
        EXPECT_THAT(FilesIn(data), testing::Not(testing::Contains(testing::HasSubstr(".new-"))));
    }
    EXPECT_GT(steps, 3);
}

TEST(FirstStart, ACrashAtAnyStepLeavesNoStoreOrAWholeOne)
{
    CrashAtEachStep(true, 1);
}

TEST(FirstStart, ACrashWhileTheSampleIsWrittenLeavesNoStore)
{
    CrashAtEachStep(false, 97);
}

} // namespace
