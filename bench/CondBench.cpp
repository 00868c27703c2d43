// Index-driven conditions beside SQLite on the same rows with the same indexes: equality on a string
// column, int ranges of 1% and of 10% of the rows over keys in table order and over scattered keys, a LIKE
// prefix, an AND of two selective columns, and point look-ups (one condition per key). Each run reads every
// matching record whole (the table's non-blocking fetch: ids from the condition module, body, body check;
// SQLite, analyzed: all columns of every row), the two sides in alternating rounds (BenchRounds.h). Rows:
// TALVENOR_BENCH_ROWS (default 1,000,000): a = i, b = a random permutation of i, s = "v%03d" of i % 1000,
// t = "w%03d" of i % 101, n = a note; a, b, s and t indexed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "recfile/conditions/CondMod.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/StringList.h"

namespace {

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

std::string TempName(const char* stem) { return "/tmp/talvenor-cond-" + std::to_string(getpid()) + "-" + stem; }

// The two stores live until the process ends; only their files are removed then (the engine's own
// objects may already be gone when exit handlers run).
struct Data {
    std::string oxr = TempName("t.oxr");
    std::string db = TempName("t.db");
    std::unique_ptr<COxRecord> table;
    sqlite3* sql = nullptr;
};

// Column b of row i: a random permutation of the row numbers (fixed seed), so every value occurs once and
// the rows of any range of b lie anywhere in the table.
int Scattered(int i) {
    static const std::vector<int> b = [] {
        std::vector<int> v(static_cast<size_t>(Rows()));
        std::iota(v.begin(), v.end(), 0);
        std::shuffle(v.begin(), v.end(), std::mt19937(20241214));
        return v;
    }();
    return b[static_cast<size_t>(i)];
}

void RowTexts(int i, char* s, char* t, char* n) {
    std::snprintf(s, 8, "v%03d", i % 1000);
    std::snprintf(t, 8, "w%03d", i % 101);
    std::snprintf(n, 24, "note %d", i % 4999);
}

// Fills both stores with the same rows.
void Fill(Data& data) {
    COrvex::Unlink(data.oxr.c_str());
    data.table = std::make_unique<COxRecord>();
    COxRecord& t = *data.table;
    t.SetFileName(AnsiString(data.oxr));
    t.AddColumn("a", OxrTypeInt, 0);
    t.AddColumn("b", OxrTypeInt, 0);
    t.AddColumn("s", OxrTypeString, 0);
    t.AddColumn("t", OxrTypeString, 0);
    t.AddColumn("n", OxrTypeString, 0);
    t.GetColInfoList()->Get(5)->Flags |= oxr::kFlagNoIndex;
    t.WriteColInfoList();
    std::vector<int> positions = {-1, 0, 1, 2, 3, 4};
    TStringList texts;
    for (int i = 0; i < 5; ++i) texts.Add(AnsiString());
    char s[8], tt[8], n[24];
    t.UpdBgn();
    for (int i = 0; i < Rows(); ++i) {
        RowTexts(i, s, tt, n);
        texts[0] = AnsiString(std::to_string(i));
        texts[1] = AnsiString(std::to_string(Scattered(i)));
        texts[2] = AnsiString(s);
        texts[3] = AnsiString(tt);
        texts[4] = AnsiString(n);
        t.InsertSp_a(positions, texts, nullptr, 0);
    }
    t.UpdEnd();

    std::remove(data.db.c_str());
    sqlite3_open(data.db.c_str(), &data.sql);
    sqlite3_exec(data.sql,
                 "PRAGMA case_sensitive_like = ON;"
                 "CREATE TABLE t(a INTEGER, b INTEGER, s TEXT, t TEXT, n TEXT);"
                 "CREATE INDEX t_a ON t(a); CREATE INDEX t_b ON t(b); CREATE INDEX t_s ON t(s);"
                 "CREATE INDEX t_t ON t(t); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(data.sql, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < Rows(); ++i) {
        RowTexts(i, s, tt, n);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, Scattered(i));
        sqlite3_bind_text(st, 3, s, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, tt, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, n, -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(data.sql, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr);
}

// Both stores, filled once for the whole run.
Data& TheData() {
    static Data* d = [] {
        auto* data = new Data;
        Fill(*data);
        std::atexit([] {
            std::remove(TheData().oxr.c_str());
            std::remove(TheData().db.c_str());
        });
        return data;
    }();
    return *d;
}

struct Cond {
    const char* column;
    int code;
    const char* text;
};

// The matching records of a conjunction, read whole through the table's non-blocking fetch; the rows.
long OxRows(const std::vector<Cond>& conds, long* bodies = nullptr) {
    COxRecord& t = *TheData().table;
    COxrValueList values;
    t.ClearCond();
    for (const Cond& c : conds) t.AddCond(c.column, c.code, c.text);
    t.AddCondEnd();
    const int examined = OxrCntGetRecSubNB;
    long rows = 0;
    for (int r; (r = t.GetRecNB(values)) >= 0;) rows += r;
    if (bodies) *bodies = OxrCntGetRecSubNB - examined;
    return rows;
}

// Steps a statement through its rows, reading every column as the fetch reads every value; the rows.
long StepRows(sqlite3_stmt* st, long& sum) {
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_bytes(st, 2) +
               sqlite3_column_bytes(st, 3) + sqlite3_column_bytes(st, 4);
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

// The same rows on both sides in alternating rounds (each round prepares its statement, as each of ours
// sets its conditions).
void Compare(benchmark::State& state, std::vector<Cond> conds, const std::string& where) {
    TheData();
    long oxRows = 0, sqlRows = 0, bodies = 0, sum = 0;
    const std::string q = "SELECT a, b, s, t, n FROM t WHERE " + where;
    bench::AlternateRounds(state, {{"ox", [&] { oxRows = OxRows(conds, &bodies); }},
                                   {"sqlite", [&] {
                                        sqlite3_stmt* st = nullptr;
                                        sqlite3_prepare_v2(TheData().sql, q.c_str(), -1, &st, nullptr);
                                        sqlRows = StepRows(st, sum);
                                        sqlite3_finalize(st);
                                    }}});
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(oxRows);
    state.counters["sqlite_rows"] = static_cast<double>(sqlRows);
    state.counters["bodies"] = static_cast<double>(bodies);
}

using namespace oxr;

// a (or b) from half the rows up, over percent of the rows.
std::string From() { return std::to_string(Rows() / 2); }
std::string To(int percent) { return std::to_string(Rows() / 2 + Rows() / 100 * percent); }

void CompareRange(benchmark::State& s, const char* column, int percent) {
    const std::string from = From(), to = To(percent);
    const std::string c(column);
    Compare(s, {{column, OpGrtEql, from.c_str()}, {column, OpLes, to.c_str()}},
            c + " >= " + from + " AND " + c + " < " + to);
}

void BM_StringEql(benchmark::State& s) { Compare(s, {{"s", OpEql, "v500"}}, "s = 'v500'"); }
void BM_IntRange1(benchmark::State& s) { CompareRange(s, "a", 1); }
void BM_IntRange10(benchmark::State& s) { CompareRange(s, "a", 10); }
void BM_ScatteredRange1(benchmark::State& s) { CompareRange(s, "b", 1); }
void BM_ScatteredRange10(benchmark::State& s) { CompareRange(s, "b", 10); }
void BM_LikePrefix(benchmark::State& s) { Compare(s, {{"s", OpLike, "v12%"}}, "s LIKE 'v12%'"); }
void BM_AndTwoColumns(benchmark::State& s) {
    Compare(s, {{"s", OpEql, "v007"}, {"t", OpEql, "w003"}}, "s = 'v007' AND t = 'w003'");
}

// Point look-ups: 1,000 scattered keys, one condition (a = key) and one fetch each.
constexpr int kLookups = 1000;
int LookupKey(int k) { return Scattered(static_cast<int>((static_cast<long long>(k) * Rows()) / kLookups)); }

void BM_PointLookups(benchmark::State& state) {
    COxRecord& t = *TheData().table;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(TheData().sql, "SELECT a, b, s, t, n FROM t WHERE a = ?", -1, &st, nullptr);
    long oxRows = 0, sqlRows = 0, sum = 0;
    COxrValueList values;
    bench::AlternateRounds(state, {{"ox",
                                    [&] {
                                        oxRows = 0;
                                        for (int k = 0; k < kLookups; ++k) {
                                            t.ClearCond();
                                            t.AddCond("a", OpEql, AnsiString(std::to_string(LookupKey(k))));
                                            t.AddCondEnd();
                                            for (int r; (r = t.GetRecNB(values)) >= 0;) oxRows += r;
                                        }
                                    }},
                                   {"sqlite", [&] {
                                        sqlRows = 0;
                                        for (int k = 0; k < kLookups; ++k) {
                                            sqlite3_bind_int(st, 1, LookupKey(k));
                                            sqlRows += StepRows(st, sum);
                                        }
                                    }}});
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(oxRows);
    state.counters["sqlite_rows"] = static_cast<double>(sqlRows);
}

}  // namespace

BENCHMARK(BM_StringEql)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntRange1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntRange10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRange1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatteredRange10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointLookups)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LikePrefix)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AndTwoColumns)->Iterations(1)->Unit(benchmark::kMillisecond);
