#include "Measure.h"

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <vector>

namespace {

constexpr int TRIALS = 5;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double PeakMebibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace

double ProcessorSeconds(FunctionRef<void()> work)
{
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void Compare(benchmark::State& state, Trial subject, Trial baseline, double limit)
{
    std::vector<double> subjectTimes;
    std::vector<double> baselineTimes;
    try {
        while (state.KeepRunning()) {
            baselineTimes.push_back(baseline());
            subjectTimes.push_back(subject());
            state.SetIterationTime(subjectTimes.back());
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["baseline_ms"] = Median(baselineTimes) * 1000;
    state.counters["ratio"] = Median(subjectTimes) / Median(baselineTimes);
    state.counters["limit"] = limit;
    state.counters["peak_MiB"] = PeakMebibytes();
}

void AsComparison(benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Iterations(TRIALS)->Unit(benchmark::kMillisecond);
}
