// Listing a folder of a table of TALVENOR_BENCH_ROWS rows (default 1,000,000) by the roads the program has,
// beside SQLite stepping the same SELECT over the same rows and copying every row's texts into memory
// (rows kept, as a result list keeps them):
// - "command": the road of batch commands, processes, printing and exports: the folder's run-time node, the
//   record-id registry given the folder's captions, ListStart for the node, then every row by ListNextNB
//   through the registry into the result list, as the main window's fetch does in command mode;
// - "window": selecting the folder in the main window, its whole search road: the GUI thread's first
//   phase, the listing worker, the ring of kept rows, the summary of every row, the sort and the grid's
//   fill; at the row limit (500,000 by default) the user answers "Yes", so every row is fetched.
// Four folders: every row, amounts below 100 (10%) and 300 (30%) (an indexed int range) and one clerk of
// seven (14%, an equality on an indexed text column). SQLite's table has indexes on amount and clerk and is
// analysed. Each side reports the time to the last row, the time to its first row ("first_row", for the
// window the first page the grid showed), the processor time of the whole process during the run, every
// thread's user and system time ("cpu", which depends less than the elapsed time on what else the machine
// runs). The command road's rows are checked equal to SQLite's (count and an order-blind sum of each row's
// texts). The sides alternate round by round (BenchRounds.h). Memory ("peak_MB": what the listing added to
// the resident high-water mark, the mark reset before it) is taken for the command road and for SQLite
// each in a fresh process of its own (this program started again for one listing), so that neither side's
// freed or kept memory hides the other's; the window's is what its rounds added in this process. The
// data directory is removed at the end, unless TALVENOR_BENCH_DATA names one to keep (and reuse);
// TALVENOR_BENCH_WINDOW=0 leaves the window's road out.
#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchRounds.h"
#include "BenchUtil.h"
#include "app/main/MainForm.h"
#include "app/search/ListFetch.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ChildProcess.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "rtl/Tick.h"
#include "vcl/controls/TreeView.h"
#include "views/ListViewRecids.h"
#include "views/StringGridEx.h"

