// The import worker on a CSV file of TALVENOR_BENCH_IMPORT_ROWS rows (default 1,000,000) of ten columns:
// 追加 into a new table through the whole run (reader, mapping, batches of RthRecsCountMax through the
// user object's insert), beside SQLite reading the same file and inserting every row in one transaction
// with a prepared statement (what its shell's .import does); then the cost of taking the whole run back.
// Then 更新/追加 of TALVENOR_BENCH_UPSERT_ROWS rows (default 100,000; half new) keyed on an indexed column
// against the table, beside SQLite's upsert on a unique index in one transaction (ANALYZE run first). Half
// of the upsert's codes the table holds (odd), half are new (even); in the alternating rounds they come in
// order (argument 0) or scattered over the whole table in random order (1), as an update file sorted some
// other way meets it.
// Both pairs also run in alternating rounds, so that a machine whose speed drifts weighs on both (the
// upsert's rounds load their base table untimed), flushing to the disk as both do by default (SyncMode_OX
// 1, SQLite's synchronous FULL) or, to see the work apart from the disk, with flushes off on both sides.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchRounds.h"
#include "folders/defs/RuleFolderTbl.h"
#include "io/ImportSettings.h"
#include "io/ImportUndo.h"
#include "io/ReadingTh.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "query/select/TableInfo.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/engine/Orvex.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"

namespace {

int EnvRows(const char* name, int fallback) {
    const char* n = std::getenv(name);
    return n ? std::atoi(n) : fallback;
}
int Rows() { return EnvRows("TALVENOR_BENCH_IMPORT_ROWS", 1000000); }
int UpsertRows() { return EnvRows("TALVENOR_BENCH_UPSERT_ROWS", 100000); }

std::string TempName(const std::string& stem) { return "/tmp/talvenor-ibench-" + std::to_string(getpid()) + "-" + stem; }

const char* const kColumns[10] = {"code", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"};

// Row i: a unique code, four numbers and five texts.
std::string Line(int i, int code) {
    std::ostringstream s;
    s << code << ',' << (i % 1000) << ',' << (i * 7 % 100000) << ',' << (i % 37) << ',' << (i * 13 % 9973) << ",name"
      << (i % 50000) << ",area" << (i % 47) << ",note " << (i % 1000) << ",x" << i << ",y" << (i % 11) << "\n";
    return s.str();
}

const std::string& CsvFile(const std::string& stem, int n, int firstCode, int step) {
    static std::string path;
    path = TempName(stem + ".csv");
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < n; ++i) out << Line(i, firstCode + i * step);
    return path;
}

// The upsert file: UpsertRows() rows whose codes are half odd (held by the base table of Rows() odd codes)
// and half even (new). Scattered: drawn at random from the whole range and written in random order; else
// the codes 1, 2, 3, ... in order.
std::string UpsertFile(const std::string& stem, bool scattered = true) {
    if (!scattered) return CsvFile(stem, UpsertRows(), 1, 1);
    std::mt19937 g(20261215);
    std::vector<int> odd(static_cast<size_t>(Rows())), even(static_cast<size_t>(Rows()));
    for (int i = 0; i < Rows(); ++i) {
        odd[static_cast<size_t>(i)] = 1 + 2 * i;
        even[static_cast<size_t>(i)] = 2 + 2 * i;
    }
    std::shuffle(odd.begin(), odd.end(), g);
    std::shuffle(even.begin(), even.end(), g);
    const size_t n = static_cast<size_t>(std::min(UpsertRows(), 2 * Rows()));
    std::vector<int> codes(odd.begin(), odd.begin() + static_cast<long>(std::min(n / 2, odd.size())));
    codes.insert(codes.end(), even.begin(), even.begin() + static_cast<long>(n - codes.size()));
    std::shuffle(codes.begin(), codes.end(), g);
    const std::string path = TempName(stem + ".csv");
    std::ofstream out(path, std::ios::binary);
    for (size_t i = 0; i < codes.size(); ++i) out << Line(static_cast<int>(i), codes[i]);
    return path;
}

// A table folder over a new table of the ten columns, only code indexed.
struct Target {
    explicit Target(const std::string& file) : path(file) {
        COrvex::Unlink(file.c_str());
        {
            COxRecord t;
            t.SetFileName(AnsiString(file));
            for (int c = 0; c < 10; ++c) t.AddColumn(AnsiString(kColumns[c]), c < 5 ? OxrTypeInt : OxrTypeString, 0);
            t.Open();
            // Only code is indexed, as in SQLite's table.
            for (int c = 1; c < 10; ++c) t.GetColInfoList()->Get(c + 1)->Flags |= oxr::kFlagNoIndex;
            t.WriteColInfoList();
        }
        folder.TableName = "T";
        folder.FileName = file.c_str();
        folder.InitTable();
        folder.CapInfoList = std::make_unique<CCapInfoList>();
        folder.UpdateCapInfoList();
    }
    ~Target() { COrvex::Unlink(path.c_str()); }
    std::unique_ptr<TReadingTh> Worker(const std::string& csv, int op) {
        auto w = std::make_unique<TReadingTh>(true);
        w->Param->RuleFolder = &folder;
        w->Param->FileName = csv.c_str();
        w->Param->Kind = CReadCsvParam::KindComma;
        w->Param->Operation = op;
        w->Param->Condition = "'T.code = ' + condstr(code)";
        for (int c = 0; c < 10; ++c) w->Param->Columns.AddObject(AnsiString("T.") + kColumns[c], reinterpret_cast<void*>(c));
        return w;
    }
    std::string path;
    CRuleFolderTbl folder{nullptr};
};

// Processor time of the whole process so far, in milliseconds: the import's worker thread does the work
// while the caller waits, so on a busy machine this shows the work's own cost beside the wall clock.
double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

void Run(TReadingTh& w) {
    w.Start();
    w.WaitFor();
}

void BM_ImportAdd(benchmark::State& state) {
    SilentPrintErr = true;
    SyncMode_OX = 0;
    const std::string csv = CsvFile("add", Rows(), 1, 1);
    for (auto _ : state) {
        Target target(TempName("add.oxr"));
        ReadCsvKeepStored = true;
        auto w = target.Worker(csv, CReadCsvParam::OpAdd);
        Run(*w);
        if (w->SuccessCount != Rows()) state.SkipWithError("not every row stored");
    }
    state.SetItemsProcessed(state.iterations() * Rows());
    std::remove(csv.c_str());
}

// Adds the rows of csv to T on this thread in batches of RthRecsCountMax, through the insert the import
// worker uses.
void AddRows(CRecFileList* files, const std::string& csv) {
    AnsiString cols;
    for (int c = 0; c < 10; ++c) cols += AnsiString(c ? "," : "") + "T." + kColumns[c];
    std::ifstream in(csv, std::ios::binary);
    CTableInfoList infos;
    std::vector<std::unique_ptr<TStringList>> held;
    TList batch;
    auto flush = [&] {
        if (batch.Count() > 0) files->Insert_d(&infos, cols, "T", &batch);
        batch.Clear();
        held.clear();
    };
    std::string line;
    while (std::getline(in, line)) {
        auto row = std::make_unique<TStringList>();
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) row->Add(AnsiString(field));
        batch.Add(row.get());
        held.push_back(std::move(row));
        if (batch.Count() >= ImportBatchSize()) flush();
    }
    flush();
}

