// Card grid: TALVENOR_BENCH_ROWS rows (default 100,000; clerk and amount in scattered order), each beside
// SQLite's ORDER BY clerk, amount of the same rows in an in-memory table (with ANALYZE, no index: both sides
// sort), the two sides taking turns round by round.
// - SortTwoKeys: the rows attached to a card grid's row entries and sorted by the two keys; SQLite's query
//   stepped to its end. Each round of ours starts from the rows in their attached order (set up untimed).
// - FillCardGrid: five columns (slip, date, clerk, amount, quantity) put into a TQvStrGrid as the card
//   window does: the column descriptors laid out, every row attached (in one batch), the rows sorted by the two keys and
//   the first page painted (the cells of the rows in view computed then). SQLite orders the rows and steps
//   through all of them reading the five columns' texts. A round of ours starts from a new grid.
// - ScrollCardGrid: the filled and sorted grid (set up untimed) walked from the top to the last row a page
//   at a time, each page painted, which computes and draws the cells shown; SQLite does the same work as
//   in the fill, since its rows come out ready to read. A third side walks the same rows computing and
//   reading their cells without painting, which tells the cells' part from the drawing's (the ratio is the
//   painted walk's over SQLite's).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "BenchRounds.h"
#include "cards/QvStrGrid.h"
#include "cards/core/QvGridSort.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "support/CardGridCaps.h"

