// Getting results out: CSV output of 500,000 rows of 20 columns to a file in each encoding (the output's
// own steps: the line writer over every row with decorations stripped, the encoding, the file written
// whole), beside the sqlite3 shell's CSV output of the same table; and the grid printer writing 50,000 and
// 100,000 grid rows to PDF (pages per second, and its page layout, which should grow linearly with rows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "app/output/CsvOutput.h"
#include "bench/BenchRounds.h"
#include "io/CsvFile.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "vcl/Printer.h"
#include "views/CapInfoAccess.h"
#include "views/MavoGridPr.h"
#include "views/StringGridEx.h"

namespace {

constexpr int kCsvRows = 500000;
constexpr int kCsvCols = 20;

// Field c of row r: numbers, Japanese names, dates, and now and then a field that needs quoting.
AnsiString Field(int r, int c) {
    switch (c % 5) {
        case 0: return IntToStr(r * 7 + c);
        case 1: return CFormat("顧客%06d", (r * 31 + c) % 100000);
        case 2: return CFormat("2026/%02d/%02d", r % 12 + 1, r % 28 + 1);
        case 3: return r % 50 == 0 ? CFormat("品名, \"%d\"", r) : CFormat("商品%d", r % 977);
        default: return CFormat("%d.%02d", r % 10000, c);
    }
}

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

AnsiString ScratchFile(const char* name) { return AnsiString((Scratch().path().toStdString() + "/" + name).c_str()); }

std::vector<std::unique_ptr<TStringList>>& CsvRows() {
    static std::vector<std::unique_ptr<TStringList>> rows;
    if (rows.empty()) {
        rows.reserve(kCsvRows);
        for (int r = 0; r < kCsvRows; ++r) {
            auto row = std::make_unique<TStringList>();
            for (int c = 0; c < kCsvCols; ++c) row->Add(Field(r, c));
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The same rows in an SQLite table (text in UTF-8, as its shell writes them).
const AnsiString& SqliteDb() {
    static AnsiString db;
    if (!db.IsEmpty()) return db;
    db = ScratchFile("rows.db");
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    std::string create = "CREATE TABLE t(";
    std::string insert = "INSERT INTO t VALUES(";
    for (int c = 0; c < kCsvCols; ++c) {
        create += (c ? ",c" : "c") + std::to_string(c);
        insert += c ? ",?" : "?";
    }
    sqlite3_exec(h, (create + ")").c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, (insert + ")").c_str(), -1, &st, nullptr);
    for (const auto& row : CsvRows()) {
        for (int c = 0; c < kCsvCols; ++c) {
            const std::string utf8 = CsvOutput::Encode(row->Strings(c), CsvOutput::EncUtf8);
            sqlite3_bind_text(st, c + 1, utf8.c_str(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return db;
}

void OurCsv(int encoding) {
    AnsiString text;
    TStringList line;
    for (const auto& row : CsvRows()) {
        line.Clear();
        for (int c = 0; c < row->Count(); ++c) line.Add(CapAccess::StripES(row->Strings(c)));
        text += CCsvFile::XsvText(line, ',') + "\r\n";
    }
    if (!CsvOutput::WriteFile(ScratchFile("ours.csv"), CsvOutput::Encode(text, encoding))) std::abort();
}

void SqliteCsv() {
    const std::string cmd = "sqlite3 -csv " + std::string(SqliteDb().c_str()) + " 'SELECT * FROM t' > " +
                            ScratchFile("sqlite.csv").c_str();
    if (std::system(cmd.c_str()) != 0) std::abort();
}

void BM_CsvOutput(benchmark::State& state) {
    CsvRows();
    SqliteDb();
    bench::AlternateRounds(state, {{"sjis", [] { OurCsv(CsvOutput::EncShiftJis); }},
                                   {"sqlite", SqliteCsv},
                                   {"utf8", [] { OurCsv(CsvOutput::EncUtf8); }},
                                   {"utf16", [] { OurCsv(CsvOutput::EncUtf16); }}});
}
BENCHMARK(BM_CsvOutput)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A grid of rows x 8 columns as the list shows it: a heading row, a row-number column.
std::unique_ptr<TStringGridEx> MakeGrid(int rows) {
    auto g = std::make_unique<TStringGridEx>();
    g->SetColCount(8);
    g->SetRowCount(rows + 1);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    for (int c = 1; c < 8; ++c) g->SetCells(c, 0, CFormat("項目%d", c));
    for (int r = 1; r <= rows; ++r) {
        g->SetCells(0, r, IntToStr(r));
        for (int c = 1; c < 8; ++c) g->SetCells(c, r, Field(r, c));
    }
    return g;
}

void BM_PrintPdf(benchmark::State& state) {
    const int rows = int(state.range(0));
    auto grid = MakeGrid(rows);
    TPrinter printer;
    printer.FileName = ScratchFile("list.pdf");
    TMavoGridPr pr(&printer);
    pr.SetTargetGrid(grid.get());
    std::vector<double> layout, print;
    for (auto _ : state) {
        for (int k = 0; k < bench::RoundCount(); ++k) {
            auto t0 = std::chrono::steady_clock::now();
            pr.UpdatePrinter();
            auto t1 = std::chrono::steady_clock::now();
            layout.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (!printer.BeginDoc()) std::abort();
            pr.GoPrint();
            if (!printer.EndDoc()) std::abort();
            print.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
        }
    }
    std::sort(layout.begin(), layout.end());
    std::sort(print.begin(), print.end());
    state.counters["pages"] = pr.PageCount();
    state.counters["layout_ms"] = layout[layout.size() / 2];
    state.counters["pages_per_s"] = pr.PageCount() / print[print.size() / 2];
    state.counters["pps_min"] = pr.PageCount() / print.back();
    state.counters["pps_max"] = pr.PageCount() / print.front();
}
BENCHMARK(BM_PrintPdf)->Arg(50000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
