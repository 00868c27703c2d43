// A folder that keeps the orders of customers with more than n orders ("__集計表__.件数 > n", the count
// shown in its summary grouped by customer), over TALVENOR_BENCH_ROWS orders (default 1,000,000; no,
// customer, amount) of Rows() / 10 customers whose orders lie scattered over the table: the full search
// (listing, private summary, the group counts copied into each record, the condition in memory) beside
// SQLite's "WHERE customer IN (SELECT customer ... GROUP BY customer HAVING COUNT(*) > n)" over a database
// file of the same rows, indexed by customer and analysed, stepped to its last row. Then a child folder
// comparing "__集計表__.合計" derived from the folder's shown rows (about a fifth of the orders) beside the
// fresh search of that child (the parent listed and summarised again). Rounds alternate the sides.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchRounds.h"
#include "BenchUtil.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "summary/search/DerivedSearch.h"
#include "summary/search/SumColSearch.h"
#include "views/ListViewRecids.h"

namespace {

using bench::Rows;

constexpr int kMinOrders = 13;   // the folder keeps customers with more than this many orders
constexpr int kBigTotal = 8000;  // its child keeps those whose orders sum to this or more

int Customers() { return Rows() / 10 > 0 ? Rows() / 10 : 1; }
// Row k's customer: a mixed hash of k (splitmix64), so that a customer's orders lie all over the table and
// their numbers vary as random draws do.
int Customer(int k) {
    unsigned long long z = static_cast<unsigned long long>(k) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<int>((z ^ (z >> 31)) % static_cast<unsigned long long>(Customers()));
}
int Amount(int k) { return static_cast<int>((static_cast<long long>(k) * 7919) % 1000); }
std::string CustomerText(int k) { return "c" + std::to_string(Customer(k)); }

void RowTexts(int k, TStringList& texts) {
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(CustomerText(k));
    texts[2] = AnsiString(std::to_string(Amount(k)));
}

struct Data {
    std::string table = bench::TempName("derived", "O.oxr");
    std::string sqlite = bench::TempName("derived", "sqlite.db");
    Data() {
        COrvex::Unlink(table.c_str());
        COxRecord t;
        t.SetFileName(AnsiString(table));
        t.AddColumn("no", OxrTypeInt, 0);
        t.AddColumn("customer", OxrTypeString, 0);
        t.AddColumn("amount", OxrTypeInt, 0);
        bench::InsertRows(t, {-1, 0, 1, 2}, 3, 0, Rows(), RowTexts);
        bench::WriteSqlite(sqlite,
                           "CREATE TABLE o(no INTEGER, customer TEXT, amount INTEGER);"
                           "CREATE INDEX o_customer ON o(customer);",
                           "INSERT INTO o VALUES(?,?,?)", Rows(), [](sqlite3_stmt* st, int k) {
                               sqlite3_bind_int(st, 1, k);
                               sqlite3_bind_text(st, 2, CustomerText(k).c_str(), -1, SQLITE_TRANSIENT);
                               sqlite3_bind_int(st, 3, Amount(k));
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

CCapInfo* SumCap(CCapInfoList* list, const char* dbName, const char* heading, int method, bool viewpoint) {
    auto* cap = new CCapInfo;
    cap->DbName = dbName;
    cap->Name = heading;
    cap->Viewpoint = viewpoint;
    cap->SumType = method;
    cap->Visible = true;
    cap->Type = cap->SrcType = viewpoint ? 0 : 1;
    list->Add(cap);
    return cap;
}

// The table folder O with its summary (customer; 件数, 合計), the folder Many (件数 > n, showing both
// summary columns) and its child Big (合計 >= total), with their run-time nodes.
struct Tree {
    CRuleFolderTbl table{nullptr};
    CDbFolder top{nullptr};
    CDbFolder* many = nullptr;
    CDbFolder* big = nullptr;
    Tree() {
        table.Name = table.TableName = "O";
        table.FileName = AnsiString(TheData().table);
        table.InitTable();
        table.CapInfoList = std::make_unique<CCapInfoList>();
        table.UpdateCapInfoList();
        table.SumCapInfoList = std::make_unique<CCapInfoList>();
        SumCap(table.SumCapInfoList.get(), "O.customer", "customer", 0, true);
        SumCap(table.SumCapInfoList.get(), "O.no", "件数", 0, false);
        SumCap(table.SumCapInfoList.get(), "O.amount", "合計", 4, false);
        CRuleFolder* manyDef = table.CreateChild();
        manyDef->Name = "Many";
        manyDef->Cond = AnsiString("__集計表__.件数 > ") + std::to_string(kMinOrders).c_str();
        manyDef->CapInfoList = std::make_unique<CCapInfoList>();
        manyDef->CapInfoList->Assign(table.CapInfoList.get());
        SumCap(manyDef->CapInfoList.get(), "__集計表__.件数", "件数", 0, false);
        SumCap(manyDef->CapInfoList.get(), "__集計表__.合計", "合計", 0, false);
        CRuleFolder* bigDef = manyDef->CreateChild();
        bigDef->Name = "Big";
        bigDef->Cond = AnsiString("__集計表__.合計 >= ") + std::to_string(kBigTotal).c_str();
        top.Name = "O";
        top.RuleFolder = &table;
        top.UpdateChildren();
        many = top.Children.Get(0);
        many->UpdateChildren();
        big = many->Children.Get(0);
    }
};

// The process as the main window sets it up: results keep their record ids, derived searches installed,
// and the searching dialog's worker waited for without a window.
struct Setup {
    Setup() {
        SilentPrintErr = true;
        CommandMode = true;
        InstallDerivedSearch();
        NewSearchRecids = [](CCapInfoList* caps) -> std::unique_ptr<CRecidRegistry> {
            auto recids = std::make_unique<CListViewRecids>();
            recids->SetCaps(caps);
            return recids;
        };
    }
    ~Setup() {
        NewSearchRecids = nullptr;
        CDbFolder::DerivedSearch = nullptr;
        CommandMode = false;
        SilentPrintErr = false;
    }
};

void BM_CountConditionBesideSqliteHaving(benchmark::State& state) {
    Setup setup;
    Tree tree;
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);  // as its users would set it up
    const std::string sql = "SELECT no, customer, amount FROM o WHERE customer IN (SELECT customer FROM o GROUP BY "
                            "customer HAVING COUNT(*) > " + std::to_string(kMinOrders) + ")";
    int ours = 0;
    long long theirs = 0;
    bench::AlternateRounds(state, {{"ox",
                                    [&] {
                                        CStringsList rows;
                                        GetRecs(tree.many, nullptr, &rows);
                                        ours = rows.Count();
                                    }},
                                   {"sqlite", [&] {
                                        sqlite3_stmt* st = nullptr;
                                        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
                                        theirs = bench::StepAllRows(st);
                                        sqlite3_finalize(st);
                                    }}});
    sqlite3_close(db);
    state.counters["rows"] = ours;
    state.counters["sqlite_rows"] = static_cast<double>(theirs);
}

void BM_ChildDerivedBesideFreshSearch(benchmark::State& state) {
    Setup setup;
    Tree tree;
    CCapInfoList* caps = tree.big->GetCapInfoList();
    CStringsList shown;
    UpSearch(tree.many, nullptr, nullptr, nullptr, caps, &shown);
    int derivedRows = 0, freshRows = 0, answer = 0;
    bench::AlternateRounds(state, {{"derived",
                                    [&] {
                                        CStringsList rows;
                                        answer = UpSearch(tree.big, tree.many, caps, &shown, caps, &rows);
                                        derivedRows = rows.Count();
                                    }},
                                   {"fresh", [&] {
                                        CStringsList rows;
                                        UpSearch(tree.big, nullptr, nullptr, nullptr, caps, &rows);
                                        freshRows = rows.Count();
                                    }}});
    state.counters["shown"] = shown.Count();
    state.counters["rows"] = derivedRows;
    state.counters["fresh_rows"] = freshRows;
    state.counters["answer"] = answer;
}

}  // namespace

BENCHMARK(BM_CountConditionBesideSqliteHaving)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ChildDerivedBesideFreshSearch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data) g_data->Remove();
    });
}