namespace {
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

const char* const kClerks[] = {"伊藤 誠", "佐藤 花子", "鈴木 一郎", "高橋 健", "田中 美咲", "渡辺 翔", "山本 陽子"};

// Row k: code k, name "name%07d", clerk k % 7 of seven, amount k % 1000.
void RowTexts(int k, TStringList& texts) {
    char name[16];
    std::snprintf(name, sizeof name, "name%07d", k);
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(name);
    texts[2] = AnsiString(kClerks[k % 7]);
    texts[3] = AnsiString(std::to_string(k % 1000));
}

// The folders: every row, amounts below 100 (10%) and 300 (30%), and the first clerk (14%).
struct Folder {
    const char* name;
    const char* cond;
    const char* where;
};
const Folder kFolders[] = {{"all", "", ""},
                           {"p10", "amount < 100", " WHERE amount < 100"},
                           {"p30", "amount < 300", " WHERE amount < 300"},
                           {"clerk", "clerk = '伊藤 誠'", " WHERE clerk = '伊藤 誠'"}};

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

// The data: the table file, the SQLite database and the folder tree in a scratch directory removed at the
// end. TALVENOR_BENCH_DATA names a directory kept instead: the data is made there unless it holds it
// already (made with the same TALVENOR_BENCH_ROWS), which spares repeated runs the making.
struct Data {
    std::string dir = bench::TempName("searchroad", "dir");
    bool own = true;  // made here, removed at the end
    Data() {
        if (const char* kept = std::getenv("TALVENOR_BENCH_DATA")) {
            dir = kept;
            own = false;
            if (std::filesystem::exists(dir + "/t.fld")) return;
        }
        CreateDir(AnsiString(dir));
        WriteTable(dir + "/t.oxr");
        WriteSqlite(dir + "/t.db");
        WriteTree(dir);
    }
    // The data another process made in existing.
    explicit Data(std::string existing) : dir(std::move(existing)), own(false) {}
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
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The processor time of every thread of the process so far, user and system, in milliseconds.
double ProcessCpuMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(use.ru_utime) + ms(use.ru_stime);
}

// A run's measure: the memory it added at its peak, from the reset of the mark, what it added to the
// process's private memory and to the mapped files resident (read while the run still holds its rows),
// and its processor time.
struct Measure {
    double before = StatusMb("VmRSS:");
    double anonBefore = StatusMb("RssAnon:");
    double fileBefore = StatusMb("RssFile:");
    double cpuStart = (ResetPeakRss(), ProcessCpuMs());
    double PeakAdded() const { return StatusMb("VmHWM:") - before; }
    double AnonAdded() const { return StatusMb("RssAnon:") - anonBefore; }
    double FileAdded() const { return StatusMb("RssFile:") - fileBefore; }
    double Cpu() const { return ProcessCpuMs() - cpuStart; }
};

// An order-blind digest of rows: their count and the sum of a hash of each row's texts, the record id, code,
// name, clerk and amount in that order.
struct Digest {
    long long rows = 0;
    uint64_t sum = 0;
    void Add(const std::string_view* cells) {
        uint64_t h = 1469598103934665603ull;
        for (int c = 0; c < 5; ++c) {
            for (char ch : cells[c]) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
            h = (h ^ 0xFFu) * 1099511628211ull;
        }
        sum += h;
        ++rows;
    }
};

// What the last round of a side saw, reported beside its times.
struct Seen {
    double rows = 0, peak = 0, anon = 0, file = 0;
    Digest digest;
    bool failed = false;
};

// Every question is answered "Yes": the listing goes on past the row limit.
int AnswerYes(const AnsiString&, const AnsiString&, int) { return 6; }

TTreeNode* FindNode(TTreeNode* node, const char* text) {
    if (!node || node->Text() == AnsiString(text)) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (TTreeNode* found = FindNode(node->Item(i), text)) return found;
    return nullptr;
}

// One round of the window: clicks the folder in a started main window; the time until its search has been
// shown, the first page's time and the process's processor time of the run.
void Window(bench::Round& round, const Folder& folder, Seen& seen) {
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
        const Measure measure;
        const auto start = Clock::now();
        window->TreeView1->SetSelected(node);
        round.ms = MsSince(start);
        round.extra["cpu"] = measure.Cpu();
        seen.peak = measure.PeakAdded();
        seen.rows = window->HitCount;
        if (window->FirstPageMs >= 0) round.extra["first_row"] = window->FirstPageMs;
        if (window->StringGridEx1->RowCount() < 2 || window->HitCount == 0) seen.failed = true;
    } else {
        seen.failed = true;
    }
    window.reset();
    QApplication::processEvents();
    SetMessageBoxHook(nullptr);
    SetCurrentDir(cwd);
}

// The folder tree as the program holds it, with the run-time nodes of the table folder and of its
// condition folders, for the command road.
struct Tree {
    CTopRuleFolder top;
    std::unique_ptr<CDbFolder> table;
    Tree() {
        top.ReadFileName = top.WriteFileName = AnsiString(TheData().dir + "/t.fld");
        top.ReadFromFile();
        CRuleFolder* def = top.Children.Get(0);
        table = std::make_unique<CDbFolder>(nullptr);
        table->Name = def->Name;
        table->RuleFolder = def;
        for (int i = 0; i < def->Children.Count(); ++i) {
            auto* child = new CDbFolder(table.get());
            child->Name = def->Children.Get(i)->Name;
            child->Cond = def->Children.Get(i)->Cond;
            child->RuleFolder = def->Children.Get(i);
            table->Children.Add(child);
        }
    }
    CDbFolder* Node(const Folder& folder) {
        for (int i = 0; i < table->Children.Count(); ++i)
            if (table->Children.Get(i)->Name == AnsiString(folder.name)) return table->Children.Get(i);
        return table.get();
    }
};

// Page faults this process took so far (minor and major).
long FaultsSoFar() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt + ru.ru_majflt;
}

// The node's rows, by whichever call the fetch makes of it, noting when the first one came and how many
// page faults it took to come.
class TimedSource : public CListSource {
public:
    explicit TimedSource(CDbFolder* node) : node_(node) {}
    int ListNextNB(TStringList* row) override { return Noted(node_->ListNextNB(row)); }
    int ListNextPackedNB(TStringList*& row) override { return Noted(node_->ListNextPackedNB(row)); }
    void ListTerminate() override { node_->ListTerminate(); }
    double FirstMs() const { return first_; }
    double FirstFaults() const { return static_cast<double>(firstFaults_); }

private:
    int Noted(int got) {
        if (got == 1 && first_ < 0) {
            first_ = MsSince(start_);
            firstFaults_ = FaultsSoFar() - faults_;
        }
        return got;
    }
    CDbFolder* node_;
    Clock::time_point start_ = Clock::now();
    long faults_ = FaultsSoFar();
    double first_ = -1;
    long firstFaults_ = -1;
};

