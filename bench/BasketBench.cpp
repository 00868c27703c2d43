// Market-basket pair rules: CBasketAnalysis over 10^4 slips of 10^3 items (skewed, so that some items are
// frequent) at support 1 % and 5 %, stopped after the pair level, beside SQLite doing the same work in one
// query: the distinct (slip, item) rows, the items' basket counts, the pairs of frequent items counted by a
// self-join on the slip, and count, support, confidence and lift of every pair rule reaching the cut-off.
// Both start from the same raw rows (ours in memory as a search leaves them, SQLite's in an in-memory
// table indexed on (slip, item) and on item and ANALYZEd), and both report every pair rule (confidence
// and lift thresholds 0), so that their rule counts must agree.
//
// Peak memory per side is measured in separate processes: TALVENOR_BASKET_SIDE=ox or sqlite runs one
// round of that side only, ox-data or sqlite-data only builds that side's rows; run each under
// /usr/bin/time -v and compare the maximum resident sizes (the work's own share is side minus side-data).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "folders/base/StringsList.h"
#include "rtl/CFormat.h"
#include "summary/analyses/BasketAnalysis.h"

namespace {

constexpr int Slips = 10000;

// The raw (slip, item) lines, one at a time: 5 to 15 lines a slip, items skewed towards the low numbers;
// a slip may name an item twice.
template <typename F>
void ForEachLine(F line) {
    uint32_t x = 99;
    auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 8; };
    for (int s = 0; s < Slips; ++s) {
        const int n = 5 + static_cast<int>(next() % 11);
        for (int k = 0; k < n; ++k) {
            const uint32_t r = next() % 1000;
            line("S" + std::to_string(s), "I" + std::to_string(r * r / 1000));
        }
    }
}

std::unique_ptr<CStringsList> OurRows() {
    auto rows = std::make_unique<CStringsList>();
    ForEachLine([&](const std::string& slip, const std::string& item) {
        auto* row = new TStringList;
        row->Add(slip.c_str());
        row->Add(item.c_str());
        rows->Add(row);
    });
    return rows;
}

sqlite3* PeerTable() {
    sqlite3* sql = nullptr;
    sqlite3_open(":memory:", &sql);
    sqlite3_exec(sql, "CREATE TABLE t(slip TEXT, item TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?, ?)", -1, &ins, nullptr);
    ForEachLine([&](const std::string& slip, const std::string& item) {
        sqlite3_bind_text(ins, 1, slip.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, item.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    });
    sqlite3_finalize(ins);
    sqlite3_exec(sql, "COMMIT; CREATE INDEX t_slip ON t(slip, item); CREATE INDEX t_item ON t(item); ANALYZE",
                 nullptr, nullptr, nullptr);
    return sql;
}

// Counts the pair rules and stops before the three-item level.
struct PairSink : CBasketAnalysis::TSink {
    int rules = 0;
    bool stop = false;
    void LevelDone(int size) override { stop = size >= 2; }
    void Rule(const CBasketAnalysis::TRule&) override { ++rules; }
    bool Aborted() override { return stop; }
};

double MsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One analysis from the rows; the times of reading the slips and of the counting go into round.
int OurRound(CStringsList* rows, int support, bench::Round* round = nullptr) {
    const auto t0 = std::chrono::steady_clock::now();
    CBasketAnalysis a;
    a.Load(rows, 0, 1);
    const double load = MsSince(t0);
    a.SetThresholds(support / 100.0, 0, 0);
    PairSink sink;
    a.Run(sink);
    if (round) {
        round->extra["load"] = load;
        round->extra["count"] = MsSince(t0) - load;
    }
    return sink.rules;
}

int PeerRound(sqlite3* sql, int support) {
    const int cut = Slips * support / 100;
    const std::string query = CFormat(
        "WITH u AS MATERIALIZED (SELECT DISTINCT slip, item FROM t), "
        "c AS MATERIALIZED (SELECT item, count(*) n FROM u GROUP BY item HAVING n >= %d), "
        "f AS MATERIALIZED (SELECT u.slip, u.item FROM u JOIN c ON c.item = u.item), "
        "nb AS (SELECT count(DISTINCT slip) b FROM t) "
        "SELECT a.item, b.item, count(*) n, count(*) * 100.0 / nb.b, count(*) * 100.0 / ca.n, "
        "(count(*) * 1.0 / ca.n) / (cb.n * 1.0 / nb.b) "
        "FROM f a JOIN f b ON a.slip = b.slip AND a.item <> b.item JOIN c ca ON ca.item = a.item "
        "JOIN c cb ON cb.item = b.item, nb GROUP BY a.item, b.item HAVING count(*) >= %d",
        cut, cut).str();
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(sql, query.c_str(), -1, &q, nullptr);
    int pairs = 0;
    while (sqlite3_step(q) == SQLITE_ROW) ++pairs;
    sqlite3_finalize(q);
    return pairs;
}

// A run of one side in a process of its own, for its peak memory (see the head comment).
bool OneSide(int support) {
    const char* side = std::getenv("TALVENOR_BASKET_SIDE");
    if (!side) return false;
    const std::string s = side;
    if (s == "ox" || s == "ox-data") {
        auto rows = OurRows();
        if (s == "ox") std::printf("ox rules %d\n", OurRound(rows.get(), support));
    } else if (s == "sqlite" || s == "sqlite-data") {
        sqlite3* sql = PeerTable();
        if (s == "sqlite") std::printf("sqlite pairs %d\n", PeerRound(sql, support));
        sqlite3_close(sql);
    }
    return true;
}

// state.range(0): the support in percent.
void BM_BasketPairs(benchmark::State& state) {
    const int support = static_cast<int>(state.range(0));
    if (OneSide(support)) {
        for (auto _ : state) {
        }
        return;
    }
    static std::unique_ptr<CStringsList> rows = OurRows();
    static sqlite3* sql = PeerTable();
    int ours = 0, peer = 0;
    bench::AlternateRounds(state, {bench::Side("ox", [&](bench::Round& r) { ours = OurRound(rows.get(), support, &r); }),
                                   bench::Side("sqlite", [&] { peer = PeerRound(sql, support); })});
    state.counters["rules"] = ours;
    state.counters["sqlite_pairs"] = peer;
    if (ours != peer) state.SkipWithError("the two sides found different pair rules");
}
BENCHMARK(BM_BasketPairs)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
