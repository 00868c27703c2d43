// Start-up of the program on the bundled sample: from the main window's construction (file names, the
// window, the folder tree file) through its showing, the settings, the login and the working state with
// the folder tree filled, until the window is shown and idle. The splash's deliberate minimum stay (1.8 s,
// a design choice, not work) is set to 0 here; the figure is the work the user waits for besides it.
// The batch start-up: the program itself started on the sample without a display, exporting the sales
// table folder (the sample's 120 rows) with "-c CSV出力", timed from the process start to its exit, beside
// the sqlite3 program writing the same rows from a database made of the same text file as CSV; rounds
// alternate, and each side's page faults ("faults", a count, though the round printer labels it ms) and
// processor time ("cpu", user and system) are reported with the wall time: on a small folder nearly all of
// it is the program's start (loading its libraries, the application object, fonts and windows), and the
// faults and processor time depend less than the wall time on what else the machine runs.
// Run from the build folder so that sample-data/ is found (or name the sample's base path as argument).
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "bench/BenchRounds.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"

extern char** environ;

namespace {
// The sample the build made, wherever the benchmark is started from; a first argument names another base.
std::string g_base = TALVENOR_SAMPLE_BASE;

void BM_StartToShownMainWindow(benchmark::State& state) {
    SplashMinimumMs = 0;
    const AnsiString cwd = GetCurrentDir();
    const AnsiString base = ExpandFileName(AnsiString(g_base.c_str()));
    for (auto _ : state) {
        SetCurrentDir(cwd);
        auto window = std::make_unique<TFormMain>(std::vector<AnsiString>{base}, ExpandFileName("talvenor"));
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
        QApplication::processEvents();
        if (!window->TopFolder) state.SkipWithError("the start-up did not reach the working state");
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    SetCurrentDir(cwd);
}
BENCHMARK(BM_StartToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// Runs argv with standard output into outFile and waits for it, filling round with its wall time, page
// faults and processor time; false unless it exited 0.
bool RunCounted(const std::vector<std::string>& args, const std::string& outFile, bench::Round& round) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    round.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    round.extra["faults"] = static_cast<double>(ru.ru_minflt + ru.ru_majflt);
    round.extra["cpu"] = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The data lines of a CSV file: those that start with a digit.
int DataLines(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += !line.empty() && line[0] >= '0' && line[0] <= '9';
    return n;
}

// The sample's sales rows (its text file: the table's name, the columns with their types, the rows) in a
// SQLite table of the same columns.
bool WriteSampleSales(const std::string& db) {
    std::ifstream in(std::string(TALVENOR_SAMPLE_TABLES) + "/sales.csv");
    std::string line, columns;
    if (!std::getline(in, line) || !std::getline(in, line)) return false;
    int count = 0;
    for (size_t start = 0; start <= line.size(); ++count) {
        size_t end = line.find(',', start);
        if (end == std::string::npos) end = line.size();
        const std::string column = line.substr(start, end - start);
        columns += (count ? "," : "") + column.substr(0, column.find(':'));
        start = end + 1;
    }
    sqlite3* h = nullptr;
    if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) return false;
    std::string sql = "CREATE TABLE sales(" + columns + ");BEGIN;";
    while (std::getline(in, line)) {
        std::string values;
        for (size_t start = 0, c = 0; start <= line.size(); ++c) {
            size_t end = line.find(',', start);
            if (end == std::string::npos) end = line.size();
            values += (c ? ",'" : "'") + line.substr(start, end - start) + "'";
            start = end + 1;
        }
        sql += "INSERT INTO sales VALUES(" + values + ");";
    }
    sql += "COMMIT;ANALYZE;";
    const bool ok = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

void BM_BatchStart(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string db = dir.path().toStdString() + "/sales.db";
    const std::string ours = dir.path().toStdString() + "/ours.csv", theirs = dir.path().toStdString() + "/sqlite.csv";
    const std::string base = Cp932ToUtf8(ExpandFileName(AnsiString(g_base.c_str())));
    if (!WriteSampleSales(db)) {
        state.SkipWithError("the sample's sales could not be written to SQLite");
        return;
    }
    // Without a display, as cron runs it.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    bool failed = false;
    bench::AlternateRounds(
        state, {{"talvenor",
                 [&](bench::Round& r) {
                     failed |= !RunCounted({TALVENOR_PROGRAM, base, "-f", Cp932ToUtf8("/売上"), "-c", Cp932ToUtf8("CSV出力"), "-o", ours},
                                           "/dev/null", r);
                 }},
                {"sqlite3", [&](bench::Round& r) {
                     failed |= !RunCounted({"/usr/bin/sqlite3", "-csv", "-header", db, "SELECT * FROM sales;"}, theirs, r);
                 }}});
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    state.counters["talvenor_rows"] = DataLines(ours);
    state.counters["sqlite3_rows"] = DataLines(theirs);
    if (failed) state.SkipWithError("a run failed");
    else if (DataLines(ours) != DataLines(theirs) || DataLines(ours) == 0) state.SkipWithError("the row counts differ");
}
BENCHMARK(BM_BatchStart)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1) g_base = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