void BM_ImportTakeBack(benchmark::State& state) {
    SilentPrintErr = true;
    SyncMode_OX = 0;
    const std::string csv = CsvFile("back", Rows(), 1, 1);
    for (auto _ : state) {
        state.PauseTiming();
        Target target(TempName("back.oxr"));
        CImportUndo undo;
        AnsiString error;
        CRecFileList* files = target.folder.GetDbHandle()->GetRecFileList();
        // The undo takes back what its own thread added: the rows go in here, in the import's batches.
        undo.Begin(files, "T", error);
        AddRows(files, csv);
        state.ResumeTiming();
        int removed = 0, restored = 0;
        if (!undo.Rollback(removed, restored, error) || removed != Rows()) state.SkipWithError("not taken back");
    }
    state.SetItemsProcessed(state.iterations() * Rows());
    std::remove(csv.c_str());
}

void BM_ImportUpdateAdd(benchmark::State& state) {
    SilentPrintErr = true;
    SyncMode_OX = 0;
    const std::string base = CsvFile("base", Rows(), 1, 2);  // odd codes
    const std::string upd = UpsertFile("upd");
    for (auto _ : state) {
        state.PauseTiming();
        Target target(TempName("upsert.oxr"));
        ReadCsvKeepStored = true;
        auto add = target.Worker(base, CReadCsvParam::OpAdd);
        Run(*add);
        state.ResumeTiming();
        ReadCsvKeepStored = false;  // as the user runs it: a stop takes it back
        auto w = target.Worker(upd, CReadCsvParam::OpUpdateAdd);
        Run(*w);
        if (w->SuccessCount != UpsertRows()) state.SkipWithError("not every row stored");
    }
    state.SetItemsProcessed(state.iterations() * UpsertRows());
    std::remove(base.c_str());
    std::remove(upd.c_str());
}

// A table's rows as a count and a sum that does not depend on their order: each row's ten values joined
// by "," hashed (FNV-1a). Ours and SQLite's tables hold the same rows when both agree.
struct RowPrint {
    long long rows = 0;
    uint64_t sum = 0;
    void Add(const std::string& row) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char ch : row) h = (h ^ ch) * 1099511628211ull;
        ++rows;
        sum += h;
    }
    bool operator==(const RowPrint& other) const { return rows == other.rows && sum == other.sum; }
};

