// Selecting a folder in the main window over a table of TALVENOR_BENCH_ROWS rows (default 1,000,000),
// beside SQLite stepping the same SELECT over the same rows and copying every column's text into memory
// (rows kept, as a result list keeps them). The main window runs its whole search road: the GUI thread's
// first phase, the listing worker, the ring of kept rows, the summary of every row, the sort and the
// grid's fill; at the row limit (500,000 by default) the user answers "Yes", so every row is fetched.
// Three folders: every row, and condition folders of 10% and 30% of the rows (an indexed int range; the
// SQLite table has an index on every column, as the table file has, and is analysed). Each run reports
// the time to the last row, the time to the first page the grid showed ("first_page") and the peak
// resident memory of the run ("peak_rss_MB", the process's high-water mark reset before it, beside
// "rss_before_MB", what was resident at the click). Both sides also report the processor time of the
// whole process during the run, every thread's user and system time ("cpu"), which depends less than
// the elapsed time on what else the machine runs. The sides alternate round by round (BenchRounds.h);
// the data directory is removed at the end.
#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchUtil.h"
#include "app/main/MainForm.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace {
using Clock = std::chrono::steady_clock;

// Row k: code k, name "name%07d", clerk one of seven, amount k % 1000.
void RowTexts(int k, TStringList& texts) {
    char name[16];
    std::snprintf(name, sizeof name, "name%07d", k);
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(name);
    texts[2] = AnsiString(std::string("clerk") + std::to_string(k % 7));
    texts[3] = AnsiString(std::to_string(k % 1000));
}

// The folders: every row, and amounts below 100 (10%) and 300 (30%).
struct Folder {
    const char* name;
    const char* cond;
    const char* where;
};
const Folder kFolders[] = {{"all", "", ""}, {"p10", "amount < 100", " WHERE amount < 100"},
                           {"p30", "amount < 300", " WHERE amount < 300"}};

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
    bench::WriteSqlite(file,
                       "CREATE TABLE t(code INTEGER, name TEXT, clerk TEXT, amount INTEGER);"
                       "CREATE INDEX t_code ON t(code); CREATE INDEX t_name ON t(name);"
                       "CREATE INDEX t_clerk ON t(clerk); CREATE INDEX t_amount ON t(amount);",
                       "INSERT INTO t VALUES(?,?,?,?)", bench::Rows(), [&](sqlite3_stmt* st, int k) {
                           RowTexts(k, texts);
                           sqlite3_bind_int(st, 1, k);
                           sqlite3_bind_text(st, 2, texts[1].c_str(), texts[1].Length(), SQLITE_TRANSIENT);
                           sqlite3_bind_text(st, 3, texts[2].c_str(), texts[2].Length(), SQLITE_TRANSIENT);
                           sqlite3_bind_int(st, 4, k % 1000);
                       });
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The folder tree: the table folder with its condition folders, as the program reads it at start-up.
void WriteTree(const std::string& dir) {
    CTopRuleFolder top;
    top.WriteFileName = AnsiString(dir + "/t.fld");
    auto* table = new CRuleFolderTbl(nullptr);
    table->Name = "all";
    table->TableName = "t";
    table->FileName = AnsiString(dir + "/t.oxr");
    top.AddChild(table);
    for (const Folder& f : kFolders) {
        if (!*f.cond) continue;
        auto* child = new CRuleFolder(nullptr);
        child->Name = f.name;
        child->Cond = f.cond;
        table->AddChild(child);
    }
    top.WriteToFile();
    CTopRuleFolder read;
    read.ReadFileName = read.WriteFileName = top.WriteFileName;
    read.ReadFromFile();
    read.Children.Get(0)->UpdateCapInfoList();
    read.WriteToFile();
}

struct Data {
    std::string dir = bench::TempName("searchroad", "dir");
    Data() {
        CreateDir(AnsiString(dir));
        WriteTable(dir + "/t.oxr");
        WriteSqlite(dir + "/t.db");
        WriteTree(dir);
    }
};
std::unique_ptr<Data> g_data;
Data& TheData() {
    if (!g_data) g_data = std::make_unique<Data>();
    return *g_data;
}

