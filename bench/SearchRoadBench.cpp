// Selecting a folder in the main window over a table of 1,000,000 rows, beside SQLite's SELECT of the same
// rows. The main window runs its whole search road: the GUI thread's first phase, the listing worker, the
// ring of kept rows, the summary of every row, the sort and the grid's fill. Two figures:
//   FirstPage: the folder is clicked and the list stops at the row limit (500,000 by default); the user
//     answers "No" to going on and the grid shows its first page;
//   LastRow: the user answers "Yes": every row is fetched and summarised and the grid shows the last
//     500,000 of them.
// SQLite's figures are the first row and the last row of "SELECT * FROM t" over the same rows. Rows:
// TALVENOR_BENCH_ROWS (default 1,000,000).
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchUtil.h"
#include "app/main/MainForm.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
using Clock = std::chrono::steady_clock;

std::string Dir() { return bench::TempName("searchroad", "dir"); }

// Row k: code k, name "name%07d", clerk one of seven, amount k % 1000.
void RowTexts(int k, TStringList& texts) {
    char name[16];
    std::snprintf(name, sizeof name, "name%07d", k);
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(name);
    texts[2] = AnsiString(std::string("clerk") + std::to_string(k % 7));
    texts[3] = AnsiString(std::to_string(k % 1000));
}

void WriteTable(const std::string& file) {
    COrvex::Unlink(file.c_str());
    COxRecord t;
    t.SetFileName(AnsiString(file));
    t.AddColumn("code", OxrTypeInt, 0);
    t.AddColumn("name", OxrTypeString, 0);
    t.AddColumn("clerk", OxrTypeString, 0);
    t.AddColumn("amount", OxrTypeInt, 0);
    bench::InsertRows(t, {-1, 0, 1, 2, 3}, 4, 0, bench::Rows(), RowTexts);
}

void WriteSqlite(const std::string& file) {
    TStringList texts;
    for (int i = 0; i < 4; ++i) texts.Add(AnsiString());
    bench::WriteSqlite(file, "CREATE TABLE t(code INTEGER, name TEXT, clerk TEXT, amount INTEGER);",
                       "INSERT INTO t VALUES(?,?,?,?)", bench::Rows(), [&](sqlite3_stmt* st, int k) {
                           RowTexts(k, texts);
                           sqlite3_bind_int(st, 1, k);
                           sqlite3_bind_text(st, 2, texts[1].c_str(), texts[1].Length(), SQLITE_TRANSIENT);
                           sqlite3_bind_text(st, 3, texts[2].c_str(), texts[2].Length(), SQLITE_TRANSIENT);
                           sqlite3_bind_int(st, 4, k % 1000);
                       });
}

// The folder tree of one table folder over the table, as the program reads it at start-up.
void WriteTree(const std::string& dir) {
    CTopRuleFolder top;
    top.WriteFileName = AnsiString(dir + "/t.fld");
    auto* table = new CRuleFolderTbl(nullptr);
    table->Name = "rows";
    table->TableName = "t";
    table->FileName = AnsiString(dir + "/t.oxr");
    top.AddChild(table);
    top.WriteToFile();
    CTopRuleFolder read;
    read.ReadFileName = read.WriteFileName = top.WriteFileName;
    read.ReadFromFile();
    read.Children.Get(0)->UpdateCapInfoList();
    read.WriteToFile();
}

struct Data {
    std::string dir = Dir();
    Data() {
        CreateDir(AnsiString(dir));
        WriteTable(dir + "/t.oxr");
        WriteSqlite(dir + "/t.db");
        WriteTree(dir);
    }
    void Remove() const {
        for (const char* f : {"/t.oxr", "/t.db", "/t.fld", "/t.ini"}) std::remove((dir + f).c_str());
        std::remove(dir.c_str());
    }
};
Data& TheData() {
    static Data data;
    return data;
}

// The answer to the question at the row limit, and when the question came.
int g_answer = 7;
Clock::time_point g_asked;
int Answer(const AnsiString&, const AnsiString&, int) {
    g_asked = Clock::now();
    return g_answer;
}

// Clicks the table folder of a started main window and waits until its search has been shown.
void RunRoad(benchmark::State& state, int answer) {
    Data& data = TheData();
    SplashMinimumMs = 0;
    const AnsiString cwd = GetCurrentDir();
    SetMessageBoxHook(&Answer);
    g_answer = answer;
    double rows = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SetCurrentDir(cwd);
        auto window = std::make_unique<TFormMain>(std::vector<AnsiString>{AnsiString(data.dir + "/t")},
                                                  AnsiString(data.dir + "/talvenor"));
        window->show();
        for (int i = 0; i < 20 && window->TreeView1->Items()->Count() < 2; ++i) QApplication::processEvents();
        TTreeNode* node = window->TreeView1->Items()->GetFirstNode()->Item(0);
        state.ResumeTiming();
        const auto start = Clock::now();
        window->TreeView1->SetSelected(node);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        rows = window->HitCount;
        if (window->StringGridEx1->RowCount() < 2 || window->HitCount == 0) state.SkipWithError("nothing was shown");
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    SetMessageBoxHook(nullptr);
    SetCurrentDir(cwd);
}

void BM_FirstPage(benchmark::State& state) { RunRoad(state, 7); }
void BM_LastRow(benchmark::State& state) { RunRoad(state, 6); }

// SQLite: the first row and every row of the same SELECT.
void RunSqlite(benchmark::State& state, bool firstOnly) {
    sqlite3* db = nullptr;
    sqlite3_open((TheData().dir + "/t.db").c_str(), &db);
    long long rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT code, name, clerk, amount FROM t", -1, &st, nullptr);
        if (firstOnly) {
            rows = sqlite3_step(st) == SQLITE_ROW ? 1 : 0;
            for (int c = 0; c < 4; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        } else {
            rows = bench::StepAllRows(st);
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_close(db);
}
void BM_SqliteFirstRow(benchmark::State& state) { RunSqlite(state, true); }
void BM_SqliteLastRow(benchmark::State& state) { RunSqlite(state, false); }

BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LastRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteFirstRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv, [] { TheData().Remove(); });
}
