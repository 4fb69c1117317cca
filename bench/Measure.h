// Times one piece of work against another. A ratio of processor times from the same run means about the same on any
// machine, busy or not, which a time in milliseconds does not.
#pragma once

#include "vklib/FunctionRef.h"

#include <benchmark/benchmark.h>

/// The processor time, in seconds, that the process spends on `work`.
double ProcessorSeconds(FunctionRef<void()> work);

/// Does its work once, and answers the seconds that count.
using Trial = FunctionRef<double()>;

/// Runs the two in turns, and reports the subject's time with the counters `baseline_ms`, `ratio` (of the medians),
/// `limit` and `peak_MiB` (of the whole process so far). An exception fails the benchmark.
void Compare(benchmark::State& state, Trial subject, Trial baseline, double limit);

/// The settings of a benchmark that calls Compare.
void AsComparison(benchmark::internal::Benchmark* benchmark);
