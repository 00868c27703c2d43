// Formula columns of a summary. TALVENOR_BENCH_ROWS records (default 1,000,000; region, shop, amount) in
// 100,000 groups (1,000 regions of 100 shops) summarised by region and shop with the amount summed; the
// formula pass (EvalFreeCols) fills four formula columns: the rank of the sum over all rows
// (集計順位), the region's total (部分合計), the region's variance (分散) and the running total down the
// rows (集計累計). Beside it, on the same 100,000 group sums: SQLite's window functions (RANK() OVER,
// SUM() OVER (PARTITION BY region), the variance from AVG() OVER of the squares, a running SUM() OVER
// (ORDER BY region, shop)) over a table of the sums (ANALYZEd), and pandas (groupby transform of sum and
// var, rank with method "min", cumsum) over a data frame of them (loaded before its clock starts).
//
// The series functions run in a second summary of the same records and groups: the moving average over
// the last 5 shops of a region (移動平均, the window restarting at each region) and the change rate of
// each region's last shop against the one before (増減比率, every row of the region showing it), each
// region computed once at its first row. Beside them SQLite's AVG() OVER (PARTITION BY region ORDER BY
// shop ROWS BETWEEN 4 PRECEDING AND CURRENT ROW) and the rate from FIRST_VALUE and NTH_VALUE over each
// region, and pandas' groupby rolling(5).mean() and pct_change (its last value per region spread over the
// region's rows). The argument of each benchmark picks the work: 0 the moving average, 1 the change rate,
// 2 both.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchCaps.h"
#include "BenchUtil.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"