RowPrint OurRows(Target& target) {
    std::unique_ptr<CDbHandle> handle(target.folder.GetDbHandle()->Clone());
    AnsiString cols;
    for (int c = 0; c < 10; ++c) cols += AnsiString(c ? "," : "") + "T." + kColumns[c];
    handle->ListStart("", cols);
    RowPrint print;
    TStringList row;
    while ((row.Clear(), handle->ListNext(&row))) {
        std::string line;
        for (int i = 0; i < row.Count(); ++i) line += (i ? "," : "") + row[i].str();
        print.Add(line);
    }
    handle->ListEnd();
    return print;
}

RowPrint SqliteRows(sqlite3* db) {
    RowPrint print;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT code,c1,c2,c3,c4,c5,c6,c7,c8,c9 FROM t", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string line;
        for (int c = 0; c < 10; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            line += (c ? "," : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
        print.Add(line);
    }
    sqlite3_finalize(st);
    return print;
}

// SQLite: the file read line by line, split at commas, bound and inserted in one transaction.
void LoadSqlite(sqlite3* db, const std::string& csv, const char* sql) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::ifstream in(csv, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = 0;
        for (int c = 0; c < 10; ++c) {
            size_t end = line.find(',', start);
            if (end == std::string::npos) end = line.size();
            if (c < 5)
                sqlite3_bind_int64(st, c + 1, std::atoll(line.c_str() + start));
            else
                sqlite3_bind_text(st, c + 1, line.data() + start, static_cast<int>(end - start), SQLITE_TRANSIENT);
            start = end + 1;
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

sqlite3* NewSqlite(const std::string& file, bool flushed = true) {
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    if (!flushed) sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE t(code INTEGER, c1 INTEGER, c2 INTEGER, c3 INTEGER, c4 INTEGER, c5 TEXT, c6 TEXT, c7 "
                 "TEXT, c8 TEXT, c9 TEXT); CREATE UNIQUE INDEX t_code ON t(code);",
                 nullptr, nullptr, nullptr);
    return db;
}

constexpr const char* kInsert = "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kUpsert =
    "INSERT INTO t VALUES(?,?,?,?,?,?,?,?,?,?) ON CONFLICT(code) DO UPDATE SET c1=excluded.c1, c2=excluded.c2, "
    "c3=excluded.c3, c4=excluded.c4, c5=excluded.c5, c6=excluded.c6, c7=excluded.c7, c8=excluded.c8, c9=excluded.c9";

void BM_SqliteImport(benchmark::State& state) {
    const std::string csv = CsvFile("sadd", Rows(), 1, 1);
    const std::string file = TempName("s.db");
    for (auto _ : state) {
        sqlite3* db = NewSqlite(file);
        LoadSqlite(db, csv, kInsert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * Rows());
    std::remove(file.c_str());
    std::remove(csv.c_str());
}

void BM_SqliteUpsert(benchmark::State& state) {
    const std::string base = CsvFile("sbase", Rows(), 1, 2);
    const std::string upd = UpsertFile("supd");
    const std::string file = TempName("u.db");
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = NewSqlite(file);
        LoadSqlite(db, base, kInsert);
        sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        LoadSqlite(db, upd, kUpsert);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * UpsertRows());
    std::remove(file.c_str());
    std::remove(base.c_str());
    std::remove(upd.c_str());
}

// The lines of a file, in order.
std::vector<std::string> FileLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Every row of our table as its CSV line (the values shown, joined by commas), in the order of the ids.
std::vector<std::string> OurLines(const std::string& file) {
    COxRecord t;
    t.SetFileName(AnsiString(file));
    std::vector<std::string> lines;
    if (t.Open() < 0) return lines;
    t.ClearCond();
    t.AddCond(oxr::kRecIdColumn, oxr::OpAll, "");
    t.AddCondEnd();
    COxrValueList values;
    for (int r; (r = t.GetRecNB(values)) >= 0;) {
        if (r != 1) continue;
        std::string line;
        for (int c = 1; c < values.Count(); ++c) line += (c > 1 ? "," : "") + values.Get(c)->ToDisp().str();
        lines.push_back(line);
    }
    return lines;
}

// Every row of SQLite's table as its CSV line, in the order of its rows.
std::vector<std::string> SqliteLines(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM t ORDER BY rowid", -1, &st, nullptr);
    std::vector<std::string> lines;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string line;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            line += (c > 0 ? "," : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
        lines.push_back(line);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return lines;
}

// 追加 and SQLite's load of the same file in alternating rounds (BenchRounds.h), each round on a new table,
// by the wall clock and by processor time ("cpu"); state.range(0): both flush (1) or neither (0). After the
// rounds both tables of the last round are checked to hold the file's rows.
void BM_ImportAddAlternating(benchmark::State& state) {
    SilentPrintErr = true;
    const bool flushed = state.range(0) != 0;
    const int savedSync = SyncMode_OX;
    SyncMode_OX = flushed ? 1 : 0;
    const std::string csv = CsvFile("alt", Rows(), 1, 1);
    const std::string file = TempName("alt.db");
    int stored = 0;
    std::vector<std::string> ours;
    bench::AlternateRounds(state, {{"ox",
                                    [&](bench::Round& round) {
                                        const auto t0 = std::chrono::steady_clock::now();
                                        const double c0 = CpuMs();
                                        Target target(TempName("alt.oxr"));
                                        ReadCsvKeepStored = true;
                                        auto w = target.Worker(csv, CReadCsvParam::OpAdd);
                                        Run(*w);
                                        stored = w->SuccessCount;
                                        round.extra["cpu"] = CpuMs() - c0;
                                        round.ms = std::chrono::duration<double, std::milli>(
                                                       std::chrono::steady_clock::now() - t0)
                                                       .count();
                                        ours = OurLines(target.path);  // after the timing
                                    }},
                                   {"sqlite", [&](bench::Round& round) {
                                        const double c0 = CpuMs();
                                        sqlite3* db = NewSqlite(file, flushed);
                                        LoadSqlite(db, csv, kInsert);
                                        sqlite3_close(db);
                                        round.extra["cpu"] = CpuMs() - c0;
                                    }}});
    SyncMode_OX = savedSync;
    const std::vector<std::string> lines = FileLines(csv);
    if (stored != Rows()) state.SkipWithError("not every row stored");
    else if (ours != lines || SqliteLines(file) != lines) state.SkipWithError("the stored rows differ");
    state.counters["rows"] = Rows();
    std::remove(file.c_str());
    std::remove(csv.c_str());
}

// 更新/追加 and SQLite's upsert in alternating rounds: each round loads its base table untimed and times the
// upsert alone, by the wall clock and by processor time ("cpu"); state.range(1): both flush (1) or neither.
// After each side's first round its table is read back untimed: both must hold the same rows.
void BM_ImportUpdateAddAlternating(benchmark::State& state) {
    SilentPrintErr = true;
    const bool flushed = state.range(1) != 0;
    const int savedSync = SyncMode_OX;
    SyncMode_OX = flushed ? 1 : 0;
    const std::string base = CsvFile("altbase", Rows(), 1, 2);  // odd codes
    const std::string upd = UpsertFile("altupd", state.range(0) != 0);
    const std::string file = TempName("altu.db");
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    int stored = 0;
    RowPrint ours, theirs;
    bench::AlternateRounds(state, {{"ox",
                                    [&](bench::Round& round) {
                                        Target target(TempName("altu.oxr"));
                                        ReadCsvKeepStored = true;
                                        auto add = target.Worker(base, CReadCsvParam::OpAdd);
                                        Run(*add);
                                        ReadCsvKeepStored = false;  // as the user runs it
                                        const auto t0 = Clock::now();
                                        const double c0 = CpuMs();
                                        auto w = target.Worker(upd, CReadCsvParam::OpUpdateAdd);
                                        Run(*w);
                                        round.ms = since(t0);
                                        round.extra["cpu"] = CpuMs() - c0;
                                        stored = w->SuccessCount;
                                        w.reset();
                                        if (ours.rows == 0) ours = OurRows(target);
                                    }},
                                   {"sqlite", [&](bench::Round& round) {
                                        sqlite3* db = NewSqlite(file, flushed);
                                        LoadSqlite(db, base, kInsert);
                                        sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
                                        const auto t0 = Clock::now();
                                        const double c0 = CpuMs();
                                        LoadSqlite(db, upd, kUpsert);
                                        round.ms = since(t0);
                                        round.extra["cpu"] = CpuMs() - c0;
                                        if (theirs.rows == 0) theirs = SqliteRows(db);
                                        sqlite3_close(db);
                                    }}});
    SyncMode_OX = savedSync;
    if (stored != UpsertRows()) state.SkipWithError("not every row stored");
    else if (!(ours == theirs)) state.SkipWithError("the two tables hold different rows");
    state.counters["table_rows"] = static_cast<double>(ours.rows);
    state.counters["rows"] = UpsertRows();
    std::remove(file.c_str());
    std::remove(base.c_str());
    std::remove(upd.c_str());
}

}  // namespace

BENCHMARK(BM_ImportAddAlternating)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportUpdateAddAlternating)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Our run and SQLite's, a few repetitions each.
BENCHMARK(BM_ImportAdd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SqliteImport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ImportTakeBack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ImportUpdateAdd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_SqliteUpsert)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
