// A summary of TALVENOR_BENCH_ROWS records (default 1,000,000; year, shop, amount) by two viewpoints (year,
// shop) with four aggregates of the amount (count, sum, average, maximum), beside SQLite's GROUP BY over an
// in-memory table of the same rows (analysed) and pandas' groupby over a data frame of them: the same
// columns and the same aggregates on every side, nothing more. The summary takes the records as the search
// hands them over (string rows) through Reset, AddSource, Sort and PostSort; SQLite's run is the grouping
// query stepped to its end; pandas' run is the groupby alone, timed inside Debian's python3 (the data
// frame is loaded before its clock starts). The sides alternate round by round (BenchRounds.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "BenchRounds.h"
#include "BenchUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"

namespace {

using bench::Caption;

// The processor time of the process in milliseconds: on a loaded machine the fairer figure of
// single-threaded work, reported beside the wall clock as "cpu".
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

const char* const kShops[] = {"東京本店", "大阪支店", "名古屋支店", "札幌営業所", "福岡支店", "横浜支店",
                              "京都営業所", "神戸支店", "仙台営業所", "広島支店", "shop-11", "shop-12"};

struct Data {
    std::vector<std::unique_ptr<TStringList>> records;
    sqlite3* sql = nullptr;
    std::string csv = bench::TempName("summary", "rows.csv");
};

Data* g_data = nullptr;

// The same rows for the summary, SQLite and pandas (a UTF-8 CSV file).
Data& Shared() {
    static Data* data = g_data = [] {
        auto* d = new Data;
        std::mt19937 random(1);
        sqlite3_open(":memory:", &d->sql);
        sqlite3_exec(d->sql, "CREATE TABLE t(year TEXT, shop TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d->sql, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
        FILE* csv = std::fopen(d->csv.c_str(), "w");
        std::fputs("year,shop,amount\n", csv);
        const int rows = bench::Rows();
        d->records.reserve(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            const AnsiString year(2015 + static_cast<int>(random() % 10));
            const AnsiString shop = kShops[random() % 12];
            const int amount = static_cast<int>(random() % 100000);
            auto record = std::make_unique<TStringList>();
            record->Add(year);
            record->Add(shop);
            record->Add(AnsiString(amount));
            d->records.push_back(std::move(record));
            sqlite3_bind_text(insert, 1, year.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, shop.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, amount);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            std::fprintf(csv, "%s,%s,%d\n", year.c_str(), Cp932ToUtf8(shop).c_str(), amount);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d->sql, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
        std::fclose(csv);
        return d;
    }();
    return *data;
}

// One round of the summary; the groups it made.
int Summary(bench::Round& round) {
    Data& data = Shared();
    CCapInfoList src, caps;
    Caption(src, "year", "year", 0);
    Caption(src, "shop", "shop", 0);
    Caption(src, "amount", "amount", 1);
    Caption(caps, "year", "年", 0)->Viewpoint = true;
    Caption(caps, "shop", "店", 0)->Viewpoint = true;
    Caption(caps, "amount", "件数", 1)->SumType = 0;
    Caption(caps, "amount", "合計", 1)->SumType = 4;
    Caption(caps, "amount", "平均", 1)->SumType = 5;
    Caption(caps, "amount", "最大", 1)->SumType = 2;
    const double start = CpuMs();
    CSummaryMod summary;
    summary.Reset(nullptr, &caps, &src);
    for (const auto& record : data.records) summary.AddSource(record.get());
    summary.Sort();
    summary.PostSort();
    round.extra["cpu"] = CpuMs() - start;
    return summary.CurDst->Count();
}

// One round of SQLite's grouping query; the groups.
int Sqlite(bench::Round& round, sqlite3_stmt* query) {
    const double start = CpuMs();
    int groups = 0;
    while (sqlite3_step(query) == SQLITE_ROW) ++groups;
    sqlite3_reset(query);
    round.extra["cpu"] = CpuMs() - start;
    return groups;
}

// One round of pandas, which reports the seconds of its groupby alone: the round's time is that figure.
// The groups, or -1 when python3 with pandas did not run.
int Pandas(bench::Round& round) {
    Data& data = Shared();
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, pandas as pd\n"
        "df = pd.read_csv(sys.argv[1], dtype={'year': str, 'shop': str, 'amount': 'int64'})\n"
        "t, c = time.perf_counter(), time.process_time()\n"
        "g = df.groupby(['year', 'shop'])['amount'].agg(['count', 'sum', 'mean', 'max'])\n"
        "print(time.perf_counter() - t, time.process_time() - c, len(g))\" " + data.csv;
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1, cpu = 0;
    int groups = 0;
    if (!pipe || std::fscanf(pipe, "%lf %lf %d", &seconds, &cpu, &groups) != 3 || seconds < 0) {
        if (pipe) pclose(pipe);
        return -1;
    }
    pclose(pipe);
    round.ms = seconds * 1000;
    round.extra["cpu"] = cpu * 1000;
    return groups;
}

// The three sides in alternating rounds.
void BM_SummaryAlternating(benchmark::State& state) {
    Data& data = Shared();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(data.sql,
                       "SELECT year, shop, COUNT(amount), SUM(amount), AVG(amount), MAX(amount) FROM t GROUP BY year, shop",
                       -1, &query, nullptr);
    int ours = 0, theirs = 0, pandas = 0;
    bench::AlternateRounds(state, {{"summary", [&](bench::Round& r) { ours = Summary(r); }},
                                   {"sqlite", [&](bench::Round& r) { theirs = Sqlite(r, query); }},
                                   {"pandas", [&](bench::Round& r) {
                                        if (pandas >= 0) pandas = Pandas(r);
                                    }}});
    sqlite3_finalize(query);
    if (pandas < 0)
        state.SkipWithError("/usr/bin/python3 with pandas did not run (scripts/install-deps.sh bench installs it)");
    state.counters["groups"] = ours;
    state.counters["sqlite_groups"] = theirs;
    state.counters["pandas_groups"] = pandas;
}

}  // namespace

BENCHMARK(BM_SummaryAlternating)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data) std::remove(g_data->csv.c_str());
    });
}
