// Market-basket pair rules: CBasketAnalysis over 10^4 slips of 10^3 items (skewed, so that some items are
// frequent) at support 1 % and 5 %, stopped after the pair level, beside SQLite's self-join counting the
// same pairs (a table of distinct slip and item, indexed and ANALYZEd) with the items' counts. Both take
// the rows as loaded; the peak resident size of the process is reported after the rounds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "folders/base/StringsList.h"
#include "rtl/CFormat.h"
#include "summary/analyses/BasketAnalysis.h"

namespace {

struct Data {
    CStringsList rows;
    sqlite3* sql = nullptr;
    Data() {
        uint32_t x = 99;
        auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 8; };
        sqlite3_open(":memory:", &sql);
        sqlite3_exec(sql, "CREATE TABLE t(slip TEXT, item TEXT); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?, ?)", -1, &ins, nullptr);
        for (int s = 0; s < 10000; ++s) {
            const int n = 5 + static_cast<int>(next() % 11);
            for (int k = 0; k < n; ++k) {
                const uint32_t r = next() % 1000;
                const std::string slip = "S" + std::to_string(s), item = "I" + std::to_string(r * r / 1000);
                auto* row = new TStringList;
                row->Add(slip.c_str());
                row->Add(item.c_str());
                rows.Add(row);
                sqlite3_bind_text(ins, 1, slip.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(ins, 2, item.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
        }
        sqlite3_finalize(ins);
        sqlite3_exec(sql,
                     "COMMIT; CREATE TABLE u AS SELECT DISTINCT slip, item FROM t; CREATE INDEX ui ON u(slip, item);"
                     "CREATE INDEX uj ON u(item); ANALYZE",
                     nullptr, nullptr, nullptr);
    }
};
Data& Shared() {
    static Data data;
    return data;
}

// Counts the pair rules and stops before the three-item level.
struct PairSink : CBasketAnalysis::TSink {
    int rules = 0;
    bool stop = false;
    void LevelDone(int size) override { stop = size >= 2; }
    void Rule(const CBasketAnalysis::TRule&) override { ++rules; }
    bool Aborted() override { return stop; }
};

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// state.range(0): the support in percent.
void BM_BasketPairs(benchmark::State& state) {
    Data& data = Shared();
    const int support = static_cast<int>(state.range(0));
    int ours = 0, peer = 0;
    const std::string query = CFormat(
        "WITH c AS (SELECT item, count(*) n FROM u GROUP BY item HAVING n >= %d) "
        "SELECT a.item, b.item, count(*) FROM u a JOIN u b ON a.slip = b.slip AND a.item <> b.item "
        "WHERE a.item IN (SELECT item FROM c) AND b.item IN (SELECT item FROM c) "
        "GROUP BY a.item, b.item HAVING count(*) >= %d",
        100 * support, 100 * support).str();
    bench::AlternateRounds(state, {bench::Side("ox", [&] {
                                       CBasketAnalysis a;
                                       a.Load(&data.rows, 0, 1);
                                       a.SetThresholds(support / 100.0, 0, 0);
                                       PairSink sink;
                                       a.Run(sink);
                                       ours = sink.rules;
                                   }),
                                   bench::Side("sqlite", [&] {
                                       sqlite3_stmt* q = nullptr;
                                       sqlite3_prepare_v2(data.sql, query.c_str(), -1, &q, nullptr);
                                       peer = 0;
                                       while (sqlite3_step(q) == SQLITE_ROW) ++peer;
                                       sqlite3_finalize(q);
                                   })});
    state.counters["rules"] = ours;
    state.counters["sqlite_pairs"] = peer;
    state.counters["peak_kb"] = static_cast<double>(PeakKb());
}
BENCHMARK(BM_BasketPairs)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
