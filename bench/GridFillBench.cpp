// Filling a result grid with 1,000,000 rows of 10 columns: the fill lays out only the structure and an
// unloaded mark per row, and paging writes the texts of the rows in view. Reports the time of a fill and of
// one page, and the memory the grid holds beyond the result rows themselves.
#include <benchmark/benchmark.h>

#include <QApplication>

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