// A figure of the process's memory in MB from its status: "VmHWM:" the resident high-water mark,
// "VmRSS:" what is resident now.
double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024;
    return 0;
}
double PeakRssMb() { return StatusMb("VmHWM:"); }
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The processor time of every thread of the process so far, user and system, in milliseconds.
double ProcessCpuMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

// Every question is answered "Yes": the listing goes on past the row limit.
int AnswerYes(const AnsiString&, const AnsiString&, int) { return 6; }

TTreeNode* FindNode(TTreeNode* node, const char* text) {
    if (!node || node->Text() == AnsiString(text)) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (TTreeNode* found = FindNode(node->Item(i), text)) return found;
    return nullptr;
}

// What the last round of a side saw, reported beside its times.
struct Seen {
    double rows = 0, peak = 0, before = 0;
    bool failed = false;
};

// One round: clicks the folder in a started main window; the time until its search has been shown, the
// first page's time and the process's processor time of the run.
void Road(bench::Round& round, const Folder& folder, Seen& seen) {
    Data& data = TheData();
    SplashMinimumMs = 0;
    const AnsiString cwd = GetCurrentDir();
    SetMessageBoxHook(&AnswerYes);
    auto window = std::make_unique<TFormMain>(std::vector<AnsiString>{AnsiString(data.dir + "/t")},
                                              AnsiString(data.dir + "/talvenor"));
    window->show();
    for (int i = 0; i < 20 && window->TreeView1->Items()->Count() < 2; ++i) QApplication::processEvents();
    TTreeNode* table = window->TreeView1->Items()->GetFirstNode()->Item(0);
    table->Expand(false);
    QApplication::processEvents();
    if (TTreeNode* node = FindNode(table, folder.name)) {
        ResetPeakRss();
        seen.before = StatusMb("VmRSS:");
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        window->TreeView1->SetSelected(node);
        round.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        round.extra["cpu"] = ProcessCpuMs() - cpuStart;
        seen.peak = PeakRssMb();
        seen.rows = window->HitCount;
        if (window->FirstPageMs >= 0) round.extra["first_page"] = window->FirstPageMs;
        if (window->StringGridEx1->RowCount() < 2 || window->HitCount == 0) seen.failed = true;
    } else {
        seen.failed = true;
    }
    window.reset();
    QApplication::processEvents();
    SetMessageBoxHook(nullptr);
    SetCurrentDir(cwd);
}

// One round of SQLite: the same SELECT stepped to its last row, every column's text copied into rows kept in
// memory.
void Sqlite(bench::Round& round, sqlite3* db, const Folder& folder, Seen& seen) {
    const std::string sql = std::string("SELECT code, name, clerk, amount FROM t") + folder.where;
    const double cpuStart = ProcessCpuMs();
    const auto start = Clock::now();
    std::vector<std::vector<std::string>> kept;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        row.reserve(4);
        for (int c = 0; c < 4; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
        kept.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    round.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    round.extra["cpu"] = ProcessCpuMs() - cpuStart;
    seen.rows = static_cast<double>(kept.size());
}

// The folder's search road and SQLite's SELECT in alternating rounds.
void BM_Folder(benchmark::State& state, const Folder* folder) {
    TheData();
    sqlite3* db = nullptr;
    sqlite3_open((TheData().dir + "/t.db").c_str(), &db);
    Seen road, sqlite;
    bench::AlternateRounds(state, {{"road", [&](bench::Round& r) { Road(r, *folder, road); }},
                                   {"sqlite", [&](bench::Round& r) { Sqlite(r, db, *folder, sqlite); }}});
    sqlite3_close(db);
    if (road.failed) state.SkipWithError("the folder is missing or nothing was shown");
    state.counters["rows"] = road.rows;
    state.counters["sqlite_rows"] = sqlite.rows;
    state.counters["peak_rss_MB"] = road.peak;
    state.counters["rss_before_MB"] = road.before;  // resident before the click: the peak less this is the listing's
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    for (const Folder& f : kFolders)
        benchmark::RegisterBenchmark((std::string("Folder/") + f.name).c_str(), BM_Folder, &f)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data) std::filesystem::remove_all(g_data->dir);
    });
}
