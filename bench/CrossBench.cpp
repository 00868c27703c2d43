// Cross tables. TALVENOR_BENCH_ROWS records (default 1,000,000; shop, month, amount) summarised by shop and
// month with sum, average and count of the amount and crossed on the month: timed from the first AddSource
// to the cross rows (Reset, AddSource, Sort, PostSort, MakeCrossDst), beside the same summary without the
// cross table, SQLite's GROUP BY shop with the month columns made by conditional aggregates (the table
// ANALYZEd), and pandas' pivot_table over a data frame of the same rows (loaded before its clock starts).
//
// The one-sum cross table (shops by months, the sum of the amount) and SQLite's GROUP BY of the same two
// columns with the same sum, every result row read, take turns round by round (TALVENOR_BENCH_ROUNDS);
// every cell of ours is checked against SQLite's sum of its shop and month first.
//
// A second shape crosses two levels of 100 and 50 values (5,000 columns) over summaries of growing size:
// building the cross table grows with the summary rows, not with rows times columns times levels; the
// column-by-column test (GetCrossIndex) over a sample of the rows shows what matching by scanning costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "BenchRounds.h"
#include "BenchUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "summary/CroCap.h"
#include "summary/SummaryMod.h"

namespace {

using bench::Caption;
using bench::Rows;

const char* const kShops[] = {"東京本店", "大阪支店", "名古屋支店", "札幌営業所", "福岡支店", "横浜支店",
                              "京都営業所", "神戸支店", "仙台営業所", "広島支店", "shop-11", "shop-12"};

struct Data {
    std::vector<std::unique_ptr<TStringList>> records;
    sqlite3* sql = nullptr;
    std::string csv = bench::TempName("cross", "rows.csv");
    ~Data() { std::remove(csv.c_str()); }
};

// The same scattered rows for the summary, SQLite and pandas (a UTF-8 CSV file).
Data& Shared() {
    static Data* data = [] {
        auto* d = new Data;
        std::mt19937 random(7);
        sqlite3_open(":memory:", &d->sql);
        sqlite3_exec(d->sql, "CREATE TABLE t(shop TEXT, month TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d->sql, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        FILE* csv = std::fopen(d->csv.c_str(), "w");
        std::fputs("shop,month,amount\n", csv);
        const int rows = Rows();
        d->records.reserve(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            const AnsiString shop = kShops[random() % 12];
            const AnsiString month = CFormat("%02d", 1 + static_cast<int>(random() % 12));
            const int amount = static_cast<int>(random() % 100000);
            auto record = std::make_unique<TStringList>();
            record->Add(shop);
            record->Add(month);
            record->Add(AnsiString(amount));
            d->records.push_back(std::move(record));
            sqlite3_bind_text(insert, 1, shop.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, month.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, amount);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            std::fprintf(csv, "%s,%s,%d\n", Cp932ToUtf8(shop).c_str(), month.c_str(), amount);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d->sql, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
        std::fclose(csv);
        return d;
    }();
    return *data;
}

// The source rows' captions: shop, month, amount.
void ShopMonthSource(CCapInfoList& src) {
    Caption(src, "shop", "shop", 0);
    Caption(src, "month", "month", 0);
    Caption(src, "amount", "amount", 1);
}

void ShopMonthCaps(CCapInfoList& src, CCapInfoList& caps) {
    ShopMonthSource(src);
    Caption(caps, "shop", "店", 0)->Viewpoint = true;
    Caption(caps, "month", "月", 0)->Viewpoint = true;
    Caption(caps, "amount", "合計", 1)->SumType = 4;
    Caption(caps, "amount", "平均", 1)->SumType = 5;
    Caption(caps, "amount", "件数", 1)->SumType = 0;
}

// state.range(0): 1 with the cross table, 0 the summary alone.
void BM_SummaryCross(benchmark::State& state) {
    Data& data = Shared();
    CCapInfoList src, caps;
    ShopMonthCaps(src, caps);
    int rows = 0, columns = 0;
    for (auto _ : state) {
        CSummaryMod summary;
        summary.Reset(nullptr, &caps, &src);
        for (const auto& record : data.records) summary.AddSource(record.get());
        summary.Sort();
        summary.PostSort();
        if (state.range(0)) {
            summary.SetFlagCross(1);
            rows = summary.MakeCrossDst();
            columns = summary.CrossCaps.Count();
        } else {
            rows = summary.CurDst->Count();
        }
    }
    state.counters["rows"] = rows;
    state.counters["columns"] = columns;
}
BENCHMARK(BM_SummaryCross)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Shops by months with the sum of the amount, against SQLite's GROUP BY shop, month.
void BM_CrossOneSumRounds(benchmark::State& state) {
    Data& data = Shared();
    CCapInfoList src, caps;
    ShopMonthSource(src);
    Caption(caps, "shop", "店", 0)->Viewpoint = true;
    Caption(caps, "month", "月", 0)->Viewpoint = true;
    Caption(caps, "amount", "合計", 1)->SumType = 4;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(data.sql, "SELECT shop, month, SUM(amount) FROM t GROUP BY shop, month", -1, &query, nullptr);
    auto summary = std::make_unique<CSummaryMod>();
    auto cross = [&] {
        summary->Reset(nullptr, &caps, &src);
        for (const auto& record : data.records) summary->AddSource(record.get());
        summary->Sort();
        summary->PostSort();
        summary->SetFlagCross(1);
        return summary->MakeCrossDst();
    };

    // Every cell of ours holds SQLite's sum of its shop and month, and every sum of SQLite has its cell.
    std::map<std::string, long long> sums;
    while (sqlite3_step(query) == SQLITE_ROW)
        sums[std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) + "|" +
             reinterpret_cast<const char*>(sqlite3_column_text(query, 1))] = sqlite3_column_int64(query, 2);
    sqlite3_reset(query);
    const int rows = cross();
    size_t cells = 0;
    for (int r = 0; r < rows; ++r) {
        const TStringList* row = summary->CrossDst.Get(r);
        for (int c = 1; c < summary->CrossCaps.Count(); ++c) {
            const AnsiString month = summary->CrossCaps.Get(c)->RowNames->Strings(1);
            auto it = sums.find(row->Strings(0).str() + "|" + month.str());
            if (row->Strings(c).IsEmpty() && it == sums.end()) continue;
            if (it == sums.end() || row->Strings(c) != AnsiString(it->second)) {
                state.SkipWithError(("cell differs: " + row->Strings(0).str() + " " + month.str()).c_str());
                sqlite3_finalize(query);
                return;
            }
            ++cells;
        }
    }
    if (cells != sums.size()) {
        state.SkipWithError("cells missing from the cross table");
        sqlite3_finalize(query);
        return;
    }

    // Ours starts each round from a new summary; the old one goes untimed.
    bench::AlternateRounds(state, {bench::Side("cross",
                                               [&](bench::Round& round) {
                                                   summary = std::make_unique<CSummaryMod>();
                                                   const auto t0 = std::chrono::steady_clock::now();
                                                   benchmark::DoNotOptimize(cross());
                                                   round.ms = std::chrono::duration<double, std::milli>(
                                                                  std::chrono::steady_clock::now() - t0)
                                                                  .count();
                                               }),
                                   bench::Side("sqlite_group_by", [&] {
                                       benchmark::DoNotOptimize(bench::StepAllRows(query));
                                       sqlite3_reset(query);
                                   })});
    sqlite3_finalize(query);
    state.counters["rows"] = rows;
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_CrossOneSumRounds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SqliteConditionalGroupBy(benchmark::State& state) {
    Data& data = Shared();
    std::string sql = "SELECT shop";
    for (int m = 1; m <= 12; ++m) {
        const std::string when = CFormat("CASE WHEN month = '%02d' THEN amount END", m).str();
        sql += ", SUM(" + when + "), AVG(" + when + "), COUNT(" + when + ")";
    }
    sql += " FROM t GROUP BY shop";
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(data.sql, sql.c_str(), -1, &query, nullptr);
    int rows = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) ++rows;
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SqliteConditionalGroupBy)->Unit(benchmark::kMillisecond);

// pandas reports the seconds of its pivot_table alone; the run's time is that figure.
void BM_PandasPivotTable(benchmark::State& state) {
    Data& data = Shared();
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, pandas as pd\n"
        "df = pd.read_csv(sys.argv[1], dtype={'shop': str, 'month': str, 'amount': 'int64'})\n"
        "t = time.perf_counter()\n"
        "p = df.pivot_table(index='shop', columns='month', values='amount', aggfunc=['sum', 'mean', 'count'])\n"
        "print(time.perf_counter() - t, len(p))\" " + data.csv;
    int rows = 0;
    for (auto _ : state)
        if ((rows = bench::RunPythonTimed(state, command)) < 0) return;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PandasPivotTable)->Unit(benchmark::kMillisecond)->UseManualTime();

// The wide shape: 20 shops by a (100 values) by b (50 values), both crossed; state.range(0) records.
struct Wide {
    CCapInfoList src, caps;
    std::vector<std::unique_ptr<TStringList>> records;
    CSummaryMod summary;
    explicit Wide(int n) {
        Caption(src, "shop", "shop", 0);
        Caption(src, "a", "a", 0);
        Caption(src, "b", "b", 0);
        Caption(src, "amount", "amount", 1);
        Caption(caps, "shop", "店", 0)->Viewpoint = true;
        Caption(caps, "a", "a", 0)->Viewpoint = true;
        Caption(caps, "b", "b", 0)->Viewpoint = true;
        Caption(caps, "amount", "合計", 1)->SumType = 4;
        std::mt19937 random(11);
        summary.Reset(nullptr, &caps, &src);
        for (int i = 0; i < n; ++i) {
            auto record = std::make_unique<TStringList>();
            record->Add(CFormat("shop%02d", static_cast<int>(random() % 20)));
            record->Add(CFormat("a%03d", static_cast<int>(random() % 100)));
            record->Add(CFormat("b%02d", static_cast<int>(random() % 50)));
            record->Add(AnsiString(static_cast<int>(random() % 1000)));
            summary.AddSource(record.get());
            records.push_back(std::move(record));
        }
        summary.CrossNum = 2;
        summary.Sort();
        summary.PostSort();
        summary.SetFlagCross(1);
    }
};

int AnswerYes(const AnsiString&, const AnsiString&, int) { return IDYES; }

void BM_WideCross(benchmark::State& state) {
    SetMessageBoxHook(AnswerYes);  // the 5,000 columns ask whether to go on
    Wide wide(static_cast<int>(state.range(0)));
    int rows = 0;
    for (auto _ : state) {
        wide.summary.SetCrossNum(2);
        rows = wide.summary.MakeCrossDst();
    }
    SetMessageBoxHook(nullptr);
    state.counters["summary_rows"] = wide.summary.CurDst->Count();
    state.counters["columns"] = wide.summary.CrossCaps.Count();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WideCross)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Matching by testing every column (GetCrossIndex) for every 100th summary row; the counter extrapolates
// to all rows.
void BM_WideScanSample(benchmark::State& state) {
    SetMessageBoxHook(AnswerYes);
    Wide wide(static_cast<int>(state.range(0)));
    wide.summary.MakeCrossDst();
    SetMessageBoxHook(nullptr);
    CSummaryMod& s = wide.summary;
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (int r = 0; r < s.CurDst->Count(); r += 100)
            for (int c = 0; c < s.CrossCaps.Count(); ++c) matched += s.GetCrossIndex(c, 0, s.CurDst->Get(r)) == c;
    }
    state.counters["summary_rows"] = s.CurDst->Count();
    state.counters["sampled_rows"] = (s.CurDst->Count() + 99) / 100;
    state.counters["matched"] = matched;
}
BENCHMARK(BM_WideScanSample)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
