// Runs a fuzz target without a fuzzing engine: each seed once, then random changes of the seeds, for a fixed time.
//
//     fuzz_query [--seconds=N] [--seed=N] [--artifact=FILE] SEED_FOLDER_OR_FILE...
//
// A target answers 0, or aborts on an input that breaks what it checks. The input that stopped a run, whether by an
// abort, a crash or a sanitizer's report, is written to the artifact file first (by default "fuzz-failure" in the
// current folder), so that it can be fed to the target again as a seed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

/// Kept where a signal handler can write it out: the input being run.
Bytes g_current;
std::string g_artifact = "fuzz-failure";

void SaveCurrent() noexcept
{
    const int file = ::open(g_artifact.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        return;
    std::size_t written = 0;
    while (written < g_current.size()) {
        const ssize_t step = ::write(file, g_current.data() + written, g_current.size() - written);
        if (step <= 0)
            break;
        written += static_cast<std::size_t>(step);
    }
    ::close(file);
    static constexpr char said[] = "fuzz: the input that stopped the run is in the artifact file\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, said, sizeof said - 1);
}

void OnFatalSignal(int number) noexcept
{
    SaveCurrent();
    std::signal(number, SIG_DFL);
    std::raise(number);
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Bytes> ReadSeeds(const std::vector<std::string>& places)
{
    std::vector<Bytes> seeds;
    for (const std::string& place : places) {
        if (std::filesystem::is_directory(place)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(place)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
            std::ranges::sort(files);
            for (const auto& file : files)
                seeds.push_back(ReadFile(file));
        } else {
            seeds.push_back(ReadFile(place));
        }
    }
    if (seeds.empty())
        seeds.emplace_back();
    return seeds;
}

/// Changes an input in one of the ways that find faults in parsers: a flipped bit, a byte of a border value, bytes
/// inserted, removed or repeated, or a piece of another seed.
class Mutator {
public:
    Mutator(const std::vector<Bytes>& seeds, std::uint64_t seed) : m_seeds(seeds), m_random(seed) {}

    Bytes Next()
    {
        Bytes input = m_seeds[Below(m_seeds.size())];
        for (std::size_t changes = 1 + Below(4); changes > 0; --changes)
            Change(input);
        return input;
    }

private:
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : m_random() % bound; }

    void Change(Bytes& input)
    {
        static constexpr std::uint8_t BORDERS[] = {0, 1, 0x7f, 0x80, 0xff, '\r', '\n', '%', '\'', '"', '(', ')', '\\'};
        const std::size_t at = Below(input.size() + 1);
        switch (Below(6)) {
        case 0:
            if (!input.empty())
                input[Below(input.size())] ^= static_cast<std::uint8_t>(1U << Below(8));
            break;
        case 1:
            if (!input.empty())
                input[Below(input.size())] = BORDERS[Below(std::size(BORDERS))];
            break;
        case 2:
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), 1 + Below(8),
                         static_cast<std::uint8_t>(m_random()));
            break;
        case 3:
            if (at < input.size())
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                            input.begin() + static_cast<std::ptrdiff_t>(at + 1 + Below(input.size() - at)));
            break;
        case 4:
            if (at < input.size()) {
                const Bytes piece(input.begin() + static_cast<std::ptrdiff_t>(at),
                                  input.begin() + static_cast<std::ptrdiff_t>(at + 1 + Below(input.size() - at)));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(Below(input.size() + 1)), piece.begin(),
                             piece.end());
            }
            break;
        default: {
            const Bytes& other = m_seeds[Below(m_seeds.size())];
            const std::size_t from = Below(other.size());
            const std::size_t length = Below(other.size() - from + 1);
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                         other.begin() + static_cast<std::ptrdiff_t>(from),
                         other.begin() + static_cast<std::ptrdiff_t>(from + length));
        }
        }
        if (input.size() > MAX_SIZE)
            input.resize(MAX_SIZE);
    }

    static constexpr std::size_t MAX_SIZE = 1 << 16;

    const std::vector<Bytes>& m_seeds;
    std::mt19937_64 m_random;
};

void Run(const Bytes& input)
{
    g_current = input;
    LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 5;
    std::uint64_t seed = 1;
    std::vector<std::string> places;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument.starts_with("--seconds="))
            seconds = std::stod(argument.substr(10));
        else if (argument.starts_with("--seed="))
            seed = std::stoull(argument.substr(7));
        else if (argument.starts_with("--artifact="))
            g_artifact = argument.substr(11);
        else
            places.push_back(argument);
    }

    for (const int number : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(number, OnFatalSignal);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    __sanitizer_set_death_callback(SaveCurrent);
#endif

    const std::vector<Bytes> seeds = ReadSeeds(places);
    for (const Bytes& input : seeds)
        Run(input);

    Mutator mutator(seeds, seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = static_cast<long>(seeds.size());
    while (std::chrono::steady_clock::now() < end) {
        for (int batch = 0; batch < 64; ++batch, ++runs)
            Run(mutator.Next());
    }
    std::cout << runs << " inputs in " << seconds << " s, none broke the target\n";
    return 0;
}
