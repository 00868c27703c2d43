// Inserting many mixed rows into a table with three indexed columns inside one update batch, by texts
// (InsertSp_a) beside SQLite inserting the same rows into a table with the same three indexes in one
// transaction, in alternating rounds with medians (BenchRounds.h), and by value lists (InsertX). Rows:
// TALVENOR_BENCH_ROWS (default 1,000,000). Then single inserts, each its own change, flushed to the disk
// (SyncMode_OX 1, the default) and not (0), beside SQLite in its default journal mode with one transaction
// per row (flushed, or synchronous=OFF), alternating, with the bytes each side writes per insert. Rows:
// TALVENOR_BENCH_SINGLE_ROWS (default 2,000).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/StringList.h"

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

// A new table: the five columns, only code, customer and price indexed.
std::unique_ptr<COxRecord> NewTable(const std::string& file) {
    COrvex::Unlink(file.c_str());
    auto t = std::make_unique<COxRecord>();
    t->SetFileName(AnsiString(file));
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

}  // namespace

BENCHMARK(BM_BulkAlternating)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertX)->Iterations(1)->Unit(benchmark::kMillisecond);
// The flushes of single changes wait on the disk: their rounds count in wall-clock time.
BENCHMARK(BM_SingleAlternating)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
