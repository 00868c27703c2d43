// Index-driven conditions beside SQLite on the same rows with the same indexes: equality on a string
// column, an int range of 1% and of 10% of the rows, a LIKE prefix, and an AND of two selective columns.
// Each run reads every matching record whole (the table's non-blocking fetch: ids from the condition module,
// body, body check; SQLite: all columns of every row). Rows: TALVENOR_BENCH_ROWS (default 1,000,000):
// a = i, s = "v%03d" of i % 1000, t = "w%03d" of i % 101, n = a note; a, s and t indexed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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
    t.AddColumn("s", OxrTypeString, 0);
    t.AddColumn("t", OxrTypeString, 0);
    t.AddColumn("n", OxrTypeString, 0);
    t.GetColInfoList()->Get(4)->Flags |= oxr::kFlagNoIndex;
    t.WriteColInfoList();
    std::vector<int> positions = {-1, 0, 1, 2, 3};
    TStringList texts;
    for (int i = 0; i < 4; ++i) texts.Add(AnsiString());
    char s[8], tt[8], n[24];
    t.UpdBgn();
    for (int i = 0; i < Rows(); ++i) {
        RowTexts(i, s, tt, n);
        texts[0] = AnsiString(std::to_string(i));
        texts[1] = AnsiString(s);
        texts[2] = AnsiString(tt);
        texts[3] = AnsiString(n);
        t.InsertSp_a(positions, texts, nullptr, 0);
    }
    t.UpdEnd();

    std::remove(data.db.c_str());
    sqlite3_open(data.db.c_str(), &data.sql);
    sqlite3_exec(data.sql,
                 "PRAGMA case_sensitive_like = ON;"
                 "CREATE TABLE t(a INTEGER, s TEXT, t TEXT, n TEXT);"
                 "CREATE INDEX t_a ON t(a); CREATE INDEX t_s ON t(s); CREATE INDEX t_t ON t(t); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(data.sql, "INSERT INTO t VALUES(?,?,?,?)", -1, &st, nullptr);
    for (int i = 0; i < Rows(); ++i) {
        RowTexts(i, s, tt, n);
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_text(st, 2, s, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, tt, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, n, -1, SQLITE_TRANSIENT);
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

void RunSql(benchmark::State& state, const char* where) {
    sqlite3* db = TheData().sql;
    std::string q = std::string("SELECT a, s, t, n FROM t WHERE ") + where;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr);
    long rows = 0, sum = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int(st, 0) + sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2) +
                   sqlite3_column_bytes(st, 3);
            ++rows;
        }
        sqlite3_reset(st);
    }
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
std::string Between(int percent) { return "a >= " + From() + " AND a < " + To(percent); }

void RunOxRange(benchmark::State& s, int percent) {
    std::string from = From(), to = To(percent);
    RunOx(s, {{"a", OpGrtEql, from.c_str()}, {"a", OpLes, to.c_str()}});
}

void BM_Ox_IntRange1(benchmark::State& s) { RunOxRange(s, 1); }
void BM_Sql_IntRange1(benchmark::State& s) { RunSql(s, Between(1).c_str()); }
void BM_Ox_IntRange10(benchmark::State& s) { RunOxRange(s, 10); }
void BM_Sql_IntRange10(benchmark::State& s) { RunSql(s, Between(10).c_str()); }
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
BENCHMARK(BM_Ox_LikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_LikePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_AndTwoColumns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_AndTwoColumns)->Unit(benchmark::kMillisecond);
