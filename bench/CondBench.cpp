// Index-driven conditions beside SQLite on the same rows with the same indexes: equality on a string
// column, int ranges of 1% and of 10% of the rows over keys in table order and over scattered keys, a LIKE
// prefix, an AND of two selective columns, and point look-ups (one condition per key). Each run reads every
// matching record whole (the table's non-blocking fetch: ids from the condition module, body, body check;
// SQLite: all columns of every row). Rows: TALVENOR_BENCH_ROWS (default 1,000,000): a = i, b = a scattered
// permutation of i, s = "v%03d" of i % 1000, t = "w%03d" of i % 101, n = a note; a, b, s and t indexed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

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

// Column b of row i: i times a prime that shares no factor with the row count, modulo the row count, so
// every value occurs once and neighbouring values lie far apart in the table.
int Scattered(int i) {
    long long p = 1000003;
    while (std::gcd(p, static_cast<long long>(Rows())) != 1) p += 2;
    return static_cast<int>((static_cast<long long>(i) * p) % Rows());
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

// The matching records of a conjunction, read whole through the table's non-blocking fetch.
void RunOx(benchmark::State& state, std::vector<Cond> conds) {
    COxRecord& t = *TheData().table;
    long rows = 0, bodies = 0;
    COxrValueList values;
    for (auto _ : state) {
        t.ClearCond();
        for (const Cond& c : conds) t.AddCond(c.column, c.code, c.text);
        t.AddCondEnd();
        const int examined = OxrCntGetRecSubNB;
        rows = 0;
        for (int r; (r = t.GetRecNB(values)) >= 0;) rows += r;
        bodies = OxrCntGetRecSubNB - examined;
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bodies"] = static_cast<double>(bodies);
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

void RunSql(benchmark::State& state, const char* where) {
    sqlite3* db = TheData().sql;
    std::string q = std::string("SELECT a, b, s, t, n FROM t WHERE ") + where;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr);
    long rows = 0, sum = 0;
    for (auto _ : state) rows = StepRows(st, sum);
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(rows);
}

using namespace oxr;

void BM_Ox_StringEql(benchmark::State& s) { RunOx(s, {{"s", OpEql, "v500"}}); }
void BM_Sql_StringEql(benchmark::State& s) { RunSql(s, "s = 'v500'"); }
// a from half the rows up, over percent of the rows.
std::string From() { return std::to_string(Rows() / 2); }
std::string To(int percent) { return std::to_string(Rows() / 2 + Rows() / 100 * percent); }
std::string Between(const char* column, int percent) {
    return std::string(column) + " >= " + From() + " AND " + column + " < " + To(percent);
}

void RunOxRange(benchmark::State& s, const char* column, int percent) {
    std::string from = From(), to = To(percent);
    RunOx(s, {{column, OpGrtEql, from.c_str()}, {column, OpLes, to.c_str()}});
}

void BM_Ox_IntRange1(benchmark::State& s) { RunOxRange(s, "a", 1); }
void BM_Sql_IntRange1(benchmark::State& s) { RunSql(s, Between("a", 1).c_str()); }
void BM_Ox_IntRange10(benchmark::State& s) { RunOxRange(s, "a", 10); }
void BM_Sql_IntRange10(benchmark::State& s) { RunSql(s, Between("a", 10).c_str()); }
void BM_Ox_ScatteredRange1(benchmark::State& s) { RunOxRange(s, "b", 1); }
void BM_Sql_ScatteredRange1(benchmark::State& s) { RunSql(s, Between("b", 1).c_str()); }
void BM_Ox_ScatteredRange10(benchmark::State& s) { RunOxRange(s, "b", 10); }
void BM_Sql_ScatteredRange10(benchmark::State& s) { RunSql(s, Between("b", 10).c_str()); }

// Point look-ups: 1,000 keys spread over the table, one condition (a = key) and one fetch each.
constexpr int kLookups = 1000;
int LookupKey(int k) { return static_cast<int>((static_cast<long long>(k) * 7919 * 131) % Rows()); }

void BM_Ox_PointLookups(benchmark::State& state) {
    COxRecord& t = *TheData().table;
    COxrValueList values;
    long rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int k = 0; k < kLookups; ++k) {
            t.ClearCond();
            t.AddCond("a", OpEql, AnsiString(std::to_string(LookupKey(k))));
            t.AddCondEnd();
            for (int r; (r = t.GetRecNB(values)) >= 0;) rows += r;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Sql_PointLookups(benchmark::State& state) {
    sqlite3* db = TheData().sql;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT a, b, s, t, n FROM t WHERE a = ?", -1, &st, nullptr);
    long rows = 0, sum = 0;
    for (auto _ : state) {
        rows = 0;
        for (int k = 0; k < kLookups; ++k) {
            sqlite3_bind_int(st, 1, LookupKey(k));
            rows += StepRows(st, sum);
        }
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(rows);
}
void BM_Ox_LikePrefix(benchmark::State& s) { RunOx(s, {{"s", OpLike, "v12%"}}); }
void BM_Sql_LikePrefix(benchmark::State& s) { RunSql(s, "s LIKE 'v12%'"); }
void BM_Ox_AndTwoColumns(benchmark::State& s) { RunOx(s, {{"s", OpEql, "v007"}, {"t", OpEql, "w003"}}); }
void BM_Sql_AndTwoColumns(benchmark::State& s) { RunSql(s, "s = 'v007' AND t = 'w003'"); }

}  // namespace

BENCHMARK(BM_Ox_StringEql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_StringEql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_IntRange1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_IntRange1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_IntRange10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_IntRange10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_ScatteredRange1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_ScatteredRange1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_ScatteredRange10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_ScatteredRange10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_PointLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_PointLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_LikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_LikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_AndTwoColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_AndTwoColumns)->Unit(benchmark::kMillisecond);
