// Expanding an enumeration folder over a column with 10,000 distinct values in TALVENOR_BENCH_ROWS rows
// (default 1,000,000): the time from opening the node to its node list (values read, sorted, made into
// nodes with their conditions), beside SQLite's SELECT DISTINCT on the same indexed column.
//
// The folder reads the values through its data handle (CDbHandle over the table file), as a table folder's
// subtree does.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "recfile/engine/Orvex.h"
#include "query/handle/DbHandle.h"
#include "recfile/table/OxRecord.h"
#include "rtl/StringList.h"

namespace {

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

std::string TempName(const char* stem) { return "/tmp/talvenor-enum-" + std::to_string(getpid()) + "-" + stem; }

std::string Value(int i) {
    char s[16];
    std::snprintf(s, sizeof s, "v%05d", i % 10000);
    return s;
}

struct TableFolder : CRuleFolder {
    TableFolder() : CRuleFolder(nullptr) {}
    AnsiString GetTableName(int) const override { return "T"; }
};

// Both stores stay to the end of the process; only their files are removed then.
struct Data {
    Data() {
        COrvex::Unlink(oxr.c_str());
        table = std::make_unique<COxRecord>();
        table->SetFileName(AnsiString(oxr));
        table->AddColumn("s", OxrTypeString, 0);
        table->AddColumn("n", OxrTypeInt, 0);
        table->Open();
        std::vector<int> positions = {-1, 0, 1};
        TStringList texts;
        texts.Add(AnsiString());
        texts.Add(AnsiString());
        table->UpdBgn();
        for (int i = 0; i < Rows(); ++i) {
            texts[0] = AnsiString(Value(i));
            texts[1] = AnsiString(std::to_string(i));
            table->InsertSp_a(positions, texts, nullptr, 0);
        }
        table->UpdEnd();

        std::remove(db.c_str());
        sqlite3_open(db.c_str(), &sql);
        sqlite3_exec(sql, "CREATE TABLE t(s TEXT, n INTEGER); CREATE INDEX t_s ON t(s); BEGIN;", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO t VALUES (?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < Rows(); ++i) {
            const std::string s = Value(i);
            sqlite3_bind_text(insert, 1, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT;", nullptr, nullptr, nullptr);

        table.reset();  // the data handle opens the file itself
        tableFolder.DbHandle = std::make_unique<CDbHandle>();
        tableFolder.DbHandle->AddFile(AnsiString(oxr), "T");
        CRuleFolder* folder = tableFolder.CreateChild();
        folder->Type = CRuleFolder::TypeEnum;
        folder->EnumCol = "T.s";
        root.RuleFolder = &tableFolder;
        std::atexit([] {
            std::remove(Instance().oxr.c_str());
            std::remove(Instance().db.c_str());
        });
    }
    static Data& Instance() {
        static Data* data = new Data;
        return *data;
    }
    std::string oxr = TempName("t.oxr");
    std::string db = TempName("t.db");
    std::unique_ptr<COxRecord> table;
    sqlite3* sql = nullptr;
    TableFolder tableFolder;
    CDbFolder root{nullptr};
};

void BM_ExpandEnumeration(benchmark::State& state) {
    Data& d = Data::Instance();
    int nodes = 0;
    for (auto _ : state) {
        AbortExpand = 0;
        ExpandNotice = nullptr;
        d.root.UpdateChildren();
        nodes = d.root.Children.Count();
    }
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_ExpandEnumeration)->Unit(benchmark::kMillisecond);

void BM_SqliteSelectDistinct(benchmark::State& state) {
    Data& d = Data::Instance();
    int values = 0;
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(d.sql, "SELECT DISTINCT s FROM t", -1, &select, nullptr);
        values = 0;
        while (sqlite3_step(select) == SQLITE_ROW) ++values;
        sqlite3_finalize(select);
    }
    state.counters["values"] = values;
}
BENCHMARK(BM_SqliteSelectDistinct)->Unit(benchmark::kMillisecond);

}  // namespace
