// Alternating rounds of a comparison: each side of it (our code, SQLite, pandas) runs once per round and
// the sides take turns, so that the machine's drift falls on all of them alike; when every round has run,
// each side's median and range (least and most) over the rounds are printed, with every counter of a side
// named "ms:<what>" (a further time of its runs in milliseconds) as a side of its own. Rounds:
// TALVENOR_BENCH_ROUNDS (default 5).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline int Rounds() {
    const char* n = std::getenv("TALVENOR_BENCH_ROUNDS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 5;
}

// One side: its name, its run (one iteration per round) and whether it reports its own time
// (SetIterationTime) instead of the wall clock's.
struct Side {
    std::string name;
    std::function<void(benchmark::State&)> run;
    bool manualTime = false;
};

// Registers "<side>/round:<k>" for every round k and side, the sides in turn within a round.
inline void RegisterRounds(const std::vector<Side>& sides) {
    for (int k = 1; k <= Rounds(); ++k)
        for (const Side& side : sides) {
            auto* b = benchmark::RegisterBenchmark((side.name + "/round:" + std::to_string(k)).c_str(), side.run);
            b->Unit(benchmark::kMillisecond)->Iterations(1);
            if (side.manualTime)
                b->UseManualTime();
            else
                b->UseRealTime();
        }
}

// The console's report, and at its end the median and range of every side's rounds in milliseconds.
class RoundsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.benchmark_name();
            const size_t round = name.find("/round:");
            if (round != std::string::npos) name.erase(round);
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            times_[name].push_back(seconds * 1000);
            // Counters named "ms:<what>" are further times of the run, summarised as "<side>:<what>".
            for (const auto& [counter, value] : run.counters)
                if (counter.rfind("ms:", 0) == 0) times_[name + ":" + counter.substr(3)].push_back(value);
        }
    }
    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\n%-36s %10s %10s %10s %7s\n", "side", "median ms", "least", "most", "rounds");
        for (auto& [name, ms] : times_) {
            std::sort(ms.begin(), ms.end());
            const size_t n = ms.size();
            const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
            std::printf("%-36s %10.1f %10.1f %10.1f %7zu\n", name.c_str(), median, ms.front(), ms.back(), n);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

// The main of a benchmark program of rounds: runs what is registered with the rounds' report, then
// removeFiles deletes the data files (while the process can still convert their names).
inline int RunRounds(int argc, char** argv, const std::function<void()>& removeFiles) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RoundsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    removeFiles();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
