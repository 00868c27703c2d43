// Card grid sort: TALVENOR_BENCH_ROWS rows (default 100,000; clerk and amount in scattered order) attached
// to a card grid's row entries and sorted by two keys (clerk, then amount), beside SQLite's ORDER BY clerk,
// amount of the same rows in an in-memory table (with ANALYZE), stepped to its end. Each round of ours
// starts from the rows in their attached order (set up untimed); the two sides take turns round by round.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "BenchCaps.h"
#include "BenchRounds.h"
#include "cards/core/QvGridSort.h"
#include "folders/base/StringsList.h"

namespace {
using bench::Caption;

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 100000;
}

const char* const kClerks[] = {"佐藤 一郎", "鈴木 花子", "高橋 健", "田中 美咲", "伊藤 誠", "渡辺 洋子", "山本 翔",
                               "中村 彩", "小林 大輔", "加藤 恵"};

void SortTwoKeys(benchmark::State& state) {
    CCapInfoList caps;
    Caption(caps, "clerk", "担当者", 0)->CellIndex = 0;
    Caption(caps, "amount", "金額", 1)->CellIndex = 1;
    CStringsList rows;
    sqlite3* sql = nullptr;
    sqlite3_open(":memory:", &sql);
    sqlite3_exec(sql, "CREATE TABLE t(clerk TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
    std::mt19937 random(11);
    for (int i = 0; i < Rows(); ++i) {
        auto* row = new TStringList;
        row->Add(kClerks[random() % 10]);
        const int amount = static_cast<int>(random() % 1000000);
        row->Add(AnsiString(amount));
        rows.Add(row);
        sqlite3_bind_text(insert, 1, row->Strings(0).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, amount);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(sql, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(sql, "SELECT * FROM t ORDER BY clerk, amount", -1, &query, nullptr);

    const std::vector<const CCapInfo*> keys{caps.Get(0), caps.Get(1)};
    TQvsgRowInfoList entries;
    bench::AlternateRounds(
        state,
        {bench::Side("grid_sort",
                     [&](bench::Round& round) {
                         entries.SetCount(rows.GetCount() + 1);
                         for (int i = 0; i < rows.GetCount(); ++i) entries[i + 1].RowData = rows.Get(i);
                         const auto t0 = std::chrono::steady_clock::now();
                         SortRowInfos(entries, keys);
                         round.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                     }),
         bench::Side("sqlite_order_by", [&] {
             int n = 0;
             while (sqlite3_step(query) == SQLITE_ROW) ++n;
             sqlite3_reset(query);
             benchmark::DoNotOptimize(n);
         })});
    state.counters["rows"] = rows.GetCount();
    sqlite3_finalize(query);
    sqlite3_close(sql);
}
}  // namespace

BENCHMARK(SortTwoKeys)->Iterations(1)->Unit(benchmark::kMillisecond);
