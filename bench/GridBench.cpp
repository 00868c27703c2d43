// Painting speed of the extended grid: one page of a 1,000 x 20 grid, and paging through 1,000,000 rows
// whose texts the owner supplies as they come into view (and drops as they leave), with the memory it takes;
// and the grid filler laying 1,000,000 result rows of 10 columns into a grid, whose texts it writes only for
// the rows in view (time of a fill with its first page, and the memory the grid holds beyond the rows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "views/CapInfoAccess.h"
#include "views/GridUtil.h"
#include "views/StringGridEx.h"

namespace {

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

AnsiString CellText(int c, int r) {
    AnsiString s;
    s.sprintf(c % 3 == 0 ? "顧客%07d" : "%d", r * 20 + c);
    return s;
}

void Render(TStringGridEx& grid, QImage& frame) {
    frame.fill(Qt::white);
    grid.viewport()->render(&frame);
}

void BM_PaintPage(benchmark::State& state) {
    TStringGridEx grid;
    grid.SetColCount(21);
    grid.SetRowCount(1001);
    grid.resize(1600, 900);
    for (int c = 1; c < 21; ++c) grid.GridColumns()->Items(c)->SetDisplayMask(c % 3 == 1 ? "#,##0" : "");
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c < 21; ++c) grid.SetCells(c, r, CellText(c, r));
    QImage frame(grid.viewport()->size(), QImage::Format_RGB32);
    for (auto _ : state) Render(grid, frame);
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);

void BM_PageThroughMillionRows(benchmark::State& state) {
    const double before = ResidentMegabytes();
    TStringGridEx grid;
    grid.SetColCount(21);
    grid.SetRowCount(1000001);
    grid.resize(1600, 900);
    // The owner writes the rows in view and frees those that left it.
    int shownTop = 1, shownLast = 0;
    auto supply = [&](TObject*) {
        const int top = grid.TopRow();
        const int last = std::min(grid.RowCount() - 1, top + grid.VisibleRowCount());
        for (int r = shownTop; r <= shownLast; ++r)
            if (r < top || r > last) grid.ClearRow(r);
        for (int r = top; r <= last; ++r)
            if (grid.Cells(1, r).IsEmpty())
                for (int c = 1; c < 21; ++c) grid.SetCells(c, r, CellText(c, r));
        shownTop = top;
        shownLast = last;
    };
    grid.OnTopLeftChanged = supply;
    supply(&grid);
    QImage frame(grid.viewport()->size(), QImage::Format_RGB32);
    const int page = grid.VisibleRowCount();
    int top = 1;
    for (auto _ : state) {
        top += page;
        if (top > grid.RowCount() - page) top = 1;
        grid.SetTopRow(top);
        Render(grid, frame);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows_held"] = grid.StoredRowCount();
    state.counters["grid_MB"] = ResidentMegabytes() - before;
}
BENCHMARK(BM_PageThroughMillionRows)->Unit(benchmark::kMillisecond)->Iterations(2000);


constexpr int kRows = 1000000;
constexpr int kCols = 10;

void BM_FillMillionRows(benchmark::State& state) {
    CCapInfoList caps;
    TStringList names;
    for (int c = 0; c < kCols; ++c) names.Add(AnsiString(("売上.列" + std::to_string(c)).c_str()));
    caps.Remake(&names);
    for (int c = 0; c < caps.Count(); ++c) {
        CapAccess::SetVisible(caps.Get(c), true);
        CapAccess::SetWidth(caps.Get(c), 80);
    }
    CStringsList rows;
    for (int r = 0; r < kRows; ++r) {
        auto* row = new TStringList;
        for (int c = 0; c < kCols; ++c) row->Add(AnsiString(std::to_string(r / (c + 1)).c_str()));
        rows.Add(row);
    }
    TStringGridEx grid;
    grid.resize(1200, 800);
    CGridUtil util;
    util.Grid = &grid;
    util.ShowNumber = true;
    const double before = ResidentMegabytes();
    int top = 0, fixed = 0;
    for (auto _ : state) {
        util.SetListViewData(gcfSearch, &caps, &rows);
        top = fixed = 0;
        util.PageVisible(&caps, &rows, top, fixed);
    }
    state.counters["grid_MB"] = ResidentMegabytes() - before;
    state.counters["rows"] = grid.RowCount() - 1;
}
BENCHMARK(BM_FillMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