// The positions of the record id, code, name, clerk and amount among the captions; -1 for one missing.
std::vector<int> DigestColumns(CCapInfoList* caps) {
    std::vector<int> at;
    for (const char* column : {"__REC__ID__", "code", "name", "clerk", "amount"})
        at.push_back(caps ? caps->GetByColName(column) : -1);
    return at;
}

// One round of the command road over the folder's node.
void Command(bench::Round& round, Tree& tree, const Folder& folder, Seen& seen) {
    CDbFolder* node = tree.Node(folder);
    CCapInfoList* caps = node->GetCapInfoList();
    const bool wasCommandMode = CommandMode;
    CommandMode = true;
    {
        const Measure measure;
        const auto start = Clock::now();
        CStringsList rows;
        CListViewRecids recids;
        recids.SetCaps(caps);
        node->SetListViewRecids(&recids);
        CDbFolderList listed;
        listed.Add(node);
        TimedSource source(node);
        const auto listStart = Clock::now();
        node->ListStart(&listed);
        const double listStartMs = MsSince(listStart);
        listed.Clear();  // the node stays its parent's
        CListFetch fetch;
        fetch.Rows = &rows;
        fetch.Recids = &recids;
        fetch.CommandMode = true;
        const bool complete = fetch.FetchFirst(&source, TickCount32());
        node->ListEnd();
        round.ms = MsSince(start);
        round.extra["cpu"] = measure.Cpu();
        round.extra["first_row"] = source.FirstMs();
        // What the first row is made of: ListStart (the table's open, the condition, the index's descent)
        // and the page faults up to the first row.
        round.extra["list_start"] = listStartMs;
        round.extra["first_row_faults"] = source.FirstFaults();
        seen.peak = measure.PeakAdded();
        seen.anon = measure.AnonAdded();
        seen.file = measure.FileAdded();
        seen.rows = rows.Count();
        seen.failed = !complete || rows.Count() == 0;
        node->SetListViewRecids(nullptr);
        // The rows are checked after the time is taken.
        const std::vector<int> at = DigestColumns(caps);
        seen.digest = Digest();
        for (int r = 0; r < rows.Count(); ++r) {
            const TStringList* row = rows.Get(r);
            std::string_view cells[5];
            for (int c = 0; c < 5; ++c) cells[c] = at[c] >= 0 && at[c] < row->Count() ? row->Cell(at[c]) : std::string_view();
            seen.digest.Add(cells);
        }
    }
    CommandMode = wasCommandMode;
}