namespace {

using bench::Caption;

// A table folder without data handle: the formulas run in an interpreter of their own.
class Folder : public CRuleFolder {
public:
    Folder() : CRuleFolder(nullptr) { Type = TypeHeading; }
    AnsiString GetClassNameW() const override { return "table"; }
    AnsiString GetTableName(int) const override { return "T"; }
};

// The series formulas, in the order of the benchmarks' argument.
const char* const SeriesFormulas[2] = {"移動平均('売上', 5)", "増減比率('売上', 1, 0)"};

struct Data {
    CCapInfoList src, caps, seriesCaps;
    Folder folder;
    std::vector<std::unique_ptr<TStringList>> records;
    CSummaryMod summary;
    CSummaryMod series;               // the same groups with the series formulas
    CCapInfo* seriesCols[2] = {};     // its formula columns
    sqlite3* sql = nullptr;
    std::string csv = bench::TempName("sumformula", "groups.csv");
    ~Data() { std::remove(csv.c_str()); }
};

CCapInfo* Formula(CCapInfoList& caps, const char* heading, const char* formula) {
    CCapInfo* cap = Caption(caps, "none", heading, 2);
    cap->DbName = AnsiString("__拡張項目__.") + heading;
    cap->SumType = 6;
    cap->Flags |= CCapInfo::FlagSumExtension;
    cap->Formula = formula;
    return cap;
}

// The summary with its formula columns, and the group sums in SQLite and in a UTF-8 CSV file for pandas.
Data& Shared() {
    static Data* data = [] {
        auto* d = new Data;
        Caption(d->src, "region", "region", 0);
        Caption(d->src, "shop", "shop", 0);
        Caption(d->src, "amount", "amount", 1);
        Caption(d->caps, "region", "地域", 0)->Viewpoint = true;
        Caption(d->caps, "shop", "店", 0)->Viewpoint = true;
        Caption(d->caps, "amount", "売上", 1)->SumType = 4;
        Formula(d->caps, "順位", "集計順位('売上')");
        Formula(d->caps, "地域計", "部分合計('売上')");
        Formula(d->caps, "分散", "分散('売上')");
        Formula(d->caps, "累計", "集計累計('売上')");
        d->summary.SetRuleFolder(&d->folder, UnicodeString());
        d->summary.Reset(nullptr, &d->caps, &d->src);
        Caption(d->seriesCaps, "region", "地域", 0)->Viewpoint = true;
        Caption(d->seriesCaps, "shop", "店", 0)->Viewpoint = true;
        Caption(d->seriesCaps, "amount", "売上", 1)->SumType = 4;
        d->seriesCols[0] = Formula(d->seriesCaps, "移動", SeriesFormulas[0]);
        d->seriesCols[1] = Formula(d->seriesCaps, "増減", SeriesFormulas[1]);
        d->series.SetRuleFolder(&d->folder, UnicodeString());
        d->series.Reset(nullptr, &d->seriesCaps, &d->src);
        std::mt19937 random(5);
        const int rows = bench::Rows();
        d->records.reserve(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            auto record = std::make_unique<TStringList>();
            record->Add(CFormat("r%04d", static_cast<int>(random() % 1000)));
            record->Add(CFormat("s%03d", static_cast<int>(random() % 100)));
            record->Add(AnsiString(static_cast<int>(random() % 100000)));
            d->summary.AddSource(record.get());
            d->series.AddSource(record.get());
            d->records.push_back(std::move(record));
        }
        d->summary.Sort();
        d->summary.PostSort();
        d->series.Sort();
        d->series.PostSort();

        sqlite3_open(":memory:", &d->sql);
        sqlite3_exec(d->sql, "CREATE TABLE g(region TEXT, shop TEXT, s INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(d->sql, "INSERT INTO g VALUES(?, ?, ?)", -1, &insert, nullptr);
        FILE* csv = std::fopen(d->csv.c_str(), "w");
        std::fputs("region,shop,s\n", csv);
        CStringsList* rowsOf = d->summary.CurDst;
        for (int r = 0; r < rowsOf->Count(); ++r) {
            const TStringList* row = rowsOf->Get(r);
            const AnsiString region = row->Strings(0), shop = row->Strings(1);
            const long long s = std::stoll(row->Strings(2).str());
            sqlite3_bind_text(insert, 1, region.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, shop.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 3, s);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            std::fprintf(csv, "%s,%s,%lld\n", region.c_str(), shop.c_str(), s);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(d->sql, "COMMIT; CREATE INDEX g_rs ON g(region, shop); ANALYZE", nullptr, nullptr, nullptr);
        std::fclose(csv);
        return d;
    }();
    return *data;
}

// Steps through every row of a query in each iteration; the rows are counted as groups.
void TimeQuery(benchmark::State& state, sqlite3* db, const char* sql) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
    long long rows = 0;
    for (auto _ : state) {
        rows = bench::StepAllRows(query);
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    state.counters["groups"] = static_cast<double>(rows);
}

// The formula pass over the built summary; the ranks are made afresh each time, as after a new sort.
void BM_SummaryFormulaColumns(benchmark::State& state) {
    Data& data = Shared();
    CStringsList* rows = data.summary.CurDst;
    for (auto _ : state) {
        for (int r = 0; r < rows->Count(); ++r)
            if (CSumVal* val = data.summary.GetDstSumVal(2, r)) val->Rank = 0;
        data.summary.EvalFreeCols();
    }
    state.counters["groups"] = rows->Count();
    bench::Report(state, rows->Count(), "groups");
}
BENCHMARK(BM_SummaryFormulaColumns)->Unit(benchmark::kMillisecond);

void BM_SqliteWindowFunctions(benchmark::State& state) {
    Data& data = Shared();
    const char* sql =
        "SELECT region, shop, RANK() OVER (ORDER BY s DESC), SUM(s) OVER w, "
        "AVG(s * s) OVER w - AVG(s) OVER w * AVG(s) OVER w, SUM(s) OVER (ORDER BY region, shop) "
        "FROM g WINDOW w AS (PARTITION BY region)";
    TimeQuery(state, data.sql, sql);
}
BENCHMARK(BM_SqliteWindowFunctions)->Unit(benchmark::kMillisecond);

// pandas reports the seconds of its four columns alone; the run's time is that figure.
void BM_PandasGroupTransforms(benchmark::State& state) {
    Data& data = Shared();
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, pandas as pd\n"
        "df = pd.read_csv(sys.argv[1], dtype={'region': str, 'shop': str, 's': 'int64'})\n"
        "t = time.perf_counter()\n"
        "g = df.groupby('region')['s']\n"
        "r = df['s'].rank(method='min', ascending=False)\n"
        "p = g.transform('sum')\n"
        "v = g.transform('var', ddof=0)\n"
        "c = df['s'].cumsum()\n"
        "print(time.perf_counter() - t, len(r) + len(p) + len(v) + len(c))\" " + data.csv;
    int rows = 0;
    for (auto _ : state)
        if ((rows = bench::RunPythonTimed(state, command)) < 0) return;
    state.counters["values"] = rows;
}
BENCHMARK(BM_PandasGroupTransforms)->Unit(benchmark::kMillisecond)->UseManualTime();

// The series formula pass: the columns the argument picks keep their formula, the other is left out.
void BM_SummarySeriesColumns(benchmark::State& state) {
    Data& data = Shared();
    const int pick = static_cast<int>(state.range(0));
    for (int i = 0; i < 2; ++i) data.seriesCols[i]->Formula = pick == 2 || pick == i ? SeriesFormulas[i] : "";
    for (auto _ : state) data.series.EvalFreeCols();
    const int groups = data.series.CurDst->Count();
    bench::Report(state, groups, "groups");
}
BENCHMARK(BM_SummarySeriesColumns)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SqliteSeriesWindows(benchmark::State& state) {
    Data& data = Shared();
    const char* moving = "AVG(s) OVER (PARTITION BY region ORDER BY shop ROWS BETWEEN 4 PRECEDING AND CURRENT ROW)";
    const char* rate = "100.0 * (FIRST_VALUE(s) OVER w - NTH_VALUE(s, 2) OVER w) / ABS(NTH_VALUE(s, 2) OVER w)";
    const int pick = static_cast<int>(state.range(0));
    const std::string columns = pick == 0 ? moving : pick == 1 ? rate : std::string(moving) + ", " + rate;
    const std::string sql = "SELECT region, shop, " + columns +
                            " FROM g WINDOW w AS (PARTITION BY region ORDER BY shop DESC "
                            "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)";
    TimeQuery(state, data.sql, sql.c_str());
}
BENCHMARK(BM_SqliteSeriesWindows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// pandas reports the seconds of the picked columns alone; the run's time is that figure.
void BM_PandasSeries(benchmark::State& state) {
    Data& data = Shared();
    const int pick = static_cast<int>(state.range(0));
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, pandas as pd\n"
        "df = pd.read_csv(sys.argv[1], dtype={'region': str, 'shop': str, 's': 'int64'})\n"
        "pick = int(sys.argv[2])\n"
        "t = time.perf_counter()\n"
        "g = df.groupby('region')['s']\n"
        "n = 0\n"
        "if pick != 1:\n"
        "    m = g.rolling(5, min_periods=1).mean()\n"
        "    n += len(m)\n"
        "if pick != 0:\n"
        "    r = g.pct_change().groupby(df['region']).transform('last') * 100\n"
        "    n += len(r)\n"
        "print(time.perf_counter() - t, n)\" " + data.csv + " " + std::to_string(pick);
    int rows = 0;
    for (auto _ : state)
        if ((rows = bench::RunPythonTimed(state, command)) < 0) return;
    state.counters["values"] = rows;
}
BENCHMARK(BM_PandasSeries)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
