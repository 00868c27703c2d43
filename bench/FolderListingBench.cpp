// Listing TALVENOR_BENCH_ROWS records (default 1,000,000; code, shop, year, amount) through a table folder's
// run-time node as the main window does once it handed the search to the listing worker: every row into
// the result list (a ring at the row limit of 500,000, as set by default), the record-id registry and a
// summary by two viewpoints (shop, year) with the count and the sum of the amount, the summary sorted at
// the end (time to the last row). Beside it SQLite's SELECT shop, year, COUNT(*), SUM(amount) ... GROUP BY
// shop, year over a database file of the same rows (analysed), stepped to its last group.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchCaps.h"
#include "BenchUtil.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/GetListUnit.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"
#include "views/ListViewRecids.h"

namespace {

using bench::Caption;

using bench::Rows;

const char* const kShops[] = {"東京本店", "大阪支店", "名古屋支店", "札幌営業所", "福岡支店", "横浜支店",
                              "京都営業所", "神戸支店", "仙台営業所", "広島支店", "shop-11", "shop-12"};
constexpr int kRowLimit = 500000;

// Row k: code k, shop k % 12, year 2015 + k % 10, amount (k * 7919) % 100000.
int Year(int k) { return 2015 + k % 10; }
int Amount(int k) { return static_cast<int>((static_cast<long long>(k) * 7919) % 100000); }

void RowTexts(int k, TStringList& texts) {
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(kShops[k % 12]);
    texts[2] = AnsiString(std::to_string(Year(k)));
    texts[3] = AnsiString(std::to_string(Amount(k)));
}

struct Data {
    std::string table = bench::TempName("folderlist", "T.oxr");
    std::string sqlite = bench::TempName("folderlist", "sqlite.db");
    Data() {
        COrvex::Unlink(table.c_str());
        COxRecord t;
        t.SetFileName(AnsiString(table));
        t.AddColumn("code", OxrTypeInt, 0);
        t.AddColumn("shop", OxrTypeString, 0);
        t.AddColumn("year", OxrTypeInt, 0);
        t.AddColumn("amount", OxrTypeInt, 0);
        bench::InsertRows(t, {-1, 0, 1, 2, 3}, 4, 0, Rows(), RowTexts);
        bench::WriteSqlite(sqlite, "CREATE TABLE t(code INTEGER, shop TEXT, year INTEGER, amount INTEGER);",
                           "INSERT INTO t VALUES(?,?,?,?)", Rows(), [](sqlite3_stmt* st, int k) {
                               sqlite3_bind_int(st, 1, k);
                               sqlite3_bind_text(st, 2, kShops[k % 12], -1, SQLITE_STATIC);
                               sqlite3_bind_int(st, 3, Year(k));
                               sqlite3_bind_int(st, 4, Amount(k));
                           });
    }
    void Remove() const {
        COrvex::Unlink(table.c_str());
        std::remove(sqlite.c_str());
    }
};

std::unique_ptr<Data> g_data;

const Data& TheData() {
    if (!g_data) g_data = std::make_unique<Data>();
    return *g_data;
}

void BM_FolderListingSummary(benchmark::State& state) {
    SilentPrintErr = true;
    CRuleFolderTbl folder(nullptr);
    folder.TableName = "T";
    folder.FileName = AnsiString(TheData().table);
    folder.InitTable();
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    folder.UpdateCapInfoList();
    CDbFolder node(nullptr);
    node.Name = "T";
    node.RuleFolder = &folder;
    CCapInfoList* columns = node.GetCapInfoList();

    CCapInfoList caps;
    Caption(caps, "shop", "店", 0)->Viewpoint = true;
    Caption(caps, "year", "年", 1)->Viewpoint = true;
    Caption(caps, "amount", "件数", 1)->SumType = 0;
    Caption(caps, "amount", "合計", 1)->SumType = 4;

    int listed = 0, groups = 0;
    for (auto _ : state) {
        CStringsList rows;
        CListViewRecids recids;  // the result view's registry of record ids
        recids.SetCaps(columns);
        CSummaryMod summary;
        summary.Reset(nullptr, &caps, columns);
        node.ListStart2("");
        TGetListDlg dialog;  // no window: the run serves the worker's calls until it ends
        auto* worker = new TGetListTh;
        worker->Folder = &node;
        worker->Rows = &rows;
        worker->Recids = &recids;
        worker->Summary = &summary;
        worker->RowLimit = kRowLimit;
        worker->MaxCount = -1;
        dialog.SetThread(worker);
        dialog.ShowModal();
        node.ListEnd();
        summary.Sort();
        summary.PostSort();
        listed = dialog.FinalCount;
        groups = summary.CurDst->Count();
    }
    state.counters["rows"] = listed;
    state.counters["groups"] = groups;
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(listed), benchmark::Counter::kIsIterationInvariantRate);
    SilentPrintErr = false;
}

void BM_SqliteGroupBy(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);  // as its users would set it up
    long long groups = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT shop, year, COUNT(*), SUM(amount) FROM t GROUP BY shop, year", -1, &st,
                           nullptr);
        groups = bench::StepAllRows(st);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["groups"] = static_cast<double>(groups);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(Rows()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_FolderListingSummary)->Unit(benchmark::kMillisecond)->UseRealTime();  // the rows are taken on the worker thread
BENCHMARK(BM_SqliteGroupBy)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data) g_data->Remove();
    });
}
