// Helpers the benchmarks share: the row count of a run, scratch file names, the counters they report, and
// the writing of the same generated rows into a table file and into a SQLite database.
#pragma once
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "recfile/table/OxRecord.h"
#include "rtl/StringList.h"

namespace bench {

// Rows of a run: TALVENOR_BENCH_ROWS, else 1,000,000.
inline int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 1000000;
}

// Runs a Python program of Debian's python3 that prints the seconds of its timed part and a count; sets the
// iteration's time to those seconds and answers the count, or -1 (the state skipped with an error) when it
// did not run.
inline int RunPythonTimed(benchmark::State& state, const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    int count = 0;
    if (!pipe || std::fscanf(pipe, "%lf %d", &seconds, &count) != 2 || seconds < 0) {
        if (pipe) pclose(pipe);
        state.SkipWithError("/usr/bin/python3 with pandas did not run (scripts/install-deps.sh bench installs it)");
        return -1;
    }
    pclose(pipe);
    state.SetIterationTime(seconds);
    return count;
}

// A scratch file of this process: /tmp/talvenor-<kind>-<pid>-<stem>.
inline std::string TempName(const char* kind, const std::string& stem) {
    return "/tmp/talvenor-" + std::string(kind) + "-" + std::to_string(getpid()) + "-" + stem;
}

// Reports the items of one iteration under what, and their rate as what/s.
inline void Report(benchmark::State& state, long long items, const char* what) {
    state.counters[what] = static_cast<double>(items);
    state.counters[std::string(what) + "/s"] =
        benchmark::Counter(static_cast<double>(items) * state.iterations(), benchmark::Counter::kIsRate);
}

// Inserts rows [from, to) into the open table t in one update batch and closes it. texts(k, list) fills the
// columns texts of row k into list, whose entry i goes to the table column positions[i + 1] names (see
// COxRecord::InsertSp_a).
template <class Texts>
void InsertRows(COxRecord& t, const std::vector<int>& positions, int columns, int from, int to, Texts texts) {
    TStringList list;
    for (int i = 0; i < columns; ++i) list.Add(AnsiString());
    t.UpdBgn();
    for (int k = from; k < to; ++k) {
        texts(k, list);
        t.InsertSp_a(positions, list, nullptr, 0);
    }
    t.UpdEnd();
    t.Close();
}

// A new SQLite database file made by schema (statements ending in ";"), filled with rows rows in one
// transaction: bind(statement, k) binds row k to the prepared insert.
template <class Bind>
void WriteSqlite(const std::string& file, const char* schema, const char* insert, int rows, Bind bind) {
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, (std::string(schema) + "BEGIN;").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, insert, -1, &st, nullptr);
    for (int k = 0; k < rows; ++k) {
        bind(st, k);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Runs a prepared SQLite statement to its end, reading every column of every row as text; the rows read.
inline long long StepAllRows(sqlite3_stmt* st) {
    long long rows = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    return rows;
}

// The main of a benchmark program whose data files removeFiles deletes once every benchmark has run (while
// the process can still convert their names, not from a static destructor).
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& removeFiles) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    removeFiles();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
