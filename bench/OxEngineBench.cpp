// Raw record-file engine operations: inserts (random and sorted keys, with and without an update
// batch), point look-ups and a full walk, over files of 100-byte records with 8-byte keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "recfile/engine/OxEngine.h"
#include "recfile/engine/Tunables.h"

namespace {

// Builds 100-byte records whose first 8 bytes are the key, and times storing and reading them
// through an OxHandle. BM_Insert takes a new file from FreshFile each iteration, while the look-up
// and the walk share the one file that SharedFile fills on first use and leaves open. Keys and
// Record are deterministic, so the look-up can rebuild the keys that were stored.
constexpr int kRecLen = 100;

std::string TempName(const char* stem) {
    // mkdtemp fills in the template in place, so the path is copied into a string before the local
    // array goes; /tmp itself serves if it fails.
    static std::string dir = [] {
        char tmpl[] = "/tmp/oxbench-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir + "/" + stem + ".oxr";
}

// The key goes in high byte first, so byte order equals numeric order: 2654435761 (0x9E3779B1) is
// stored as 00 00 00 00 9E 37 79 B1.
std::string Record(uint64_t key) {
    std::string r(kRecLen, 'x');
    for (int i = 7; i >= 0; --i, key >>= 8) r[i] = static_cast<char>(key & 0xFF);
    return r;
}

std::vector<uint64_t> Keys(int n, bool sorted) {
    std::vector<uint64_t> keys(n);
    // Multiplied in 64 bits, so the keys are distinct and already rise with i; the fixed seed
    // makes the shuffle repeatable.
    for (int i = 0; i < n; ++i) keys[i] = static_cast<uint64_t>(i + 1) * 2654435761u;
    if (sorted) std::sort(keys.begin(), keys.end());
    else std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

OxHandle* FreshFile(const char* stem) {
    std::string name = TempName(stem);
    Remove_OX(name.c_str());
    int16_t idx[] = {1, 8};
    if (Create_MI(name.c_str(), 1024, 2048, idx) != 0) return nullptr;
    return Open_OX(name.c_str());
}

// Inserts range(0) records per iteration into a fresh file; range(1): 1 = sorted keys; range(2): 1 = in
// one update batch.
void BM_Insert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool sorted = state.range(1) != 0, batch = state.range(2) != 0;
    // Keys and records are built before the loop, so the time covers the adds, the batch calls and
    // the close.
    std::vector<uint64_t> keys = Keys(n, sorted);
    std::vector<std::string> recs;
    recs.reserve(n);
    for (uint64_t k : keys) recs.push_back(Record(k));
    for (auto _ : state) {
        state.PauseTiming();
        OxHandle* h = FreshFile("insert");
        state.ResumeTiming();
        if (batch) UpdBgn_OX(h);
        for (const std::string& r : recs)
            if (AddRec_OX(h, r.data(), kRecLen) != 0) state.SkipWithError("AddRec_OX failed");
        if (batch) UpdEnd_OX(h);
        Close_OX(h);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Insert)
    ->ArgNames({"n", "sorted", "batch"})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Unit(benchmark::kMillisecond);

// A file of 100,000 records, built once.
OxHandle* SharedFile() {
    static OxHandle* h = [] {
        OxHandle* f = FreshFile("shared");
        UpdBgn_OX(f);
        for (uint64_t k : Keys(100000, false)) AddRec_OX(f, Record(k).data(), kRecLen);
        UpdEnd_OX(f);
        return f;
    }();
    return h;
}

void BM_PointLookup(benchmark::State& state) {
    OxHandle* h = SharedFile();
    // Same count and seed as in SharedFile, so each probe is a stored key, taken in insertion
    // order.
    std::vector<uint64_t> keys = Keys(100000, false);
    std::vector<std::string> probes;
    for (uint64_t k : keys) probes.push_back(Record(k).substr(0, 8));
    char out[600];
    size_t i = 0;
    for (auto _ : state) {
        if (GetEqlRec_OX(h, probes[i].data(), out) != kRecLen) state.SkipWithError("GetEqlRec_OX failed");
        if (++i == probes.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointLookup);

void BM_FullWalk(benchmark::State& state) {
    OxHandle* h = SharedFile();
    char out[600];
    for (auto _ : state) {
        int count = 0;
        for (int n = GetLstRec_OX(h, out); n >= 0; n = GetNxtRec_OX(h, out)) ++count;
        if (count != 100000) state.SkipWithError("walk lost records");
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FullWalk)->Unit(benchmark::kMillisecond);

}  // namespace