namespace {
using bench::CardGridCaption;

int Rows() {
    const char* n = std::getenv("TALVENOR_BENCH_ROWS");
    return n ? std::atoi(n) : 100000;
}

const char* const kClerks[] = {"佐藤 一郎", "鈴木 花子", "高橋 健", "田中 美咲", "伊藤 誠", "渡辺 洋子", "山本 翔",
                               "中村 彩", "小林 大輔", "加藤 恵"};

void SortTwoKeys(benchmark::State& state) {
    CCapInfoList caps;
    CardGridCaption(caps, "clerk", "担当者", 0, 0, 64);
    CardGridCaption(caps, "amount", "金額", 1, 1, 64);
    CStringsList rows;
    sqlite3* sql = nullptr;
    sqlite3_open(":memory:", &sql);
    sqlite3_exec(sql, "CREATE TABLE t(clerk TEXT, amount INTEGER); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
    std::mt19937 random(11);
    for (int i = 0; i < Rows(); ++i) {
        auto* row = new TStringList;
        row->Add(kClerks[random() % 10]);
        const int amount = static_cast<int>(random() % 1000000);
        row->Add(AnsiString(amount));
        rows.Add(row);
        sqlite3_bind_text(insert, 1, row->Strings(0).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, amount);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(sql, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(sql, "SELECT * FROM t ORDER BY clerk, amount", -1, &query, nullptr);

    const std::vector<const CCapInfo*> keys{caps.Get(0), caps.Get(1)};
    TQvsgRowInfoList entries;
    bench::AlternateRounds(
        state,
        {bench::Side("grid_sort",
                     [&](bench::Round& round) {
                         entries.SetCount(rows.GetCount() + 1);
                         for (int i = 0; i < rows.GetCount(); ++i) entries[i + 1].RowData = rows.Get(i);
                         const auto t0 = std::chrono::steady_clock::now();
                         SortRowInfos(entries, keys);
                         round.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                     }),
         bench::Side("sqlite_order_by", [&] {
             int n = 0;
             while (sqlite3_step(query) == SQLITE_ROW) ++n;
             sqlite3_reset(query);
             benchmark::DoNotOptimize(n);
         })});
    state.counters["rows"] = rows.GetCount();
    sqlite3_finalize(query);
    sqlite3_close(sql);
}
}  // namespace

BENCHMARK(SortTwoKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

// The rows of the fill and scroll rounds: five columns, in our rows and in SQLite's table t.
struct SalesRows {
    CCapInfoList caps;
    CStringsList rows;
    sqlite3* sql = nullptr;
    sqlite3_stmt* query = nullptr;

    SalesRows() {
        const char* const columns[][2] = {{"slip", "伝票番号"}, {"date", "売上日"}, {"clerk", "担当者"},
                                          {"amount", "金額"}, {"quantity", "数量"}};
        const int types[] = {1, 0, 0, 1, 1};
        for (int c = 0; c < 5; ++c) CardGridCaption(caps, columns[c][0], columns[c][1], types[c], c, 100);
        sqlite3_open(":memory:", &sql);
        sqlite3_exec(sql, "CREATE TABLE t(slip INTEGER, date TEXT, clerk TEXT, amount INTEGER, quantity INTEGER); BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?, ?, ?, ?, ?)", -1, &insert, nullptr);
        std::mt19937 random(11);
        for (int i = 0; i < Rows(); ++i) {
            AnsiString date;
            date.sprintf("2024/%02d/%02d", static_cast<int>(random() % 12) + 1, static_cast<int>(random() % 28) + 1);
            const int amount = static_cast<int>(random() % 1000000);
            const int quantity = static_cast<int>(random() % 100) + 1;
            auto* row = new TStringList;
            row->Add(AnsiString(10001 + i));
            row->Add(date);
            row->Add(kClerks[random() % 10]);
            row->Add(AnsiString(amount));
            row->Add(AnsiString(quantity));
            rows.Add(row);
            sqlite3_bind_int(insert, 1, 10001 + i);
            sqlite3_bind_text(insert, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, row->Strings(2).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 4, amount);
            sqlite3_bind_int(insert, 5, quantity);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(sql, "SELECT slip, date, clerk, amount, quantity FROM t ORDER BY clerk, amount", -1, &query,
                           nullptr);
    }
    ~SalesRows() {
        sqlite3_finalize(query);
        sqlite3_close(sql);
    }

    // SQLite's side: the ordered rows stepped through, every column read as text.
    void SqliteRound() {
        size_t bytes = 0;
        while (sqlite3_step(query) == SQLITE_ROW)
            for (int c = 0; c < 5; ++c) {
                const unsigned char* text = sqlite3_column_text(query, c);
                bytes += static_cast<size_t>(sqlite3_column_bytes(query, c)) + (text ? 1 : 0);
            }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(bytes);
    }

    // A new grid of the card window's size.
    static std::unique_ptr<TQvStrGrid> NewGrid() {
        auto grid = std::make_unique<TQvStrGrid>();
        grid->resize(640, 480);
        return grid;
    }
    // Ours: the columns, every row, the sort by clerk and amount, the first page painted.
    void Fill(TQvStrGrid& grid, QImage& frame) {
        grid.SetCapInfoList(&caps);
        grid.BeginRows();
        for (int i = 0; i < rows.GetCount(); ++i) grid.SetRowData(i, rows.Get(i));
        grid.EndRows();
        grid.Sort({2, 3});
        Paint(grid, frame);
    }
    static void Paint(TQvStrGrid& grid, QImage& frame) {
        frame.fill(Qt::white);
        grid.viewport()->render(&frame);
    }
};

void FillCardGrid(benchmark::State& state) {
    SalesRows sales;
    std::unique_ptr<TQvStrGrid> grid;
    QImage frame(640, 480, QImage::Format_RGB32);
    bench::AlternateRounds(state, {bench::Side("grid_fill",
                                               [&](bench::Round& round) {
                                                   grid = SalesRows::NewGrid();
                                                   const auto t0 = std::chrono::steady_clock::now();
                                                   sales.Fill(*grid, frame);
                                                   round.ms = std::chrono::duration<double, std::milli>(
                                                                  std::chrono::steady_clock::now() - t0)
                                                                  .count();
                                                   grid.reset();
                                               }),
                                   bench::Side("sqlite_order_by_read", [&] { sales.SqliteRound(); })});
    state.counters["rows"] = sales.rows.GetCount();
}
BENCHMARK(FillCardGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

void ScrollCardGrid(benchmark::State& state) {
    SalesRows sales;
    std::unique_ptr<TQvStrGrid> grid;
    QImage frame(640, 480, QImage::Format_RGB32);
    int pages = 0;
    bench::AlternateRounds(state, {bench::Side("grid_scroll",
                                               [&](bench::Round& round) {
                                                   grid = SalesRows::NewGrid();
                                                   sales.Fill(*grid, frame);
                                                   const auto t0 = std::chrono::steady_clock::now();
                                                   pages = 0;
                                                   const int step = std::max(1, grid->VisibleRowCount());
                                                   for (int top = grid->FixedRows(); top < grid->RowCount();
                                                        top += step) {
                                                       grid->SetTopRow(top);
                                                       SalesRows::Paint(*grid, frame);
                                                       ++pages;
                                                   }
                                                   round.ms = std::chrono::duration<double, std::milli>(
                                                                  std::chrono::steady_clock::now() - t0)
                                                                  .count();
                                                   grid.reset();
                                               }),
                                   bench::Side("sqlite_order_by_read", [&] { sales.SqliteRound(); }),
                                   bench::Side("grid_scroll_cells_only",
                                               [&](bench::Round& round) {
                                                   grid = SalesRows::NewGrid();
                                                   sales.Fill(*grid, frame);
                                                   const auto t0 = std::chrono::steady_clock::now();
                                                   size_t bytes = 0;
                                                   for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
                                                       grid->CheckCellsData(r);
                                                       for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
                                                           bytes += static_cast<size_t>(grid->Cells(c, r).Length());
                                                   }
                                                   benchmark::DoNotOptimize(bytes);
                                                   round.ms = std::chrono::duration<double, std::milli>(
                                                                  std::chrono::steady_clock::now() - t0)
                                                                  .count();
                                                   grid.reset();
                                               })});
    state.counters["rows"] = sales.rows.GetCount();
    state.counters["pages"] = pages;
}
BENCHMARK(ScrollCardGrid)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
