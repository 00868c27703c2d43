// A summary of TALVENOR_BENCH_ROWS records (default 1,000,000; date, shop, amount) by two viewpoints (year
// of the date, shop) with four aggregates of the amount (sum, average, count, distinct count), beside
// SQLite's GROUP BY over an in-memory table of the same rows and pandas' groupby over a data frame of them.
// Each run of the summary takes the records as the search hands them over (string rows) through Reset,
// AddSource, Sort and PostSort; SQLite's run is the grouping query stepped to its end; pandas' run is the
// groupby alone, timed inside Debian's python3 (the data frame is loaded before the clock starts).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "BenchUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"

namespace {

using bench::Caption;

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

const char* const kShops[] = {"東京本店", "大阪支店", "名古屋支店", "札幌営業所", "福岡支店", "横浜支店",
                              "京都営業所", "神戸支店", "仙台営業所", "広島支店", "shop-11", "shop-12"};

struct Data {
    std::vector<std::unique_ptr<TStringList>> records;
    sqlite3* sql = nullptr;
    std::string csv = "/tmp/talvenor-summary-" + std::to_string(getpid()) + ".csv";
    ~Data() { std::remove(csv.c_str()); }
};

// The same rows for the summary, SQLite and pandas (a UTF-8 CSV file).
Data& Shared() {
    static Data* data = [] {
        auto* d = new Data;
        std::mt19937 random(1);
        sqlite3_open(":memory:", &d->sql);
        sqlite3_exec(d->sql, "CREATE TABLE t(date TEXT, shop TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d->sql, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        FILE* csv = std::fopen(d->csv.c_str(), "w");
        std::fputs("date,shop,amount\n", csv);
        const int rows = Rows();
        d->records.reserve(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            const AnsiString date = CFormat("%04d/%02d/%02d", 2015 + static_cast<int>(random() % 10),
                                            1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28));
            const AnsiString shop = kShops[random() % 12];
            const int amount = static_cast<int>(random() % 100000);
            auto record = std::make_unique<TStringList>();
            record->Add(date);
            record->Add(shop);
            record->Add(AnsiString(amount));
            d->records.push_back(std::move(record));
            sqlite3_bind_text(insert, 1, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, shop.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, amount);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            std::fprintf(csv, "%s,%s,%d\n", date.c_str(), Cp932ToUtf8(shop).c_str(), amount);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d->sql, "COMMIT", nullptr, nullptr, nullptr);
        std::fclose(csv);
        return d;
    }();
    return *data;
}

void BM_Summary(benchmark::State& state) {
    Data& data = Shared();
    CCapInfoList src, caps;
    Caption(src, "date", "date", 0);
    Caption(src, "shop", "shop", 0);
    Caption(src, "amount", "amount", 1);
    CCapInfo* year = Caption(caps, "date", "年", 0);
    year->Viewpoint = true;
    year->SumType = CCapInfo::BucketYear;
    Caption(caps, "shop", "店", 0)->Viewpoint = true;
    Caption(caps, "amount", "合計", 1)->SumType = 4;
    Caption(caps, "amount", "平均", 1)->SumType = 5;
    Caption(caps, "amount", "件数", 1)->SumType = 0;
    Caption(caps, "amount", "種類", 1)->SumType = 7;
    int groups = 0;
    for (auto _ : state) {
        CSummaryMod summary;
        summary.Reset(nullptr, &caps, &src);
        for (const auto& record : data.records) summary.AddSource(record.get());
        summary.Sort();
        summary.PostSort();
        groups = summary.CurDst->Count();
    }
    state.counters["groups"] = groups;
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(data.records.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Summary)->Unit(benchmark::kMillisecond);

void BM_SqliteGroupBy(benchmark::State& state) {
    Data& data = Shared();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(data.sql,
                       "SELECT substr(date, 1, 4), shop, SUM(amount), AVG(amount), COUNT(amount), "
                       "COUNT(DISTINCT amount) FROM t GROUP BY 1, 2",
                       -1, &query, nullptr);
    int groups = 0;
    for (auto _ : state) {
        groups = 0;
        while (sqlite3_step(query) == SQLITE_ROW) ++groups;
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    state.counters["groups"] = groups;
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(data.records.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SqliteGroupBy)->Unit(benchmark::kMillisecond);

// pandas reports the seconds of its groupby alone; the run's time is that figure.
void BM_PandasGroupBy(benchmark::State& state) {
    Data& data = Shared();
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, pandas as pd\n"
        "df = pd.read_csv(sys.argv[1], dtype={'date': str, 'shop': str, 'amount': 'int64'})\n"
        "t = time.perf_counter()\n"
        "g = df.groupby([df['date'].str[:4], 'shop'])['amount'].agg(['sum', 'mean', 'count', 'nunique'])\n"
        "print(time.perf_counter() - t, len(g))\" " + data.csv;
    int groups = 0;
    for (auto _ : state)
        if ((groups = bench::RunPythonTimed(state, command)) < 0) return;
    state.counters["groups"] = groups;
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(data.records.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PandasGroupBy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
