// Inserting many mixed rows into a table with three indexed columns inside one update batch, by texts
// (InsertSp_a) and by value lists (InsertX), beside SQLite inserting the same rows into a table with the same
// three indexes in one transaction. Rows: TALVENOR_BENCH_ROWS (default 1,000,000). Then single inserts, each
// its own change, flushed to the disk (SyncMode_OX 1, the default) and not (0), beside SQLite in its default
// journal mode with one transaction per row. Rows: TALVENOR_BENCH_SINGLE_ROWS (default 2,000).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

void Finish(benchmark::State& state, const std::string& file, int failed) {
    state.counters["rows"] = Rows();
    state.counters["failed"] = failed;
    state.counters["rows/s"] = benchmark::Counter(Rows(), benchmark::Counter::kIsRate);
    COrvex::Unlink(file.c_str());
}

void BM_InsertSp_a(benchmark::State& state) {
    const auto& rows = TheRows();
    std::string file = TempName("sp.oxr");
    int failed = 0;
    for (auto _ : state) {
        auto t = NewTable(file);
        std::vector<int> positions = {-1, 0, 1, 2, 3, 4};
        TStringList texts;
        for (int i = 0; i < 5; ++i) texts.Add(AnsiString());
        t->UpdBgn();
        for (const Row& r : rows) {
            texts[0] = AnsiString(std::to_string(r.code));
            texts[1] = AnsiString(std::to_string(r.count));
            texts[2] = AnsiString(r.customer);
            texts[3] = AnsiString(r.price);
            texts[4] = AnsiString(r.note);
            if (!t->InsertSp_a(positions, texts, nullptr, 0)) ++failed;
        }
        t->UpdEnd();
        t->Close();
    }
    Finish(state, file, failed);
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

void BM_SQLite(benchmark::State& state) {
    const auto& rows = TheRows();
    std::string file = TempName("sqlite.db");
    int failed = 0;
    for (auto _ : state) {
        std::remove(file.c_str());
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE t(code INTEGER, count INTEGER, customer TEXT, price REAL, note TEXT);"
                     "CREATE INDEX t_code ON t(code); CREATE INDEX t_customer ON t(customer);"
                     "CREATE INDEX t_price ON t(price); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st, nullptr);
        for (const Row& r : rows) {
            sqlite3_bind_int(st, 1, r.code);
            sqlite3_bind_int64(st, 2, r.count);
            sqlite3_bind_text(st, 3, r.customer.c_str(), static_cast<int>(r.customer.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 4, std::atof(r.price.c_str()));
            sqlite3_bind_text(st, 5, r.note.c_str(), static_cast<int>(r.note.size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) ++failed;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Finish(state, file, failed);
    std::remove(file.c_str());
}

// Single inserts, each one change of its own; state.range(0) is SyncMode_OX.
void BM_InsertSingle(benchmark::State& state) {
    const auto& rows = TheRows();
    const int n = std::min(SingleRows(), static_cast<int>(rows.size()));
    std::string file = TempName("single.oxr");
    const int saved = SyncMode_OX;
    SyncMode_OX = static_cast<int>(state.range(0));
    int failed = 0;
    for (auto _ : state) {
        auto t = NewTable(file);
        std::vector<int> positions = {-1, 0, 1, 2, 3, 4};
        TStringList texts;
        for (int i = 0; i < 5; ++i) texts.Add(AnsiString());
        for (int k = 0; k < n; ++k) {
            const Row& r = rows[static_cast<size_t>(k)];
            texts[0] = AnsiString(std::to_string(r.code));
            texts[1] = AnsiString(std::to_string(r.count));
            texts[2] = AnsiString(r.customer);
            texts[3] = AnsiString(r.price);
            texts[4] = AnsiString(r.note);
            if (!t->InsertSp_a(positions, texts, nullptr, 0)) ++failed;
        }
        t->Close();
    }
    SyncMode_OX = saved;
    state.counters["rows"] = n;
    state.counters["failed"] = failed;
    state.counters["rows/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    COrvex::Unlink(file.c_str());
}

// SQLite with its defaults (rollback journal deleted at each commit, full flushes), one row per transaction.
void BM_SQLiteSingle(benchmark::State& state) {
    const auto& rows = TheRows();
    const int n = std::min(SingleRows(), static_cast<int>(rows.size()));
    std::string file = TempName("single.db");
    int failed = 0;
    for (auto _ : state) {
        std::remove(file.c_str());
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE t(code INTEGER, count INTEGER, customer TEXT, price REAL, note TEXT);"
                     "CREATE INDEX t_code ON t(code); CREATE INDEX t_customer ON t(customer);"
                     "CREATE INDEX t_price ON t(price);",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?,?,?)", -1, &st, nullptr);
        for (int k = 0; k < n; ++k) {
            const Row& r = rows[static_cast<size_t>(k)];
            sqlite3_bind_int(st, 1, r.code);
            sqlite3_bind_int64(st, 2, r.count);
            sqlite3_bind_text(st, 3, r.customer.c_str(), static_cast<int>(r.customer.size()), SQLITE_STATIC);
            sqlite3_bind_double(st, 4, std::atof(r.price.c_str()));
            sqlite3_bind_text(st, 5, r.note.c_str(), static_cast<int>(r.note.size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) ++failed;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    state.counters["rows"] = n;
    state.counters["failed"] = failed;
    state.counters["rows/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}

}  // namespace

BENCHMARK(BM_InsertSp_a)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertX)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertSingle)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteSingle)->Iterations(1)->Unit(benchmark::kMillisecond);
