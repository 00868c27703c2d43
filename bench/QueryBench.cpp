// Multi-table selects beside SQLite on the same rows with the same indexes: a join of 100,000 rows with a
// table of 10,000 (with and without the lookup cache), an OR of three branches, a value list of 100 values,
// a 1% range and a string equality on one table (rows read whole through CRecSelect, as display texts),
// Insert_bb of 100,000 rows, and an update and a delete by condition of 10,000 rows.
// Rows of m: TALVENOR_BENCH_ROWS (default 1,000,000): a = i, s = "v%03d" of i % 1000, k = i % 10000,
// g = i % 100, n = a note (not indexed); d: k = 0..9999, v = "d%05d" of k.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "query/select/TableInfo.h"
#include "rtl/StringList.h"

namespace {

// Fills record files and an SQLite database with rows from the same formulas, then times matching
// operations on both. TheData builds the stores on the first call, which each benchmark makes
// before its timed loop, so the fill is not measured. Selects go through RunQuery on the record
// files and RunSql on the SQLite connection. Tables m and d are shared by the whole run, and the
// updates rewrite notes in m; x and e are rebuilt for each insert or delete iteration.
int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    // Text that is not a number reads as 0. The value sizes the fill and also places the range and
    // update conditions, so it has to stay the same throughout the run.
    return n ? std::atoi(n) : 1000000;
}

// The process id keeps runs that overlap from sharing files.
std::string TempName(const std::string& stem) { return "/tmp/talvenor-query-" + std::to_string(getpid()) + "-" + stem; }

// sqlite3_exec runs the semicolon-separated statements in order and stops at the first error, so
// one call can drop, create and index a table.
void Sql(sqlite3* db, const std::string& text) { sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr); }

// A table file of string and int columns, filled by row(i, texts) for i below n.
template <class Row>
void MakeTable(const std::string& file, const std::vector<std::pair<const char*, int>>& columns, int n, Row row,
               const std::vector<std::string>& noIndex = {}) {
    // The old file goes first because the delete benchmark calls this again under the same name on
    // each iteration.
    COrvex::Unlink(file.c_str());
    COxRecord t;
    t.SetFileName(AnsiString(file));
    for (const auto& c : columns) t.AddColumn(c.first, c.second, 0);
    // The flag has to be set before WriteColInfoList, which is what writes the column list.
    for (const std::string& name : noIndex) t.GetColInfoList()->Get(t.GetColInfoList()->GetIndex(name))->Flags |= oxr::kFlagNoIndex;
    t.WriteColInfoList();
    // For two columns this becomes {-1, 0, 1}, one entry longer than texts, which holds only the
    // column values.
    std::vector<int> positions = {-1};
    for (size_t i = 0; i < columns.size(); ++i) positions.push_back(static_cast<int>(i));
    // One list serves all rows: the row callback assigns by index, so the slots must exist
    // beforehand and each call must overwrite every one of them.
    TStringList texts;
    for (size_t i = 0; i < columns.size(); ++i) texts.Add(AnsiString());
    t.UpdBgn();
    for (int i = 0; i < n; ++i) {
        row(i, texts);
        t.InsertSp_a(positions, texts, nullptr, 0);
    }
    t.UpdEnd();
}

// Each column is a function of i alone, so both stores get equal rows. For i = 12345 the texts are
// "12345", "v345", "2345", "45" and "note 2347" (12345 - 2 * 4999).
void MRow(int i, TStringList& t) {
    char s[8];
    std::snprintf(s, sizeof s, "v%03d", i % 1000);
    t[0] = AnsiString(std::to_string(i));
    t[1] = AnsiString(s);
    t[2] = AnsiString(std::to_string(i % 10000));
    t[3] = AnsiString(std::to_string(i % 100));
    t[4] = AnsiString("note " + std::to_string(i % 4999));
}

void DRow(int i, TStringList& t) {
    // Eight bytes hold 'd', five digits and the terminator; i stays below 10000 here, so 42 gives
    // "d00042".
    char v[8];
    std::snprintf(v, sizeof v, "d%05d", i);
    t[0] = AnsiString(std::to_string(i));
    t[1] = AnsiString(v);
}

// Both stores, filled once for the whole run; only their files are removed at exit.
struct Data {
    std::string m = TempName("m.oxr"), d = TempName("d.oxr"), e = TempName("e.oxr"), x = TempName("x.oxr");
    std::string db = TempName("q.db");
    CRecFileList files;
    sqlite3* sql = nullptr;

