// Rounds that take turns: the same work done by our side and by its peer, round after round alternately,
// so that a machine whose speed drifts (other processes, caches, the disk) weighs on both alike. Each
// side reports the median time of its rounds with the least and the greatest, the ratio of the medians
// (ours over the peer's) and every round in the order it ran. A round may set up what it needs untimed and
// report the time of its work alone.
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

// What one round of a side may hand back beyond the wall clock: the time of its work alone, where the
// round also sets up or clears away what is not to be timed, and further times of the round by name.
struct Round {
    double ms = -1;                       // the work's own time; the wall clock's when left below 0
    std::map<std::string, double> extra;  // further times in milliseconds, e.g. {"cpu", ...}
};

struct Side {
    std::string name;                    // counter prefix, e.g. "ox" or "sqlite"
    std::function<void(Round&)> work;    // one round

    // A round timed whole by the wall clock (its set-up and clean-up included where they are the work).
    Side(std::string n, std::function<void()> w)
        : name(std::move(n)), work([w = std::move(w)](Round&) { w(); }) {}
    // A round that reports its own time and further times.
    Side(std::string n, std::function<void(Round&)> w) : name(std::move(n)), work(std::move(w)) {}
};

namespace detail {
struct Spread {
    double median, least, most;
};
inline Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v.front(), v.back()};
}
// The rounds of a side in the order they ran, so that a first round unlike the rest shows.
inline void PrintInTurn(const std::string& name, const std::vector<double>& values) {
    std::printf("%-40s in turn", name.c_str());
    for (double v : values) std::printf(" %.1f", v);
    std::printf("\n");
}
}  // namespace detail

// Times rounds of the sides in turn, starting with a different side each round, and reports
// <name>_ms (median), <name>_min, <name>_max per side, the same for every further time of a side
// (<name>_<what>_ms, _min, _max) and ratio (first side's median over the second's). Each side's rounds
// are also printed as a line of median and range once the benchmark ends.
inline void AlternateRounds(benchmark::State& state, const std::vector<Side>& sides, int rounds = RoundCount()) {
    std::vector<std::vector<double>> ms(sides.size());
    std::vector<std::map<std::string, std::vector<double>>> extra(sides.size());
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            for (size_t k = 0; k < sides.size(); ++k) {
                const size_t s = (k + static_cast<size_t>(r)) % sides.size();
                Round round;
                const auto t0 = std::chrono::steady_clock::now();
                sides[s].work(round);
                const auto spent = std::chrono::steady_clock::now() - t0;
                ms[s].push_back(round.ms >= 0 ? round.ms : std::chrono::duration<double, std::milli>(spent).count());
                for (const auto& [what, value] : round.extra) extra[s][what].push_back(value);
            }
        }
    }
    std::vector<double> medians;
    for (size_t s = 0; s < sides.size(); ++s) {
        if (ms[s].empty()) continue;
        const detail::Spread all = detail::SpreadOf(ms[s]);
        medians.push_back(all.median);
        const std::string& name = sides[s].name;
        state.counters[name + "_ms"] = all.median;
        state.counters[name + "_min"] = all.least;
        state.counters[name + "_max"] = all.most;
        std::printf("%-40s median %10.1f ms  range %10.1f .. %10.1f  (%zu rounds)\n", name.c_str(), all.median,
                    all.least, all.most, ms[s].size());
        detail::PrintInTurn(name, ms[s]);
        for (const auto& [what, values] : extra[s]) {
            const detail::Spread e = detail::SpreadOf(values);
            state.counters[name + "_" + what + "_ms"] = e.median;
            state.counters[name + "_" + what + "_min"] = e.least;
            state.counters[name + "_" + what + "_max"] = e.most;
            std::printf("%-40s median %10.1f ms  range %10.1f .. %10.1f\n", (name + ":" + what).c_str(), e.median,
                        e.least, e.most);
            detail::PrintInTurn(name + ":" + what, values);
        }
    }
    std::fflush(stdout);
    if (medians.size() >= 2 && medians[1] > 0) state.counters["ratio"] = medians[0] / medians[1];
}

}  // namespace bench
