// Helpers the benchmarks share: the row count of a run, scratch file names and the counters they report.
#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace bench {

// Rows of a run: TALVENOR_BENCH_ROWS, else 1,000,000.
inline int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

// A scratch file of this process: /tmp/talvenor-<kind>-<pid>-<stem>.
inline std::string TempName(const char* kind, const std::string& stem) {
    return "/tmp/talvenor-" + std::string(kind) + "-" + std::to_string(getpid()) + "-" + stem;
}

// Reports the items of one iteration under what, and their rate as what/s.
inline void Report(benchmark::State& state, long long items, const char* what) {
    state.counters[what] = static_cast<double>(items);
    state.counters[std::string(what) + "/s"] =
        benchmark::Counter(static_cast<double>(items) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace bench