    Data() {
        MakeTable(m, {{"a", OxrTypeInt}, {"s", OxrTypeString}, {"k", OxrTypeInt}, {"g", OxrTypeInt}, {"n", OxrTypeString}},
                  Rows(), MRow, {"n"});
        MakeTable(d, {{"k", OxrTypeInt}, {"v", OxrTypeString}}, 10000, DRow);
        // The names given here are the prefixes used in the conditions and column lists. E and X
        // are registered now, though their tables are built later by the delete and insert
        // benchmarks.
        files.AddRecFile(AnsiString(m), AnsiString("M"));
        files.AddRecFile(AnsiString(d), AnsiString("D"));
        files.AddRecFile(AnsiString(e), AnsiString("E"));
        files.AddRecFile(AnsiString(x), AnsiString("X"));
        std::remove(db.c_str());
        sqlite3_open(db.c_str(), &sql);
        // The indexes exist before the rows, so SQLite maintains them during the inserts. The
        // closing BEGIN puts the whole fill into one transaction, ended by the COMMIT below.
        Sql(sql, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"
                 "CREATE TABLE m(a INTEGER, s TEXT, k INTEGER, g INTEGER, n TEXT);"
                 "CREATE TABLE d(k INTEGER, v TEXT);"
                 "CREATE INDEX m_a ON m(a); CREATE INDEX m_s ON m(s); CREATE INDEX m_k ON m(k); CREATE INDEX m_g ON m(g);"
                 "CREATE INDEX d_k ON d(k); BEGIN;");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO m VALUES(?,?,?,?,?)", -1, &st, nullptr);
        TStringList t;
        // Five slots for MRow; DRow then reuses the list and sets only the first two.
        for (int i = 0; i < 5; ++i) t.Add(AnsiString());
        for (int i = 0; i < Rows(); ++i) {
            MRow(i, t);
            sqlite3_bind_int(st, 1, i);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the next MRow
            // call replaces it.
            sqlite3_bind_text(st, 2, t[1].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, i % 10000);
            sqlite3_bind_int(st, 4, i % 100);
            sqlite3_bind_text(st, 5, t[4].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(sql, "INSERT INTO d VALUES(?,?)", -1, &st, nullptr);
        for (int i = 0; i < 10000; ++i) {
            DRow(i, t);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, t[1].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // ANALYZE comes after the rows are in, so the planner's statistics describe the full
        // tables.
        Sql(sql, "COMMIT; ANALYZE;");
    }
};

Data& TheData() {
    static Data* d = [] {
        auto* data = new Data;
        // atexit takes a plain function pointer, so the handler captures nothing and finds the
        // paths through TheData. That works at exit because the object is never deleted and the
        // static is only a pointer.
        std::atexit([] {
            for (const std::string* f : {&TheData().m, &TheData().d, &TheData().e, &TheData().x}) COrvex::Unlink(f->c_str());
            std::remove(TheData().db.c_str());
        });
        return data;
    }();
    return *d;
}

// Every result row of a query through CRecSelect (non-blocking fetch, display texts).
void RunQuery(benchmark::State& state, const char* cols, const char* cond) {
    CRecFileList& files = TheData().files;
    long rows = 0;
    TStringList row;
    for (auto _ : state) {
        rows = 0;
        // Select is inside the timed loop, so its cost counts in every iteration; RunSql prepares
        // its statement once, outside the loop.
        files.Select(cols, "", cond);
        // The result is the number of rows to add: 0 adds nothing and the loop asks again, and a
        // negative value ends it.
        for (int r; (r = files.FetchNB(&row)) >= 0;) rows += r;
    }
    state.counters["rows"] = static_cast<double>(rows);
    // The library multiplies the value by the iterations and divides by the time: 1000 rows over
    // 10 iterations in 0.5 s show as 20,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void RunSql(benchmark::State& state, const std::string& query) {
    sqlite3* db = TheData().sql;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr);
    long rows = 0, sum = 0;
    for (auto _ : state) {
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Asking for the byte length makes SQLite turn integers into text, so these rows also
            // end up as texts. The sum goes to DoNotOptimize to keep the reads in use.
            for (int c = 0; c < sqlite3_column_count(st); ++c) sum += sqlite3_column_bytes(st, c);
            ++rows;
        }
        // Reset rewinds the statement so that the next iteration runs the same query again.
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// Lists 'v000' to 'v099', a tenth of the values of s. The values carry quotes in both forms; the
// flag only decides whether the __list( ) wrapper is left off.
std::string ValueList(bool quotedForSql) {
    std::string text;
    char v[16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(v, sizeof v, "'v%03d'", i);
        text += (i ? ", " : "") + std::string(v);
    }
    return quotedForSql ? text : "__list(" + text + ")";
}

// Each k in m has exactly one partner in d, so with at least 100,000 rows in m the join returns
// 100,000 rows.
const char* kJoin = "M.a < 100000 AND M.k = D.k";
const char* kJoinSql = "SELECT m.a, d.v FROM m JOIN d ON m.k = d.k WHERE m.a < 100000";

void BM_Ox_JoinCached(benchmark::State& s) { RunQuery(s, "M.a, D.v", kJoin); }
void BM_Ox_JoinUncached(benchmark::State& s) {
    // CashMethod_CD is a global, so the old value is put back for the benchmarks that run
    // afterwards.
    const int keep = CashMethod_CD;
    CashMethod_CD = 0;
    RunQuery(s, "M.a, D.v", kJoin);
    CashMethod_CD = keep;
}
void BM_Sql_Join(benchmark::State& s) { RunSql(s, kJoinSql); }
// The branches never overlap, since v001 and v002 imply g = 1 and g = 2. With 1,000,000 rows they
// give 1000 + 1000 + 10,000 = 12,000 rows.
void BM_Ox_OrThree(benchmark::State& s) { RunQuery(s, "M.a, M.s", "M.s = 'v001' OR M.s = 'v002' OR M.g = 7"); }
void BM_Sql_OrThree(benchmark::State& s) { RunSql(s, "SELECT a, s FROM m WHERE s = 'v001' OR s = 'v002' OR g = 7"); }
void BM_Ox_ValueList100(benchmark::State& s) { RunQuery(s, "M.a, M.s", ("M.s = " + ValueList(false)).c_str()); }
void BM_Sql_ValueList100(benchmark::State& s) { RunSql(s, "SELECT a, s FROM m WHERE s IN (" + ValueList(true) + ")"); }
// Only the tail of a condition, to follow "M.a >= ": with 1,000,000 rows it is "500000 AND M.a <
// 510000". The SQLite twin swaps the single "M.a" inside it for "a".
std::string Range() { return std::to_string(Rows() / 2) + " AND M.a < " + std::to_string(Rows() / 2 + Rows() / 100); }
void BM_Ox_Range1(benchmark::State& s) { RunQuery(s, "M.a, M.s, M.k, M.g, M.n", ("M.a >= " + Range()).c_str()); }
void BM_Sql_Range1(benchmark::State& s) {
    std::string r = Range();
    r.replace(r.find("M.a"), 3, "a");
    RunSql(s, "SELECT a, s, k, g, n FROM m WHERE a >= " + r);
}
void BM_Ox_StringEql(benchmark::State& s) { RunQuery(s, "M.a, M.s, M.k, M.g, M.n", "M.s = 'v123'"); }
void BM_Sql_StringEql(benchmark::State& s) { RunSql(s, "SELECT a, s, k, g, n FROM m WHERE s = 'v123'"); }

// 100,000 rows into a fresh table of two columns per iteration.
void BM_Ox_InsertBb(benchmark::State& state) {
    Data& data = TheData();
    // The TList holds bare pointers, so owned must keep the row lists alive until the last
    // iteration is over.
    std::vector<std::unique_ptr<TStringList>> owned;
    TList rows;
    for (int i = 0; i < 100000; ++i) {
        owned.push_back(std::make_unique<TStringList>());
        owned.back()->Add(AnsiString(std::to_string(i)));
        owned.back()->Add(AnsiString("x" + std::to_string(i % 977)));
        rows.Add(owned.back().get());
    }
    TStringList cols, tables;
    cols.Add("X.i");
    cols.Add("X.t");
    tables.Add("X");
    for (auto _ : state) {
        state.PauseTiming();
        COrvex::Unlink(data.x.c_str());
        {
            COxRecord t;
            t.SetFileName(AnsiString(data.x));
            t.AddColumn("i", OxrTypeInt, 0);
            t.AddColumn("t", OxrTypeString, 0);
        }
        CTableInfoList infos;
        state.ResumeTiming();
        benchmark::DoNotOptimize(data.files.Insert_bb(&infos, &cols, &tables, &rows));
    }
}

void BM_Sql_Insert(benchmark::State& state) {
    sqlite3* db = TheData().sql;
    for (auto _ : state) {
        state.PauseTiming();
        Sql(db, "DROP TABLE IF EXISTS x; CREATE TABLE x(i INTEGER, t TEXT); CREATE INDEX x_i ON x(i); CREATE INDEX x_t ON x(t);");
        state.ResumeTiming();
        Sql(db, "BEGIN");
        sqlite3_stmt* st = nullptr;
        // The table is dropped and made again each time, so the statement is prepared anew, within
        // the timed part.
        sqlite3_prepare_v2(db, "INSERT INTO x VALUES(?,?)", -1, &st, nullptr);
        for (int i = 0; i < 100000; ++i) {
            const std::string t = "x" + std::to_string(i % 977);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, t.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        Sql(db, "COMMIT");
    }
}

// 10,000 rows of m get a new note.
void BM_Ox_Update10k(benchmark::State& state) {
    Data& data = TheData();
    TStringList values;
    values.Add(AnsiString());
    int n = 0;
    // With 1,000,000 rows this is 200000 up to but not including 210000. All 10,000 rows exist
    // only if m has at least 12,500. The update leaves a unchanged, so every iteration meets the
    // same rows.
    const std::string cond = "M.a >= " + std::to_string(Rows() / 5) + " AND M.a < " + std::to_string(Rows() / 5 + 10000);
    for (auto _ : state) {
        // The counter makes the new note differ from the one written by the iteration before.
        values[0] = AnsiString("updated " + std::to_string(++n));
        if (!data.files.Update("M.n", "M", &values, cond.c_str())) state.SkipWithError("update");
    }
}

void BM_Sql_Update10k(benchmark::State& state) {
    sqlite3* db = TheData().sql;
    int n = 0;
    const std::string where = " WHERE a >= " + std::to_string(Rows() / 5) + " AND a < " + std::to_string(Rows() / 5 + 10000);
    // Outside a BEGIN, each UPDATE is its own transaction, so the commit is timed too.
    for (auto _ : state) Sql(db, "UPDATE m SET n = 'updated " + std::to_string(++n) + "'" + where);
}

// 10,000 rows made afresh (not timed), then deleted by a condition.
void BM_Ox_Delete10k(benchmark::State& state) {
    Data& data = TheData();
    for (auto _ : state) {
        state.PauseTiming();
        // The delete empties the table, so it is filled again for each iteration. The values of a
        // start at 0, which is why the condition below must remove all 10,000.
        MakeTable(data.e, {{"a", OxrTypeInt}, {"s", OxrTypeString}}, 10000, [](int i, TStringList& t) {
            t[0] = AnsiString(std::to_string(i));
            t[1] = AnsiString("e" + std::to_string(i % 100));
        });
        state.ResumeTiming();
        if (data.files.Delete("E", "E.a >= 0") != 10000) state.SkipWithError("delete");
    }
}

void BM_Sql_Delete10k(benchmark::State& state) {
    sqlite3* db = TheData().sql;
    for (auto _ : state) {
        state.PauseTiming();
        // The text ends in BEGIN so that the 10,000 single inserts share one transaction instead
        // of committing one by one.
        Sql(db, "DROP TABLE IF EXISTS e; CREATE TABLE e(a INTEGER, s TEXT); CREATE INDEX e_a ON e(a); CREATE INDEX e_s ON e(s);"
                "BEGIN");
        for (int i = 0; i < 10000; ++i)
            Sql(db, "INSERT INTO e VALUES(" + std::to_string(i) + ", 'e" + std::to_string(i % 100) + "')");
        Sql(db, "COMMIT");
        state.ResumeTiming();
        Sql(db, "DELETE FROM e WHERE a >= 0");
    }
}

}  // namespace

// By default the library runs these in the order registered, so the selects read m before the
// updates change its notes.
BENCHMARK(BM_Ox_JoinCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_JoinUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_Join)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_OrThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_OrThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_ValueList100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_ValueList100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_Range1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_Range1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_StringEql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_StringEql)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_InsertBb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_Update10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_Update10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ox_Delete10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sql_Delete10k)->Unit(benchmark::kMillisecond);
