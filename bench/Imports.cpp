// An import of users who each have a password, on the clock: with the machine's cores against one of them. Each
// password costs a hash that is made to be costly, so the import is as fast as the hashes are worked out side by side.
#include "Measure.h"
#include "support/TestPlatform.h"

#include <sched.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

/// Four rounds of the most hashes that the import works out at once.
constexpr int USERS = 64;
constexpr int TRIALS = 3;
/// A tenth of the time, which a machine of at least a dozen free cores gives.
constexpr double LIMIT = 0.1;

std::string UsersWithPasswords()
{
    std::string users = R"({"users": [)";
    for (int i = 0; i < USERS; ++i) {
        users += (i == 0 ? "" : ",") + (R"({"id": )" + std::to_string(5000 + i) + R"(, "name": "Importee )" +
                                        std::to_string(i) + R"(", "password": "secret )" + std::to_string(i) + "\"}");
    }
    return users + "]}";
}

/// The threads that the calling thread starts, the import's hashing among them, run where it may run.
class Pinned {
public:
    explicit Pinned(bool toOneCore)
    {
        if (sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            throw std::runtime_error("the processors of this thread cannot be read");
        if (!toOneCore)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        if (sched_setaffinity(0, sizeof one, &one) != 0)
            throw std::runtime_error("this thread cannot be kept to one processor");
    }
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
    ~Pinned() { sched_setaffinity(0, sizeof m_before, &m_before); }

private:
    cpu_set_t m_before{};
};

/// The seconds on the clock of one import into a new store, each user with a password of their own.
double TimeImport(bool onOneCore)
{
    static const std::string users = UsersWithPasswords();
    TestPlatform platform;
    const Pinned pinned(onOneCore);
    const Clock::time_point started = Clock::now();
    platform.Import(users);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (!platform.Repository().HasPassword(5000 + USERS - 1))
        throw std::runtime_error("the import set no password");
    return seconds;
}

void ImportWithPasswords(benchmark::State& state)
{
    Compare(
        state, [] { return TimeImport(false); }, [] { return TimeImport(true); }, LIMIT);
    state.counters["users"] = USERS;
}

BENCHMARK(ImportWithPasswords)->UseManualTime()->Iterations(TRIALS)->Unit(benchmark::kMillisecond);

} // namespace
