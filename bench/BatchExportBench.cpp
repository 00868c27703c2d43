// Batch export from the command line: the program started on a folder tree whose sales table holds
// TALVENOR_BENCH_ROWS rows (1,000,000 by default), exporting with "-c CSV出力" to a file the table folder
// "/売上" (every row) or one customer's folder "/売上/得意先別/C001" (an eighth of the rows), timed from the
// process start to its exit; beside the sqlite3 program writing the same rows of the same table (same
// columns and types, the customer column indexed as ours is, analysed) as CSV with headings into a file.
// Rounds alternate between the two; each side's largest resident size is reported, and the rows both
// wrote are compared.
// Batch delete the same way: "-c 削除" of the condition folder "/売上/数量5以下" (売上.数量 <= 5, a tenth of
// the rows; the column indexed as the table makes it) from a fresh copy of the table each round, beside the
// sqlite3 program's DELETE of the same rows from a fresh copy of its database (数量 indexed, analysed), both
// durable as they are by default; the largest resident size of each, and the rows each side kept compared.
// Batch import the same way: "-c CSV入力" of the same rows (a Shift_JIS file without headings) into an
// empty sales table whose only index is a unique one on 伝票番号, beside the sqlite3 program's .import of
// the file into the same columns with the same unique index; both flush as they do by default, and the
// rows each side stored are compared once the rounds are over.
// Batch cross table: "-t 集計 -c CSV出力" of the sales table folder, whose summary crosses 得意先コード (rows)
// with 担当者 (columns) over the sum of 金額, beside the sqlite3 program's GROUP BY of the same two columns
// with the same sum, on the analysed database as it is (the customer column indexed) and on a copy that
// also holds an index covering the three columns. Every cell of ours is checked against SQLite's sums.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchRounds.h"
#include "bench/BenchUtil.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "sample/SampleTables.h"
#include "sample/SampleTree.h"

extern char** environ;

namespace {

const char* const kStaff[] = {"佐藤 一郎", "鈴木 花子", "高橋 次郎", "田中 美咲", "伊藤 健"};

struct Setup {
    QTemporaryDir dir;
    std::string base;  // the program's base path
    std::string db;    // the SQLite database
    std::string cross;         // the program's base path of the tree whose sales folder shows the cross table
    std::string coveringDb;    // the database with an index covering the cross table's columns
};

std::string Scratch(const QTemporaryDir& dir, const char* name) { return dir.path().toStdString() + "/" + name; }

// Text of this program (Shift_JIS) as the files, the other programs and the command line take it.
std::string U8(const char* text) { return Cp932ToUtf8(text); }

// The sales rows: as the bundled sample's sales.csv has them (UTF-8), over its customers and products.
void WriteSales(const std::string& path, int rows) {
    std::ofstream out(path);
    out << U8("売上\n伝票番号:int,売上日:string,得意先コード:keyword,商品コード:keyword,数量:int,金額:int,担当者:string\n");
    std::vector<std::string> staff;
    for (const char* s : kStaff) staff.push_back(U8(s));
    char line[256];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "%d,%04d/%02d/%02d,C%03d,P%02d,%d,%d,%s\n", 10001 + r, 2020 + r % 6,
                      r % 12 + 1, r % 28 + 1, r % 8 + 1, r % 8 + 1, r % 50 + 1, (r * 37 % 2000 + 1) * 100,
                      staff[r % 5].c_str());
        out << line;
    }
}

void Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

