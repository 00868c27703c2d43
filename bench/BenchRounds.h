// Rounds that take turns: the same work done by our side and by its peer, round after round alternately,
// so that a machine whose speed drifts (other processes, caches, the disk) weighs on both alike. Each
// side reports the median time of its rounds with the least and the greatest, and the ratio of the
// medians (ours over the peer's).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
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

}  // namespace bench
