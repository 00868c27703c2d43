// Rounds that take turns: the same work done by our side and by its peer, round after round alternately,
// so that a machine whose speed drifts (other processes, caches, the disk) weighs on both alike. Each
// side reports the median time of its rounds with the least and the greatest, and the ratio of the
// medians (ours over the peer's).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Rounds of each side: TALVENOR_BENCH_ROUNDS, else 5.
inline int RoundCount() {
    const char* n = std::getenv("TALVENOR_BENCH_ROUNDS");
    const int r = n ? std::atoi(n) : 5;
    return r > 0 ? r : 5;
}

// Bytes this process has handed to write calls so far (the kernel's count), or -1 where unknown.
inline long long BytesWrittenSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return -1;
}

struct Side {
    std::string name;            // counter prefix, e.g. "ox" or "sqlite"
    std::function<void()> work;  // one round (its set-up and clean-up included where they are the work)
};

// Times rounds of the sides in turn, starting with a different side each round, and reports
// <name>_ms (median), <name>_min, <name>_max per side and ratio (first side's median over the second's).
inline void AlternateRounds(benchmark::State& state, const std::vector<Side>& sides, int rounds = RoundCount()) {
    std::vector<std::vector<double>> ms(sides.size());
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            for (size_t k = 0; k < sides.size(); ++k) {
                const size_t s = (k + static_cast<size_t>(r)) % sides.size();
                const auto t0 = std::chrono::steady_clock::now();
                sides[s].work();
                const auto spent = std::chrono::steady_clock::now() - t0;
                ms[s].push_back(std::chrono::duration<double, std::milli>(spent).count());
            }
        }
    }
    std::vector<double> medians;
    for (size_t s = 0; s < sides.size(); ++s) {
        std::vector<double>& v = ms[s];
        std::sort(v.begin(), v.end());
        const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        medians.push_back(median);
        state.counters[sides[s].name + "_ms"] = median;
        state.counters[sides[s].name + "_min"] = v.front();
        state.counters[sides[s].name + "_max"] = v.back();
    }
    if (medians.size() >= 2 && medians[1] > 0) state.counters["ratio"] = medians[0] / medians[1];
}



// The other form of rounds: each round of each side is a benchmark of its own, registered in turn, and
// the report ends with every side's median and range (sides named "ms:<what>" counters too).
// One side: its name, its run (one iteration per round) and whether it reports its own time
// (SetIterationTime) instead of the wall clock's.
struct RegisteredSide {
    std::string name;
    std::function<void(benchmark::State&)> run;
    bool manualTime = false;
};

// Registers "<side>/round:<k>" for every round k and side, the sides in turn within a round.
inline void RegisterRounds(const std::vector<RegisteredSide>& sides) {
    for (int k = 1; k <= RoundCount(); ++k)
        for (const RegisteredSide& side : sides) {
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
