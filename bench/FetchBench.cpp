// Reading a whole table and enumerating a column's distinct values, beside SQLite on the same rows: the
// non-blocking fetch of every row of one file, of the same rows spread over four files read by reader
// threads (when enough processors stand idle, and always) and one after the other without threads, the
// fetch of one file and of the four files by reader threads for a caller that reads every value, and
// the distinct values of a string column with 10,000 values (non-blocking enumeration, blocking
// enumeration, the dictionary listing) against SQLite's full SELECT and SELECT DISTINCT (analyzed), the
// non-blocking enumeration and the query layer's (alone and under a condition on the column) also beside
// DISTINCT in alternating rounds, and the fetch of every row beside SQLite's in alternating rounds.
// Rows: TALVENOR_BENCH_ROWS (default 1,000,000).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "BenchUtil.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/StringList.h"

namespace {

constexpr int kDistinct = 10000;
constexpr int kFiles = 4;

using bench::Report;
using bench::Rows;

std::string TempName(const std::string& stem) { return bench::TempName("fetch", stem); }

// Row k: code k (int, indexed), name "name%05d" of k * 7919 mod 10,000 (string, indexed), note (string,
// not indexed).
void RowTexts(int k, TStringList& texts) {
    char name[16];
    std::snprintf(name, sizeof name, "name%05d", static_cast<int>((static_cast<long long>(k) * 7919) % kDistinct));
    texts[0] = AnsiString(std::to_string(k));
    texts[1] = AnsiString(name);
    texts[2] = AnsiString("note " + std::to_string(k % 977));
}

// Writes rows [from, to) into a new table file.
void WriteTable(const std::string& file, int from, int to) {
    COrvex::Unlink(file.c_str());
    COxRecord t;
    t.SetFileName(AnsiString(file));
    t.AddColumn("code", OxrTypeInt, 0);
    t.AddColumn("name", OxrTypeString, 0);
    t.AddColumn("note", OxrTypeString, 0);
    t.GetColInfoList()->Get(3)->Flags |= oxr::kFlagNoIndex;
    t.WriteColInfoList();
    bench::InsertRows(t, {-1, 0, 1, 2}, 3, from, to, RowTexts);
}

void WriteSqlite(const std::string& file) {
    TStringList texts;
    for (int i = 0; i < 3; ++i) texts.Add(AnsiString());
    bench::WriteSqlite(file,
                       "CREATE TABLE t(code INTEGER, name TEXT, note TEXT);"
                       "CREATE INDEX t_code ON t(code); CREATE INDEX t_name ON t(name);",
                       "INSERT INTO t VALUES(?,?,?)", Rows(), [&](sqlite3_stmt* st, int k) {
                           RowTexts(k, texts);
                           sqlite3_bind_int(st, 1, k);
                           sqlite3_bind_text(st, 2, texts[1].c_str(), texts[1].Length(), SQLITE_TRANSIENT);
                           sqlite3_bind_text(st, 3, texts[2].c_str(), texts[2].Length(), SQLITE_TRANSIENT);
                       });
    // Set up as its users would: with the statistics its planner uses (DISTINCT then skips from one value
    // to the next in the index).
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "ANALYZE;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The files of the run, written on first use and removed by main once every benchmark has run.
struct Data {
    std::string single = TempName("single.oxr");
    std::vector<std::string> parts;
    std::string sqlite = TempName("sqlite.db");
    Data() {
        WriteTable(single, 0, Rows());
        for (int f = 0; f < kFiles; ++f) {
            parts.push_back(TempName("part" + std::to_string(f) + ".oxr"));
            WriteTable(parts.back(), Rows() / kFiles * f, f == kFiles - 1 ? Rows() : Rows() / kFiles * (f + 1));
        }
        WriteSqlite(sqlite);
    }
    void Remove() const {
        COrvex::Unlink(single.c_str());
        for (const auto& p : parts) COrvex::Unlink(p.c_str());
        std::remove(sqlite.c_str());
    }
    std::string PartNames() const {
        std::string names;
        for (const auto& p : parts) names += p + "\n";
        return names;
    }
};

std::unique_ptr<Data> g_data;

const Data& TheData() {
    if (!g_data) g_data = std::make_unique<Data>();
    return *g_data;
}

std::unique_ptr<COxRecord> OpenTable(const std::string& names, bool multi, bool noThread) {
    auto t = std::make_unique<COxRecord>();
    t->SetFileName(AnsiString(names));
    t->Open();
    if (multi) {
        t->SetFlagMultiFile(true);
        t->SetFlagNoThread(noThread);
    }
    return t;
}

// Every row through GetRecNB; the rows read. With sum, the caller reads every value of every row (its key
// bytes) into it: a row built on another processor costs the caller the reading of memory that processor
// wrote.
long long FetchAll(COxRecord& t, unsigned long long* sum = nullptr) {
    t.ClearCond();
    t.AddCond(oxr::kRecIdColumn, oxr::OpAll, "");
    t.AddCondEnd();
    COxrValueList values;
    long long rows = 0;
    for (int r; (r = t.GetRecNB(values)) >= 0;) {
        if (r != 1) continue;
        ++rows;
        if (!sum) continue;
        for (int i = 0; i < values.Count(); ++i) {
            const COxrValue* v = values.Get(i);
            const int size = v->GetSize();
            if (size > 0) *sum += static_cast<unsigned>(size) + v->GetData()[0] + v->GetData()[size - 1];
        }
    }
    return rows;
}

void BM_FetchOneFile(benchmark::State& state) {
    auto t = OpenTable(TheData().single, false, false);
    long long rows = 0;
    for (auto _ : state) rows = FetchAll(*t);
    Report(state, rows, "rows");
}

void BM_FetchFourFilesReaderThreads(benchmark::State& state) {
    auto t = OpenTable(TheData().PartNames(), true, false);
    long long rows = 0;
    for (auto _ : state) rows = FetchAll(*t);
    Report(state, rows, "rows");
}

// The same with the reader threads started however busy the machine is (the default starts them only when
// enough processors stand idle, else reads the files one after the other).
void BM_FetchFourFilesReaderThreadsAlways(benchmark::State& state) {
    const int byIdle = OxrReadersByIdle;
    OxrReadersByIdle = 0;
    auto t = OpenTable(TheData().PartNames(), true, false);
    long long rows = 0;
    for (auto _ : state) rows = FetchAll(*t);
    OxrReadersByIdle = byIdle;
    Report(state, rows, "rows");
}

void BM_FetchFourFilesNoThread(benchmark::State& state) {
    auto t = OpenTable(TheData().PartNames(), true, true);
    long long rows = 0;
    for (auto _ : state) rows = FetchAll(*t);
    Report(state, rows, "rows");
}

// Every row of the table of names (several files read by reader threads when multi) for a caller that reads
// every value.
void FetchReading(benchmark::State& state, const std::string& names, bool multi) {
    auto t = OpenTable(names, multi, false);
    long long rows = 0;
    unsigned long long sum = 0;
    for (auto _ : state) rows = FetchAll(*t, &sum);
    benchmark::DoNotOptimize(sum);
    Report(state, rows, "rows");
}

void BM_FetchOneFileReadingValues(benchmark::State& state) { FetchReading(state, TheData().single, false); }

void BM_FetchFourFilesReaderThreadsReadingValues(benchmark::State& state) {
    FetchReading(state, TheData().PartNames(), true);
}

void BM_SqliteSelectAll(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    long long rows = 0;
    for (auto _ : state) {
        rows = 0;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid, code, name, note FROM t", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0) + sqlite3_column_int(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    Report(state, rows, "rows");
}

// Every row of the one file through GetRecNB beside SQLite's SELECT of every column, in alternating rounds.
void BM_FetchAlternating(benchmark::State& state) {
    auto t = OpenTable(TheData().single, false, false);
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    long long ours = 0, theirs = 0;
    bench::AlternateRounds(state, {{"ox", [&] { ours = FetchAll(*t); }},
                                   {"sqlite", [&] {
                                        theirs = 0;
                                        sqlite3_stmt* st = nullptr;
                                        sqlite3_prepare_v2(db, "SELECT rowid, code, name, note FROM t", -1, &st, nullptr);
                                        while (sqlite3_step(st) == SQLITE_ROW) {
                                            benchmark::DoNotOptimize(sqlite3_column_int64(st, 0) + sqlite3_column_int(st, 1));
                                            benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
                                            benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
                                            ++theirs;
                                        }
                                        sqlite3_finalize(st);
                                    }}});
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(ours);
    state.counters["sqlite_rows"] = static_cast<double>(theirs);
}

// The distinct names through GetEnumNB (a new table object each time: accepted values are never forgotten);
// their number.
long long EnumNB() {
    auto t = OpenTable(TheData().single, false, false);
    t->AddEnumCol("name");
    t->AddCondEnd();
    t->SetEnumCol("name", 0);
    TStringList out;
    for (int r; (r = t->GetEnumNB(out)) >= 0;) {
    }
    return out.Count();
}

void BM_EnumNB(benchmark::State& state) {
    TheData();
    long long values = 0;
    for (auto _ : state) values = EnumNB();
    Report(state, values, "values");
}

// The distinct names through GetEnumNB_a, accepting every result as the query layer does; their number.
// As the query layer asks for a lone enumeration term (no later term, no fetch filter), the texts come
// without their rows. byRows adds a condition every row meets on the column itself (name >= ''): the
// dictionary is then walked over the condition's range, each text checked by it.
long long EnumQuery(const std::string& names, bool multi, bool byRows = false) {
    auto t = OpenTable(names, multi, false);
    t->AddEnumCol("name");
    if (byRows) t->AddCond("name", oxr::OpGrtEql, AnsiString());
    t->AddCondEnd();
    t->SetEnumCol("name", 0);
    t->SetEnumRows(false);
    TStringList out;
    long long values = 0;
    COxrValueList row;
    for (int r; (r = t->GetEnumNB_a(row, out)) >= 0;) {
        if (r == 1) {
            t->AcceptEnum_a(out);
            values += out.Count();
        }
        out.Clear();
    }
    return values;
}

// The query layer's enumeration of the one file from the dictionary.
void BM_EnumQueryOneFile(benchmark::State& state) {
    TheData();
    long long values = 0;
    for (auto _ : state) values = EnumQuery(TheData().single, false);
    Report(state, values, "values");
}

// The same under a condition every row meets on the column itself (the dictionary walked over its range).
void BM_EnumQueryOneFileUnderCondition(benchmark::State& state) {
    TheData();
    long long values = 0;
    for (auto _ : state) values = EnumQuery(TheData().single, false, true);
    Report(state, values, "values");
}

// The same over the four files through enumeration readers.
void BM_EnumFourFilesReaderThreads(benchmark::State& state) {
    TheData();
    long long values = 0;
    for (auto _ : state) values = EnumQuery(TheData().PartNames(), true);
    Report(state, values, "values");
}

void BM_EnumBlocking(benchmark::State& state) {
    TheData();
    long long values = 0;
    for (auto _ : state) {
        auto t = OpenTable(TheData().single, false, false);
        t->AddEnumCol("name");
        t->AddCondEnd();
        TStringList out;
        t->GetEnum("name", out);
        values = out.Count();
    }
    Report(state, values, "values");
}

void BM_EnumList2(benchmark::State& state) {
    auto t = OpenTable(TheData().single, false, false);
    long long values = 0;
    for (auto _ : state) {
        TStringList out;
        t->EnumList2(out, "name", 0, nullptr);
        values = out.Count();
    }
    Report(state, values, "values");
}

// SQLite's distinct names (with the condition of EnumQuery's byRows: the same work); their number.
long long SqliteDistinct(sqlite3* db, bool byRows = false) {
    long long values = 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, byRows ? "SELECT DISTINCT name FROM t WHERE name >= ''" : "SELECT DISTINCT name FROM t",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        ++values;
    }
    sqlite3_finalize(st);
    return values;
}

void BM_SqliteSelectDistinct(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    long long values = 0;
    for (auto _ : state) values = SqliteDistinct(db);
    sqlite3_close(db);
    Report(state, values, "values");
}

// The non-blocking enumeration and SQLite's DISTINCT in alternating rounds, with the query layer's
// enumeration of the one file from the dictionary, and under a condition on the column beside SQLite's
// DISTINCT under the same condition.
void BM_DistinctAlternating(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(TheData().sqlite.c_str(), &db);
    long long ours = 0, theirs = 0, query = 0, queryRows = 0, theirsRows = 0;
    const std::string& single = TheData().single;
    bench::AlternateRounds(state, {{"ox", [&] { ours = EnumNB(); }},
                                   {"sqlite", [&] { theirs = SqliteDistinct(db); }},
                                   {"ox_query", [&] { query = EnumQuery(single, false); }},
                                   {"ox_query_rows", [&] { queryRows = EnumQuery(single, false, true); }},
                                   {"sqlite_rows", [&] { theirsRows = SqliteDistinct(db, true); }}});
    sqlite3_close(db);
    state.counters["sqlite_rows_values"] = static_cast<double>(theirsRows);
    state.counters["values"] = static_cast<double>(ours);
    state.counters["sqlite_values"] = static_cast<double>(theirs);
    state.counters["query_values"] = static_cast<double>(query);
    state.counters["query_rows_values"] = static_cast<double>(queryRows);
}

}  // namespace

BENCHMARK(BM_FetchOneFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchFourFilesReaderThreads)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_FetchFourFilesReaderThreadsAlways)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_FetchFourFilesNoThread)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchOneFileReadingValues)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchFourFilesReaderThreadsReadingValues)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_SqliteSelectAll)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EnumNB)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EnumQueryOneFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EnumQueryOneFileUnderCondition)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EnumFourFilesReaderThreads)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_EnumBlocking)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_EnumList2)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SqliteSelectDistinct)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FetchAlternating)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctAlternating)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [] {
        if (g_data) g_data->Remove();
    });
}