// One round of SQLite: the same SELECT stepped to its last row, every column's text copied into rows kept in
// memory.
void Sqlite(bench::Round& round, sqlite3* db, const Folder& folder, Seen& seen) {
    const std::string sql = std::string("SELECT rowid, code, name, clerk, amount FROM t") + folder.where;
    const Measure measure;
    const auto start = Clock::now();
    std::vector<std::vector<std::string>> kept;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (kept.empty()) round.extra["first_row"] = MsSince(start);
        std::vector<std::string> row;
        row.reserve(5);
        for (int c = 0; c < 5; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
        kept.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    round.ms = MsSince(start);
    round.extra["cpu"] = measure.Cpu();
    seen.peak = measure.PeakAdded();
    seen.anon = measure.AnonAdded();
    seen.file = measure.FileAdded();
    seen.rows = static_cast<double>(kept.size());
    seen.digest = Digest();
    for (const auto& row : kept) {
        const std::string_view cells[5] = {row[0], row[1], row[2], row[3], row[4]};
        seen.digest.Add(cells);
    }
}

// ---- Memory, each side in a process of its own: the side's first listing of the folder in a fresh
// process, so that neither memory the other side freed nor blocks kept from earlier rounds hide what
// the listing takes. The process is this program started again with the arguments below.
constexpr const char* kMemoryChild = "--memory-child";

// In the started process: one listing of the folder by the side ("command" or "sqlite") over the data in
// dir; prints its time and first row (a fresh process's first listing), and writes the peak added, the
// private memory and the mapped files added (MB) and the rows to out.
int MemoryChild(const std::string& side, const std::string& name, const std::string& dir, const std::string& out) {
    g_data = std::make_unique<Data>(dir);
    const Folder* folder = nullptr;
    for (const Folder& f : kFolders)
        if (name == f.name) folder = &f;
    if (!folder) return 2;
    Seen seen;
    bench::Round round;
    if (side == "command") {
        Tree tree;
        Command(round, tree, *folder, seen);
    } else {
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/t.db").c_str(), &db);
        Sqlite(round, db, *folder, seen);
        sqlite3_close(db);
    }
    std::printf("%s %s: %.1f ms, first row %.2f ms\n", side.c_str(), name.c_str(), round.ms, round.extra["first_row"]);
    std::ofstream(out) << seen.peak << ' ' << seen.anon << ' ' << seen.file << ' ' << seen.rows << '\n';
    return 0;
}

// Starts the process of the side for the folder and reads its figures back into seen; false when it failed.
bool MemoryInOwnProcess(const char* side, const Folder& folder, Seen& seen) {
    const std::string out = bench::TempName("searchroad", std::string("mem-") + side);
    TChildProcess child;
    if (!child.Start({std::filesystem::read_symlink("/proc/self/exe").string(), kMemoryChild, side, folder.name,
                      TheData().dir, out}) ||
        child.Wait() != 0)
        return false;
    std::ifstream in(out);
    double rows = 0;
    const bool read = static_cast<bool>(in >> seen.peak >> seen.anon >> seen.file >> rows);
    std::remove(out.c_str());
    return read && rows == seen.rows;
}

// The window's road takes most of a round's time; TALVENOR_BENCH_WINDOW=0 leaves it out.
bool WithWindow() {
    const char* on = std::getenv("TALVENOR_BENCH_WINDOW");
    return !on || std::strcmp(on, "0") != 0;
}

// The folder's command road, SQLite's SELECT and the window's road in alternating rounds; "ratio" is the
// command road's median over SQLite's. The memory of the command road and of SQLite is then taken in
// processes of their own (MemoryInOwnProcess); the window's is what its rounds added here.
void BM_Folder(benchmark::State& state, const Folder* folder) {
    TheData();
    sqlite3* db = nullptr;
    sqlite3_open((TheData().dir + "/t.db").c_str(), &db);
    Tree tree;
    Seen command, sqlite, window;
    std::vector<bench::Side> sides = {{"command", [&](bench::Round& r) { Command(r, tree, *folder, command); }},
                                      {"sqlite", [&](bench::Round& r) { Sqlite(r, db, *folder, sqlite); }}};
    if (WithWindow()) sides.push_back({"window", [&](bench::Round& r) { Window(r, *folder, window); }});
    bench::AlternateRounds(state, sides);
    sqlite3_close(db);
    if (command.failed || window.failed) state.SkipWithError("the folder is missing or nothing was listed");
    if (command.digest.rows != sqlite.digest.rows || command.digest.sum != sqlite.digest.sum)
        state.SkipWithError("the command road's rows differ from SQLite's");
    if (WithWindow() && window.rows != sqlite.rows) state.SkipWithError("the window's row count differs from SQLite's");
    if (!MemoryInOwnProcess("command", *folder, command) || !MemoryInOwnProcess("sqlite", *folder, sqlite))
        state.SkipWithError("a side's memory could not be taken in a process of its own");
    state.counters["rows"] = sqlite.rows;
    if (WithWindow()) state.counters["window_ratio"] = state.counters["window_ms"] / state.counters["sqlite_ms"];
    state.counters["command_peak_MB"] = command.peak;
    state.counters["sqlite_peak_MB"] = sqlite.peak;
    state.counters["peak_ratio"] = sqlite.peak > 0 ? command.peak / sqlite.peak : 0;
    state.counters["window_peak_MB"] = window.peak;
    std::printf("%-40s peak added: command %.0f MB (private %.0f, mapped files %.0f)  sqlite %.0f MB (private %.0f, "
                "mapped files %.0f)  window %.0f MB (in this process)\n",
                folder->name, command.peak, command.anon, command.file, sqlite.peak, sqlite.anon, sqlite.file,
                window.peak);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 6 && std::strcmp(argv[1], kMemoryChild) == 0) return MemoryChild(argv[2], argv[3], argv[4], argv[5]);
    QApplication app(argc, argv);
    for (const Folder& f : kFolders)
        benchmark::RegisterBenchmark((std::string("Folder/") + f.name).c_str(), BM_Folder, &f)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data && g_data->own) std::filesystem::remove_all(g_data->dir);
    });
}
