// Heading sorts of the main view: TALVENOR_BENCH_ROWS result rows (default 500,000; clerk, date, amount, as
// a search hands them over) sorted by one key (amount), two (clerk, amount) and three (clerk, date,
// amount), beside SQLite's ORDER BY of the same rows in an in-memory table (with ANALYZE), every row read.
// Each round of ours starts from the rows in their fetched order (set back untimed) and makes its keys
// once. The two sides take turns round by round (TALVENOR_BENCH_ROUNDS); the keys of our sorted rows are
// checked against SQLite's rows in order first.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "BenchRounds.h"
#include "BenchUtil.h"
#include "app/search/ResultSort.h"
#include "folders/base/StringsList.h"
#include "rtl/CFormat.h"

namespace {
using bench::Caption;

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 500000;
}

const char* const kClerks[] = {"佐藤 一郎", "鈴木 花子", "高橋 健", "田中 美咲", "伊藤 誠", "渡辺 洋子", "山本 翔",
                               "中村 彩", "小林 大輔", "加藤 恵"};

struct Data {
    CCapInfoList caps;
    std::vector<TStringList*> fetched;  // the rows in their fetched order (owned by rows)
    CStringsList rows;
    sqlite3* sql = nullptr;
};

Data& Shared() {
    static Data* data = [] {
        auto* d = new Data;
        Caption(d->caps, "clerk", "担当者", 0);
        Caption(d->caps, "date", "売上日", 0);
        Caption(d->caps, "amount", "金額", 1);
        std::mt19937 random(7);
        sqlite3_open(":memory:", &d->sql);
        sqlite3_exec(d->sql, "CREATE TABLE t(clerk TEXT, date TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d->sql, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < Rows(); ++i) {
            auto* row = new TStringList;
            row->Add(kClerks[random() % 10]);
            row->Add(CFormat("%04d/%02d/%02d", 2020 + static_cast<int>(random() % 5), 1 + static_cast<int>(random() % 12),
                             1 + static_cast<int>(random() % 28)));
            row->Add(AnsiString(static_cast<int>(random() % 1000000)));
            d->rows.Add(row);
            d->fetched.push_back(row);
            for (int c = 0; c < 2; ++c) sqlite3_bind_text(insert, c + 1, row->Strings(c).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, std::atoi(row->Strings(2).c_str()));
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d->sql, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
        return d;
    }();
    return *data;
}

const char* const kOrderBy[] = {"", "SELECT * FROM t ORDER BY amount", "SELECT * FROM t ORDER BY clerk, amount",
                                "SELECT * FROM t ORDER BY clerk, date, amount"};

// state.range(0): the number of keys.
void SortRounds(benchmark::State& state) {
    Data& d = Shared();
    const int keyCount = static_cast<int>(state.range(0));
    CCapInfoList keys(false);
    const int order[3][3] = {{2}, {0, 2}, {0, 1, 2}};
    for (int k = 0; k < keyCount; ++k) keys.Add(d.caps.Get(order[keyCount - 1][k]));
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(d.sql, kOrderBy[keyCount], -1, &query, nullptr);
    auto ours = [&] {
        for (size_t i = 0; i < d.fetched.size(); ++i) d.rows.SetItem(static_cast<int>(i), d.fetched[i]);
        const auto t0 = std::chrono::steady_clock::now();
        SortResultRows(&d.rows, &keys, &d.caps);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };

    // Row by row, our keys equal SQLite's (rows equal in every key may come in either order).
    ours();
    int r = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
        const TStringList* row = r < d.rows.Count() ? d.rows.Get(r) : nullptr;
        for (int k = 0; row && k < keyCount; ++k) {
            const int c = order[keyCount - 1][k];
            if (row->Strings(c) != reinterpret_cast<const char*>(sqlite3_column_text(query, c))) row = nullptr;
        }
        if (!row) {
            state.SkipWithError(("row " + std::to_string(r) + " differs from SQLite's").c_str());
            sqlite3_finalize(query);
            return;
        }
        ++r;
    }
    sqlite3_reset(query);
    if (r != d.rows.Count()) {
        state.SkipWithError("row counts differ");
        sqlite3_finalize(query);
        return;
    }

    bench::AlternateRounds(state, {bench::Side("ours", [&](bench::Round& round) { round.ms = ours(); }),
                                   bench::Side("sqlite_order_by", [&] {
                                       benchmark::DoNotOptimize(bench::StepAllRows(query));
                                       sqlite3_reset(query);
                                   })});
    sqlite3_finalize(query);
    state.counters["rows"] = static_cast<double>(d.rows.Count());
}
}  // namespace

BENCHMARK(SortRounds)->DenseRange(1, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
