// Inserting many mixed rows into a table with three indexed columns inside one update batch, by texts
// (InsertSp_a) beside SQLite inserting the same rows into a table with the same three indexes in one
// transaction, in alternating rounds with medians (BenchRounds.h), and by value lists (InsertX). Rows:
// TALVENOR_BENCH_ROWS (default 1,000,000). Then single inserts, each its own change, flushed to the disk
// (SyncMode_OX 1, the default) and not (0), beside SQLite in its default journal mode with one transaction
// per row (flushed, or synchronous=OFF), alternating, with the bytes each side writes per insert. Rows:
// TALVENOR_BENCH_SINGLE_ROWS (default 2,000). Last, the sample generator (MakeSampleTable) making a sales
// table of TALVENOR_BENCH_ROWS rows from its text file, beside the sqlite3 program's .import of the same
// file into a table with the same columns, each indexed as the sample's are, in alternating rounds.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"
#include "sample/SampleTables.h"

extern char** environ;

namespace {

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

int SingleRows() {
    const char* n = std::getenv("TALVENOR_BENCH_SINGLE_ROWS");
    return n ? std::atoi(n) : 2000;
}

// One row: code (int, indexed), count (unsigned), customer (string, indexed), price (real, indexed), note.
struct Row {
    int code;
    unsigned count;
    std::string customer;
    std::string price;
    std::string note;
};

const std::vector<Row>& TheRows() {
    static const std::vector<Row> rows = [] {
        std::mt19937 g(2024);
        std::vector<Row> r(static_cast<size_t>(Rows()));
        for (auto& row : r) {
            row.code = static_cast<int>(g() % 2000000) - 1000000;
            row.count = g() % 1000;
            row.customer = "customer" + std::to_string(g() % 50000);
            row.price = std::to_string(g() % 100000) + "." + std::to_string(g() % 100);
            row.note = "note " + std::to_string(g() % 1000);
        }
        return r;
    }();
    return rows;
}

std::string TempName(const char* stem) { return "/tmp/talvenor-bench-" + std::to_string(getpid()) + "-" + stem; }

// A new table: the five columns, only code, customer and price indexed, made as one change (inside a
// batch, as SQLite's side makes its table and indexes in a few statements).
std::unique_ptr<COxRecord> NewTable(const std::string& file) {
    COrvex::Unlink(file.c_str());
    auto t = std::make_unique<COxRecord>();
    t->SetFileName(AnsiString(file));
    t->UpdBgn();
    const struct {
        const char* name;
        int type;
        bool indexed;
    } columns[] = {{"code", OxrTypeInt, true},
                   {"count", OxrTypeUnsigned, false},
                   {"customer", OxrTypeString, true},
                   {"price", OxrTypeReal, true},
                   {"note", OxrTypeString, false}};
    for (const auto& c : columns) t->AddColumn(AnsiString(c.name), c.type, 0);
    for (int i = 0; i < 5; ++i)
        if (!columns[i].indexed) t->GetColInfoList()->Get(i + 1)->Flags |= oxr::kFlagNoIndex;
    t->WriteColInfoList();
    t->UpdEnd();
    return t;
}

void Finish(benchmark::State& state, const std::string& file, int failed, int rows = Rows()) {
    state.counters["rows"] = rows;
    state.counters["failed"] = failed;
    state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsRate);
    COrvex::Unlink(file.c_str());
}

// The texts of a row in the order of the positions {-1, 0, 1, 2, 3, 4}.
void RowTexts(const Row& r, TStringList& texts) {
    while (texts.Count() < 5) texts.Add(AnsiString());
    texts[0] = AnsiString(std::to_string(r.code));
    texts[1] = AnsiString(std::to_string(r.count));
    texts[2] = AnsiString(r.customer);
    texts[3] = AnsiString(r.price);
    texts[4] = AnsiString(r.note);
}

// The first n rows inserted by InsertSp_a into a new table, inside one batch or each a change of its own.
int InsertTexts(const std::string& file, int n, bool batch) {
    const auto& rows = TheRows();
    auto t = NewTable(file);
    const std::vector<int> positions = {-1, 0, 1, 2, 3, 4};
    TStringList texts;
    int failed = 0;
    if (batch) t->UpdBgn();
    for (int k = 0; k < n; ++k) {
        RowTexts(rows[static_cast<size_t>(k)], texts);
        if (!t->InsertSp_a(positions, texts, nullptr, 0)) ++failed;
    }
    if (batch && !t->UpdEnd()) failed = n;
    t->Close();
    return failed;
}

