// Painting speed of the extended grid: one page of a 1,000 x 20 grid, and paging through 1,000,000 rows
// whose texts the owner supplies as they come into view (and drops as they leave), with the memory it takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
