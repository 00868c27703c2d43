// Listing through the database handle beside SQLite: 100,000 of 1,000,000 rows selected by an index range
// and read as cell texts, with the user model's fetch filter on (a logged-in user who is not root, so each
// row is judged by its owner column) and off (nobody logged in, unprotected table), against SQLite's
// SELECT of the same range. Rows: TALVENOR_BENCH_ROWS (default 1,000,000); a tenth of them are listed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "query/handle/DbHandle.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/StringList.h"
#include "users/QvUser.h"

namespace {

using bench::Report;
using bench::Rows;

std::string TempName(const std::string& stem) { return bench::TempName("dbhandle", stem); }

// Row k: code k (int, indexed), name "name%07d", owner user 1 + k % 3 (int), group 1.
void RowTexts(int k, TStringList& texts) {
    char name[16];
    std::snprintf(name, sizeof name, "name%07d", k);
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(name);
    texts[2] = AnsiString(std::to_string(1 + k % 3));
    texts[3] = AnsiString("1");
}

// A table of Rows() rows; protected: owner 1 of group 1 in user database DB1, only owners may read.
void WriteTable(const std::string& file, bool protectedTable) {
    COrvex::Unlink(file.c_str());
    COxRecord t;
    t.SetFileName(AnsiString(file));
    t.AddColumn("code", OxrTypeInt, 0);
    t.AddColumn("name", OxrTypeString, 0);
    t.AddColumn("__PU_OWNER_ID__", OxrTypeInt, 0);
    t.AddColumn("__PU_GROUP_ID__", OxrTypeInt, 0);
    if (protectedTable) {
        t.SetUserId("1", "1");
        t.SetAcTableId("DB1");
        t.SetAccMode("ff:0:0");
    }
    bench::InsertRows(t, {-1, 0, 1, 2, 3}, 4, 0, Rows(), RowTexts);
}

void WriteSqlite(const std::string& file) {
    TStringList texts;
    for (int i = 0; i < 4; ++i) texts.Add(AnsiString());
    bench::WriteSqlite(file,
                       "CREATE TABLE t(code INTEGER, name TEXT, owner INTEGER, grp INTEGER);"
                       "CREATE INDEX t_code ON t(code);",
                       "INSERT INTO t VALUES(?,?,?,?)", Rows(), [&](sqlite3_stmt* st, int k) {
                           RowTexts(k, texts);
                           sqlite3_bind_int(st, 1, k);
                           sqlite3_bind_text(st, 2, texts[1].c_str(), texts[1].Length(), SQLITE_TRANSIENT);
                           sqlite3_bind_int(st, 3, 1 + k % 3);
                           sqlite3_bind_int(st, 4, 1);
                       });
}

// The files of the run, written on first use and removed by main once every benchmark has run.
struct Data {
    std::string open = TempName("open.oxr");
    std::string guarded = TempName("guarded.oxr");
    std::string sqlite = TempName("sqlite.db");
    Data() {
        WriteTable(open, false);
        WriteTable(guarded, true);
        WriteSqlite(sqlite);
    }
    void Remove() const {
        COrvex::Unlink(open.c_str());
        COrvex::Unlink(guarded.c_str());
        std::remove(sqlite.c_str());
    }
};

std::unique_ptr<Data> g_data;

const Data& TheData() {
    if (!g_data) g_data = std::make_unique<Data>();
    return *g_data;
}

// The logged-in user of the filtered runs: user 1 of user database DB1, owner of a third of the rows.
class BenchUser : public CQvUser {
public:
    void LogIn() {
        Valid = true;
        UserId = "1";
        GroupId = "1";
        AcTableId = "DB1";
    }
};

AnsiString RangeCondition() { return AnsiString("T.code >= 0 AND T.code < " + std::to_string(Rows() / 10)); }

// Lists the range through ListNextNB; the rows delivered.
long long ListRange(CDbHandle& handle) {
    handle.ListStart(RangeCondition(), "T.code,T.name,T.__PU_OWNER_ID__");
    TStringList row;
    long long rows = 0;
    for (int r; (r = handle.ListNextNB(&row)) >= 0;) rows += r;
    return rows;
}

void BM_HandleListFilterOff(benchmark::State& state) {
    CDbHandle handle;
    handle.AddFile(AnsiString(TheData().open), "T");
    long long rows = 0;
    for (auto _ : state) rows = ListRange(handle);
    Report(state, rows, "rows");
}

// Every row of the range is judged; the owner's third of them is delivered.
void BM_HandleListFilterOn(benchmark::State& state) {
    BenchUser user;
    user.LogIn();
    SetDbUserModel(&user);
    CDbHandle handle;
    handle.AddFile(AnsiString(TheData().guarded), "T");
    long long rows = 0;
    for (auto _ : state) rows = ListRange(handle);
    SetDbUserModel(nullptr);
    Report(state, rows, "rows");
    state.counters["judged/s"] =
        benchmark::Counter(static_cast<double>(Rows() / 10) * state.iterations(), benchmark::Counter::kIsRate);
}

void SqliteRange(benchmark::State& state, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    long long rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_bind_int(st, 1, Rows() / 10);
        rows = bench::StepAllRows(st);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    Report(state, rows, "rows");
}

void BM_SqliteRange(benchmark::State& state) {
    SqliteRange(state, "SELECT code, name, owner FROM t WHERE code >= 0 AND code < ?");
}

// The owner test written into SQLite's query, as the nearest thing to the fetch filter.
void BM_SqliteRangeOwner(benchmark::State& state) {
    SqliteRange(state, "SELECT code, name, owner FROM t WHERE code >= 0 AND code < ? AND owner = 1");
}

}  // namespace

BENCHMARK(BM_HandleListFilterOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleListFilterOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteRangeOwner)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data) g_data->Remove();
    });
}
