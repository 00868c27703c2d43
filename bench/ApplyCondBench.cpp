// Conditions evaluated on rows held in memory beside SQLite evaluating the same WHERE over a table in memory
// without indexes. Rows: TALVENOR_BENCH_ROWS (default 1,000,000) of a = i, b = "x%d"/"y%d" of i % 1000
// alternately, c = i % 1000 (a and c integer columns). Condition: a >= rows/2 AND b LIKE 'x%' AND c < 100.
// ApplyCond filters a fresh copy of the rows each run (only the call is timed: the evaluation and the freeing
// of the rows it removes); a second run keeps every row (the evaluation alone); SQLite steps through the
// matching rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/conditions/Parser.h"

namespace {

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

std::string B(int i) { return (i % 2 ? "y" : "x") + std::to_string(i % 1000); }

std::string Condition() {
    return "a >= " + std::to_string(Rows() / 2) + " AND b LIKE 'x%' AND c < 100";
}

// A table folder T with its node, the captions of the three columns and the rows.
struct Memory {
    Memory() {
        table.Name = "T";
        node.RuleFolder = &table;
        const char* names[] = {"T.a", "T.b", "T.c"};
        const int types[] = {CCapInfo::TypeInteger, CCapInfo::TypeText, CCapInfo::TypeInteger};
        for (int i = 0; i < 3; ++i) {
            auto* cap = new CCapInfo;
            cap->DbName = names[i];
            cap->Name = CCapInfo::ColumnName(names[i]);
            cap->Type = cap->SrcType = types[i];
            cap->CellIndex = i;
            caps.Add(cap);
        }
        for (int i = 0; i < Rows(); ++i) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(i)));
            row->Add(AnsiString(B(i)));
            row->Add(AnsiString(std::to_string(i % 1000)));
            rows.Add(row);
        }
    }
    struct Table : CRuleFolder {
        Table() : CRuleFolder(nullptr) {}
        AnsiString GetTableName(int) const override { return "T"; }
    } table;
    CDbFolder node{nullptr};
    CCapInfoList caps;
    CStringsList rows;
};

Memory& Data() {
    static Memory* data = new Memory;  // kept to the end of the process
    return *data;
}

// cond: the condition of the comparison, or one that keeps every row (no row is freed, so the run measures
// the evaluation alone).
void RunApplyCond(benchmark::State& state, const AnsiString& cond) {
    Memory& m = Data();
    int64_t kept = 0;
    for (auto _ : state) {
        CStringsList rows;
        rows.SetCapacity(m.rows.Count());
        for (int i = 0; i < m.rows.Count(); ++i) rows.Add(new TStringList(*m.rows.Get(i)));
        const auto start = std::chrono::steady_clock::now();
        DeleteCondTree(m.node.ApplyCond(cond, &m.caps, &rows, nullptr));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        kept = rows.Count();
        rows.ClearItems();
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * m.rows.Count());
}

void BM_ApplyCond(benchmark::State& state) { RunApplyCond(state, AnsiString(Condition())); }
BENCHMARK(BM_ApplyCond)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ApplyCondKeepingAll(benchmark::State& state) { RunApplyCond(state, "a >= 0 AND b LIKE '%' AND c < 1000"); }
BENCHMARK(BM_ApplyCondKeepingAll)->Unit(benchmark::kMillisecond)->UseManualTime();

sqlite3* Sqlite() {
    static sqlite3* db = [] {
        sqlite3* s = nullptr;
        sqlite3_open(":memory:", &s);
        sqlite3_exec(s, "PRAGMA case_sensitive_like = ON; CREATE TABLE t(a INTEGER, b TEXT, c INTEGER); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(s, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < Rows(); ++i) {
            const std::string b = B(i);
            sqlite3_bind_int(insert, 1, i);
            sqlite3_bind_text(insert, 2, b.c_str(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, i % 1000);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(s, "COMMIT;", nullptr, nullptr, nullptr);
        return s;
    }();
    return db;
}

void BM_SqliteWhere(benchmark::State& state) {
    sqlite3* db = Sqlite();
    const std::string sql = "SELECT a, b, c FROM t WHERE " + Condition();
    int64_t kept = 0;
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
        kept = 0;
        while (sqlite3_step(select) == SQLITE_ROW) ++kept;
        sqlite3_finalize(select);
    }
    state.counters["kept"] = static_cast<double>(kept);
    state.SetItemsProcessed(state.iterations() * Rows());
}
BENCHMARK(BM_SqliteWhere)->Unit(benchmark::kMillisecond);

}  // namespace