// A new SQLite file with the same table and indexes, and the insert statement.
sqlite3* NewSqliteTable(const std::string& file, sqlite3_stmt** insert) {
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE t(code INTEGER, count INTEGER, customer TEXT, price REAL, note TEXT);"
                 "CREATE INDEX t_code ON t(code); CREATE INDEX t_customer ON t(customer);"
                 "CREATE INDEX t_price ON t(price);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, insert, nullptr);
    return db;
}

bool SqliteInsert(sqlite3_stmt* st, const Row& r) {
    sqlite3_bind_int(st, 1, r.code);
    sqlite3_bind_int64(st, 2, r.count);
    sqlite3_bind_text(st, 3, r.customer.c_str(), static_cast<int>(r.customer.size()), SQLITE_STATIC);
    sqlite3_bind_double(st, 4, std::atof(r.price.c_str()));
    sqlite3_bind_text(st, 5, r.note.c_str(), static_cast<int>(r.note.size()), SQLITE_STATIC);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return ok;
}

// The first n rows into SQLite: in one transaction, or (with its defaults: a rollback journal deleted at
// each commit, full flushes) one transaction per row.
int SqliteRows(const std::string& file, int n, bool oneTransaction, bool flushed = true) {
    const auto& rows = TheRows();
    sqlite3_stmt* st = nullptr;
    sqlite3* db = NewSqliteTable(file, &st);
    if (!flushed) sqlite3_exec(db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
    if (oneTransaction) sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    int failed = 0;
    for (int k = 0; k < n; ++k)
        if (!SqliteInsert(st, rows[static_cast<size_t>(k)])) ++failed;
    sqlite3_finalize(st);
    if (oneTransaction) sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return failed;
}

// Bulk: InsertSp_a in one update batch beside SQLite in one transaction, in alternating rounds.
void BM_BulkAlternating(benchmark::State& state) {
    TheRows();
    const std::string ours = TempName("sp.oxr"), theirs = TempName("sqlite.db");
    int failed = 0;
    bench::AlternateRounds(state, {{"ox", [&] { failed += InsertTexts(ours, Rows(), true); }},
                                   {"sqlite", [&] { failed += SqliteRows(theirs, Rows(), true); }}});
    COrvex::Unlink(ours.c_str());
    std::remove(theirs.c_str());
    state.counters["rows"] = Rows();
    state.counters["failed"] = failed;
}

void BM_InsertX(benchmark::State& state) {
    const auto& rows = TheRows();
    std::string file = TempName("x.oxr");
    int failed = 0;
    for (auto _ : state) {
        auto t = NewTable(file);
        COxrValueList values;
        const int types[] = {OxrTypeUnsigned, OxrTypeInt, OxrTypeUnsigned, OxrTypeString, OxrTypeReal, OxrTypeString};
        for (int type : types) values.Add(new COxrValue(type));
        t->UpdBgn();
        for (const Row& r : rows) {
            values.Get(1)->FromDisp(std::to_string(r.code).c_str());
            values.Get(2)->FromDisp(std::to_string(r.count).c_str());
            values.Get(3)->FromDisp(r.customer.c_str());
            values.Get(4)->FromDisp(r.price.c_str());
            values.Get(5)->FromDisp(r.note.c_str());
            if (!t->InsertX(values)) ++failed;
        }
        t->UpdEnd();
        t->Close();
    }
    Finish(state, file, failed);
}

// Single inserts, each one change of its own, beside SQLite with one transaction per row in its default
// journal mode, in alternating rounds; state.range(0) is SyncMode_OX (SQLite keeps its full flushes, or
// with 0 runs with synchronous=OFF). Also the bytes each side hands to write calls per insert.
void BM_SingleAlternating(benchmark::State& state) {
    TheRows();
    const int n = std::min(SingleRows(), Rows());
    const std::string ours = TempName("single.oxr"), theirs = TempName("single.db");
    const int saved = SyncMode_OX;
    SyncMode_OX = static_cast<int>(state.range(0));
    int failed = 0;
    long long oxBytes = 0, sqlBytes = 0;
    auto measured = [](long long& bytes, const std::function<void()>& work) {
        const long long before = bench::BytesWrittenSoFar();
        work();
        bytes = bench::BytesWrittenSoFar() - before;
    };
    const bool flushed = SyncMode_OX != 0;
    bench::AlternateRounds(state, {{"ox", [&] { measured(oxBytes, [&] { failed += InsertTexts(ours, n, false); }); }},
                                   {"sqlite", [&] {
                                        measured(sqlBytes, [&] { failed += SqliteRows(theirs, n, false, flushed); });
                                    }}});
    SyncMode_OX = saved;
    COrvex::Unlink(ours.c_str());
    std::remove(theirs.c_str());
    state.counters["rows"] = n;
    state.counters["failed"] = failed;
    state.counters["ox_bytes/insert"] = static_cast<double>(oxBytes) / n;
    state.counters["sqlite_bytes/insert"] = static_cast<double>(sqlBytes) / n;
}

// The sales text file of the sample's shape (UTF-8): the table name, the typed columns, then n rows.
void WriteSalesText(const std::string& path, int n) {
    std::ofstream out(path);
    out << Cp932ToUtf8("売上\n伝票番号:int,売上日:string,得意先コード:keyword,商品コード:keyword,数量:int,金額:int,担当者:string\n");
    const std::string staff[] = {Cp932ToUtf8("佐藤 一郎"), Cp932ToUtf8("鈴木 花子"), Cp932ToUtf8("高橋 次郎"),
                                 Cp932ToUtf8("田中 美咲"), Cp932ToUtf8("伊藤 健")};
    char line[256];
    for (int r = 0; r < n; ++r) {
        std::snprintf(line, sizeof line, "%d,%04d/%02d/%02d,C%03d,P%02d,%d,%d,%s\n", 10001 + r, 2020 + r % 6,
                      r % 12 + 1, r % 28 + 1, r * 7 % 50 + 1, r % 8 + 1, r % 50 + 1, (r * 37 % 2000 + 1) * 100,
                      staff[r % 5].c_str());
        out << line;
    }
}

// Runs the sqlite3 program with the arguments and waits for it; true when it exited 0.
bool RunSqliteShell(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The sample generator making the sales table from its text file (every column indexed, as the sample's
// are) beside the sqlite3 program importing the same file (its first two lines skipped) into a new table of
// the same columns with an index on each, in alternating rounds; both write a new file each round.
void BM_SampleVsImport(benchmark::State& state) {
    const std::string dir = TempName("sample");
    std::filesystem::create_directories(dir);
    const std::string text = dir + "/sales.csv", db = dir + "/sales.db";
    WriteSalesText(text, Rows());
    const std::string schema = Cp932ToUtf8(
        "CREATE TABLE sales(伝票番号 INTEGER, 売上日 TEXT, 得意先コード TEXT, 商品コード TEXT, 数量 INTEGER, "
        "金額 INTEGER, 担当者 TEXT);"
        "CREATE INDEX s1 ON sales(伝票番号); CREATE INDEX s2 ON sales(売上日); CREATE INDEX s3 ON sales(得意先コード);"
        "CREATE INDEX s4 ON sales(商品コード); CREATE INDEX s5 ON sales(数量); CREATE INDEX s6 ON sales(金額);"
        "CREATE INDEX s7 ON sales(担当者);");
    int failed = 0;
    bench::AlternateRounds(state, {{"ox", [&] {
                                        if (!MakeSampleTable(Utf8ToCp932(text.c_str()), Utf8ToCp932(dir.c_str())))
                                            ++failed;
                                    }},
                                   {"sqlite", [&] {
                                        std::remove(db.c_str());
                                        if (!RunSqliteShell({"sqlite3", db, schema, ".import --csv --skip 2 " + text + " sales"}))
                                            ++failed;
                                    }}});
    std::filesystem::remove_all(dir);
    state.counters["rows"] = Rows();
    state.counters["failed"] = failed;
}

}  // namespace

BENCHMARK(BM_BulkAlternating)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertX)->Iterations(1)->Unit(benchmark::kMillisecond);
// The flushes of single changes wait on the disk: their rounds count in wall-clock time.
BENCHMARK(BM_SingleAlternating)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
// The generator and the other program's import are whole runs that write and flush their files.
BENCHMARK(BM_SampleVsImport)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