// The same rows in SQLite, from the same text file, with ANALYZE as its users would run it.
void WriteSqlite(const std::string& csv, const std::string& db) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h,
                 U8("CREATE TABLE sales(伝票番号 INTEGER, 売上日 TEXT, 得意先コード TEXT, 商品コード TEXT, 数量 INTEGER, "
                    "金額 INTEGER, 担当者 TEXT)").c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO sales VALUES(?,?,?,?,?,?,?)", -1, &st, nullptr);
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        size_t start = 0;
        for (int c = 0; c < 7; ++c) {
            size_t end = line.find(',', start);
            if (end == std::string::npos) end = line.size();
            sqlite3_bind_text(st, c + 1, line.data() + start, static_cast<int>(end - start), SQLITE_TRANSIENT);
            start = end + 1;
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(h, U8("CREATE INDEX sales_customer ON sales(得意先コード)").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(h, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// Makes under dir the sample's tables with salesRows generated sales (their text files in dir/tables) and
// the folder tree "bench" over them.
void MakeTables(const std::string& dir, int salesRows) {
    const std::string tables = dir + "/tables";
    mkdir(tables.c_str(), 0755);
    WriteSales(tables + "/sales.csv", salesRows);
    for (const char* t : {"customers.csv", "products.csv"})
        Copy(std::string(TALVENOR_SAMPLE_TABLES) + "/" + t, tables + "/" + t);
    for (const char* t : {"sales.csv", "customers.csv", "products.csv"})
        if (!MakeSampleTable(Utf8ToCp932((tables + "/" + t).c_str()), Utf8ToCp932(dir.c_str()))) std::abort();
    if (!MakeSampleTree(Utf8ToCp932(dir.c_str()), "bench")) std::abort();
}

// The sample's tree as "<dir>/<base>.fld" with the sales table folder showing, on its summary tab, the
// cross table of 得意先コード by 担当者 with the sum of 金額.
void MakeCrossTree(const std::string& dir, const char* base) {
    if (!MakeSampleTree(Utf8ToCp932(dir.c_str()), base)) std::abort();
    const AnsiString cwd = GetCurrentDir();
    SetCurrentDir(Utf8ToCp932(dir.c_str()));
    {
        CTopRuleFolder root;
        root.SetIniFileName(base, base);
        if (!root.ReadFromFile()) std::abort();
        CRuleFolder* sales = nullptr;
        for (int i = 0; i < root.Children.Count(); ++i)
            if (root.Children.Get(i)->Name == "売上") sales = root.Children.Get(i);
        if (!sales) std::abort();
        sales->SumCapInfoList = std::make_unique<CCapInfoList>();
        CCapInfoList* caps = sales->SumCapInfoList.get();
        AddCaption(caps, "売上.得意先コード", "得意先コード", 0, true);
        AddCaption(caps, "売上.担当者", "担当者", 0, true);
        AddCaption(caps, "売上.金額", "合計", 4, false);
        sales->CrossNum = 1;
        sales->ActionFlags = (sales->ActionFlags & ~CRuleFolder::ActCrossMask) | 0x10000000u;
        if (!root.WriteToFile()) std::abort();
    }
    SetCurrentDir(cwd);
}

Setup& Data() {
    static Setup s;
    static bool made = false;
    if (made) return s;
    made = true;
    const std::string dir = s.dir.path().toStdString(), tables = dir + "/tables";
    MakeTables(dir, bench::Rows());
    s.base = dir + "/bench";
    s.db = Scratch(s.dir, "sales.db");
    WriteSqlite(tables + "/sales.csv", s.db);
    MakeCrossTree(dir, "cross");
    s.cross = dir + "/cross";
    s.coveringDb = Scratch(s.dir, "sales-covering.db");
    Copy(s.db, s.coveringDb);
    sqlite3* h = nullptr;
    sqlite3_open(s.coveringDb.c_str(), &h);
    sqlite3_exec(h, U8("CREATE INDEX sales_cross ON sales(得意先コード, 担当者, 金額); ANALYZE").c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_close(h);
    return s;
}

bool Run(const std::vector<std::string>& args, const std::string& outFile);

// Runs args as Run does under /usr/bin/time, which tells the largest resident size the program reached (in
// KB, into maxRssKb) and, where asked, the processor time it took (user and system, in ms): the spawning
// benchmark's own figures would stand in those of a spawned child.
bool RunMeasured(const std::vector<std::string>& args, const std::string& outFile, const std::string& rssFile,
                 long& maxRssKb, double* cpuMs = nullptr) {
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M %U %S", "-o", rssFile};
    timed.insert(timed.end(), args.begin(), args.end());
    const bool ok = Run(timed, outFile);
    std::ifstream in(rssFile);
    maxRssKb = 0;
    double user = 0, system = 0;
    in >> maxRssKb >> user >> system;
    if (cpuMs) *cpuMs = (user + system) * 1000;
    return ok;
}

// Runs argv with standard output into outFile (empty: nowhere) and waits for it; false unless it exited 0.
bool Run(const std::vector<std::string>& args, const std::string& outFile) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.empty() ? "/dev/null" : outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The data lines of a CSV file (those that start with a digit), in UTF-8 when the file is Shift_JIS.
std::vector<std::string> DataLines(const std::string& file, bool shiftJis = false);

// The program runs without a display, as cron runs it, and without a sanitized build's leak check.
void Headless() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
}

// A round's time is the wall time of run alone, leaving out what the round prepares around it.
bool Timed(bench::Round& round, const std::function<bool()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = run();
    round.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return ok;
}

void BM_BatchCsvExport(benchmark::State& state) {
    Setup& s = Data();
    const bool filtered = state.range(0) == 1;
    const std::string folder = filtered ? U8("/売上/得意先別/C001") : U8("/売上");
    const std::string select =
        filtered ? U8("SELECT * FROM sales WHERE 得意先コード = 'C001';") : std::string("SELECT * FROM sales;");
    const std::string ours = Scratch(s.dir, "ours.csv"), theirs = Scratch(s.dir, "sqlite.csv");
    const std::string rssFile = Scratch(s.dir, "maxrss.txt");
    Headless();
    bool failed = false;
    long oursRss = 0, theirsRss = 0;
    bench::AlternateRounds(state, {{"talvenor",
                                    [&] {
                                        unlink(ours.c_str());
                                        long rss = 0;
                                        failed |= !RunMeasured({TALVENOR_PROGRAM, s.base, "-f", folder, "-c", U8("CSV出力"), "-o", ours},
                                                               "", rssFile, rss);
                                        oursRss = std::max(oursRss, rss);
                                    }},
                                   {"sqlite3", [&] {
                                        long rss = 0;
                                        failed |= !RunMeasured({"/usr/bin/sqlite3", "-csv", "-header", s.db, select}, theirs,
                                                               rssFile, rss);
                                        theirsRss = std::max(theirsRss, rss);
                                    }}});
    if (failed) state.SkipWithError("a run failed");
    // Both files hold the same rows (ours converted from Shift_JIS), whatever their order.
    auto a = DataLines(ours, true), b = DataLines(theirs);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    state.counters["rows"] = bench::Rows();
    state.counters["talvenor_rows"] = static_cast<double>(a.size());
    state.counters["sqlite3_rows"] = static_cast<double>(b.size());
    state.counters["talvenor_maxrss_mb"] = oursRss / 1024.0;
    state.counters["sqlite3_maxrss_mb"] = theirsRss / 1024.0;
    if (a != b || a.empty()) state.SkipWithError("the written rows differ");
}
BENCHMARK(BM_BatchCsvExport)->ArgName("filtered")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The delete's tree: the sample's tables with the generated sales and a condition folder of a tenth of
// them under 売上; pristine copies of our table and of the analysed SQLite database to start each round from.
struct DeleteSetup {
    QTemporaryDir dir;
    std::string base, table, pristine, db, pristineDb;
};

DeleteSetup& DeleteData() {
    static DeleteSetup s;
    static bool made = false;
    if (made) return s;
    made = true;
    const std::string dir = s.dir.path().toStdString();
    MakeTables(dir, bench::Rows());
    s.base = dir + "/bench";
    {
        const AnsiString cwd = GetCurrentDir();
        if (!SetCurrentDir(Utf8ToCp932(dir.c_str()))) std::abort();
        CTopRuleFolder tree;
        tree.SetIniFileName("bench", "bench");
        if (!tree.ReadFromFile()) std::abort();
        CRuleFolder* sales = nullptr;
        for (int i = 0; i < tree.Children.Count(); ++i)
            if (tree.Children.Get(i)->Name == AnsiString("売上")) sales = tree.Children.Get(i);
        if (!sales) std::abort();
        CRuleFolder* tenth = sales->CreateChild();
        tenth->Name = "数量5以下";
        tenth->Type = CRuleFolder::TypeCondition;
        tenth->Cond = "売上.数量 <= 5";
        if (!tree.WriteToFile()) std::abort();
        SetCurrentDir(cwd);
    }
    s.table = dir + "/" + U8("売上") + ".oxr";
    s.pristine = Scratch(s.dir, "sales-pristine.oxr");
    Copy(s.table, s.pristine);
    s.pristineDb = Scratch(s.dir, "delete-pristine.db");
    WriteSqlite(dir + "/tables/sales.csv", s.pristineDb);
    sqlite3* h = nullptr;
    sqlite3_open(s.pristineDb.c_str(), &h);
    sqlite3_exec(h, U8("CREATE INDEX sales_quantity ON sales(数量); ANALYZE;").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
    s.db = Scratch(s.dir, "delete.db");
    return s;
}

void BM_BatchDelete(benchmark::State& state) {
    DeleteSetup& s = DeleteData();
    Headless();
    const std::string rssFile = Scratch(s.dir, "maxrss.txt");
    bool failed = false;
    long oursRss = 0, theirsRss = 0;
    bench::AlternateRounds(
        state, {{"talvenor",
                 [&](bench::Round& round) {
                     Copy(s.pristine, s.table);
                     long rss = 0;
                     double cpu = 0;
                     failed |= !Timed(round, [&] {
                         return RunMeasured({TALVENOR_PROGRAM, s.base, "-f", U8("/売上/数量5以下"), "-c", U8("削除")}, "",
                                            rssFile, rss, &cpu);
                     });
                     round.extra["cpu"] = cpu;
                     oursRss = std::max(oursRss, rss);
                 }},
                {"sqlite3", [&](bench::Round& round) {
                     Copy(s.pristineDb, s.db);
                     std::remove((s.db + "-journal").c_str());
                     long rss = 0;
                     double cpu = 0;
                     failed |= !Timed(round, [&] {
                         return RunMeasured({"/usr/bin/sqlite3", s.db, U8("DELETE FROM sales WHERE 数量 <= 5;")}, "", rssFile,
                                            rss, &cpu);
                     });
                     round.extra["cpu"] = cpu;
                     theirsRss = std::max(theirsRss, rss);
                 }}});
    if (failed) state.SkipWithError("a run failed");
    // The rows each side kept: ours exported, SQLite's selected; the same set whatever their order.
    const std::string ours = Scratch(s.dir, "kept-ours.csv"), theirs = Scratch(s.dir, "kept-sqlite.csv");
    Run({TALVENOR_PROGRAM, s.base, "-f", U8("/売上"), "-c", U8("CSV出力"), "-o", ours}, "");
    Run({"/usr/bin/sqlite3", "-csv", s.db, "SELECT * FROM sales;"}, theirs);
    auto a = DataLines(ours, true), b = DataLines(theirs);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    state.counters["rows"] = bench::Rows();
    state.counters["talvenor_kept"] = static_cast<double>(a.size());
    state.counters["sqlite3_kept"] = static_cast<double>(b.size());
    state.counters["talvenor_maxrss_mb"] = oursRss / 1024.0;
    state.counters["sqlite3_maxrss_mb"] = theirsRss / 1024.0;
    if (a != b || static_cast<int>(a.size()) != bench::Rows() - bench::Rows() / 10) state.SkipWithError("the kept rows differ");
}
BENCHMARK(BM_BatchDelete)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The cells of a cross table written as CSV (Shift_JIS): the heading line that names the columns is the last
// one before the data; each data line's first field is its row. Keyed "row|column"; empty cells left out.
std::map<std::string, std::string> CrossCells(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::vector<std::string>> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::vector<std::string> fields;
        std::stringstream split(Cp932ToUtf8(l.c_str()));
        for (std::string f; std::getline(split, f, ',');) {
            if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
            fields.push_back(f);
        }
        lines.push_back(fields);
    }
    std::map<std::string, std::string> cells;
    std::vector<std::string> columns;
    for (const auto& fields : lines) {
        if (fields.empty()) continue;
        if (fields[0].size() != 4 || fields[0][0] != 'C') {
            columns = fields;
            continue;
        }
        for (size_t c = 1; c < fields.size() && c < columns.size(); ++c)
            if (!fields[c].empty()) cells[fields[0] + "|" + columns[c]] = fields[c];
    }
    return cells;
}

void BM_BatchCross(benchmark::State& state) {
    Setup& s = Data();
    const std::string ours = Scratch(s.dir, "cross-ours.csv"), theirs = Scratch(s.dir, "cross-sqlite.csv");
    const std::string select = U8("SELECT 得意先コード, 担当者, SUM(金額) FROM sales GROUP BY 得意先コード, 担当者;");
    Headless();
    bool failed = false;
    bench::AlternateRounds(
        state, {{"talvenor",
                 [&] {
                     unlink(ours.c_str());
                     failed |= !Run({TALVENOR_PROGRAM, s.cross, "-f", U8("/売上"), "-t", U8("集計"), "-c", U8("CSV出力"), "-o", ours}, "");
                 }},
                {"sqlite3", [&] { failed |= !Run({"/usr/bin/sqlite3", "-csv", s.db, select}, theirs); }},
                {"sqlite3_covering", [&] { failed |= !Run({"/usr/bin/sqlite3", "-csv", s.coveringDb, select}, theirs); }}});
    if (failed) state.SkipWithError("a run failed");
    // SQLite's sums, each in its cell of ours.
    const std::map<std::string, std::string> mine = CrossCells(ours);
    std::map<std::string, std::string> sums;
    std::ifstream in(theirs);
    for (std::string l; std::getline(in, l);) {
        std::stringstream split(l);
        std::string row, column, sum;
        std::getline(split, row, ',');
        std::getline(split, column, ',');
        std::getline(split, sum);
        if (column.size() >= 2 && column.front() == '"') column = column.substr(1, column.size() - 2);
        sums[row + "|" + column] = sum;
    }
    state.counters["rows"] = bench::Rows();
    state.counters["cells"] = static_cast<double>(mine.size());
    if (mine != sums || sums.empty()) state.SkipWithError("the cells differ");
}
BENCHMARK(BM_BatchCross)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The import's tree: the sample's tables with an empty sales table, indexed on 伝票番号 alone (unique);
// the rows to import, in Shift_JIS without headings; the same empty table in SQLite, analysed.
struct ImportSetup {
    QTemporaryDir dir;
    std::string base, table, pristine, rows, db;
};

ImportSetup& ImportData() {
    static ImportSetup s;
    static bool made = false;
    if (made) return s;
    made = true;
    const std::string dir = s.dir.path().toStdString();
    MakeTables(dir, 0);
    s.base = dir + "/bench";
    s.table = dir + "/" + U8("売上") + ".oxr";
    {
        COxRecord t;
        t.SetFileName(Utf8ToCp932(s.table.c_str()));
        if (t.Open() < 0) std::abort();
        COxrColInfoList* cols = t.GetColInfoList();
        for (int c = 1; c < cols->Count(); ++c) cols->Get(c)->Flags |= c == 1 ? oxr::kFlagUnique : oxr::kFlagNoIndex;
        if (!t.WriteColInfoList()) std::abort();
    }
    s.pristine = Scratch(s.dir, "sales-empty.oxr");
    Copy(s.table, s.pristine);
    // The rows as the sample's sales.csv holds them, in Shift_JIS, without the two heading lines.
    const std::string utf8 = Scratch(s.dir, "rows-utf8.csv");
    WriteSales(utf8, bench::Rows());
    {
        std::ifstream in(utf8);
        std::ofstream out(s.rows = Scratch(s.dir, "rows.csv"), std::ios::binary);
        std::string line;
        for (int skip = 0; skip < 2 && std::getline(in, line); ++skip) {}
        while (std::getline(in, line)) out << Utf8ToCp932(line.c_str()).str() << "\r\n";
    }
    s.db = Scratch(s.dir, "import.db");
    return s;
}

// A new SQLite database of the sales columns with the unique index on 伝票番号, analysed.
void NewImportDb(const std::string& db) {
    std::remove(db.c_str());
    std::remove((db + "-journal").c_str());
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h,
                 U8("CREATE TABLE sales(伝票番号 INTEGER, 売上日 TEXT, 得意先コード TEXT, 商品コード TEXT, 数量 INTEGER, "
                    "金額 INTEGER, 担当者 TEXT); CREATE UNIQUE INDEX sales_no ON sales(伝票番号); ANALYZE;")
                     .c_str(),
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

std::vector<std::string> DataLines(const std::string& file, bool shiftJis) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty() && l[0] >= '0' && l[0] <= '9') lines.push_back(shiftJis ? Cp932ToUtf8(l.c_str()) : l);
    }
    return lines;
}

void BM_BatchCsvImport(benchmark::State& state) {
    ImportSetup& s = ImportData();
    Headless();
    bool failed = false;
    bench::AlternateRounds(
        state, {{"talvenor",
                 [&](bench::Round& round) {
                     Copy(s.pristine, s.table);
                     failed |= !Timed(round, [&] {
                         return Run({TALVENOR_PROGRAM, s.base, "-f", U8("/売上"), "-c", U8("CSV入力"), "-i", s.rows}, "");
                     });
                 }},
                {"sqlite3", [&](bench::Round& round) {
                     NewImportDb(s.db);
                     failed |= !Timed(round, [&] {
                         return Run({"/usr/bin/sqlite3", s.db, ".import --csv " + s.rows + " sales"}, "");
                     });
                 }}});
    if (failed) state.SkipWithError("a run failed");
    // The rows both stored, in their order: our table exported, SQLite's selected in the order of its rows.
    const std::string ours = Scratch(s.dir, "imported-ours.csv"), theirs = Scratch(s.dir, "imported-sqlite.csv");
    Run({TALVENOR_PROGRAM, s.base, "-f", U8("/売上"), "-c", U8("CSV出力"), "-o", ours}, "");
    Run({"/usr/bin/sqlite3", "-csv", s.db, "SELECT * FROM sales ORDER BY rowid;"}, theirs);
    const auto a = DataLines(ours), b = DataLines(theirs);
    state.counters["rows"] = bench::Rows();
    state.counters["talvenor_rows"] = static_cast<double>(a.size());
    state.counters["sqlite3_rows"] = static_cast<double>(b.size());
    if (a != b || static_cast<int>(a.size()) != bench::Rows()) state.SkipWithError("the stored rows differ");
}
BENCHMARK(BM_BatchCsvImport)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
