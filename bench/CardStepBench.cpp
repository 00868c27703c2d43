// The card window's step to the next selected row of a result grid of 500,000 rows with 10,000 selected
// (scattered, fixed seed), beside the grid's own way of reaching the next selected row (its row marks
// walked from the current row, then scrolled to). Pairs: finding the next selected row (the card's
// sorted list, the grid's marks), the whole step over all selected rows (the card showing every record,
// the grid scrolling), and the step past the last selected row. No card step walks the rows: the card
// collects the selected rows once when it is shown; that pass is timed apart.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "bench/BenchRounds.h"
#include "cards/CardDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/ActionList.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {

constexpr int kRows = 500000;
constexpr int kSelected = 10000;
constexpr int kRecords = 100;  // distinct records behind the rows (the card shows record row % 100)

int AnswerOk(const AnsiString&, const AnsiString&, int) { return IDOK; }

struct TFixture {
    TStringGridEx grid;
    CCapInfoList caps;
    CStringsList rows;
    TCardDlg card;
    int first = 0, last = 0;

    TFixture() {
        TStringList names;
        names.Add("売上.伝票番号");
        names.Add("売上.数量");
        caps.Remake(&names);
        for (int i = 0; i < caps.Count(); ++i) CapAccess::SetIndex(caps.Get(i), i);
        for (int i = 0; i < kRecords; ++i) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(1000 + i).c_str()));
            row->Add(AnsiString(std::to_string(i * 7).c_str()));
            rows.Add(row);
        }
        grid.SetColCount(1 + caps.Count());
        grid.SetRowCount(1 + kRows);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.resize(600, 400);
        for (int c = 0; c < caps.Count(); ++c) grid.SetObjects(1 + c, 0, caps.Get(c));
        std::mt19937 random(82);
        std::vector<int> marks;
        std::uniform_int_distribution<int> pick(1, kRows);
        while (static_cast<int>(marks.size()) < kSelected) {
            const int r = pick(random);
            if (!grid.RowSelects(r)) {
                grid.SetRowSelects(r, true);
                marks.push_back(r);
            }
        }
        first = *std::min_element(marks.begin(), marks.end());
        last = *std::max_element(marks.begin(), marks.end());
        card.RecordIndexOf = [](int row) { return row <= 0 ? -1 : (row - 1) % kRecords; };
        card.SetItems(nullptr, &grid, &caps, &rows);
        card.show();
        QApplication::processEvents();
    }
    // The grid's own way: its marks walked from row to the next marked one, which is scrolled into view.
    int GridNext(int row, bool scroll = true) {
        int r = row + 1;
        while (r < grid.RowCount() && !grid.RowSelects(r)) ++r;
        if (r >= grid.RowCount()) return -1;
        if (!scroll) return r;
        const int top = grid.TopRow(), visible = std::max(grid.VisibleRowCount(), 1);
        if (r < top) grid.SetTopRow(r);
        else if (r >= top + visible) grid.SetTopRow(r - visible + 1);
        return r;
    }
};

TFixture& Fixture() {
    static TFixture* f = new TFixture;
    return *f;
}

// Finding the next selected row, 10,000 times from the first to the last: the card's sorted list beside
// the grid's row marks walked row by row.
void BM_NextSelectedRow(benchmark::State& state) {
    TFixture& f = Fixture();
    CCardRowSteps steps;
    steps.Build(1, f.grid.RowCount(), [&](int r) { return f.grid.RowSelects(r); });
    int cardSteps = 0, gridSteps = 0;
    bench::AlternateRounds(state, {bench::Side("card_rows_next",
                                               [&] {
                                                   cardSteps = 0;
                                                   for (int row = f.first; (row = steps.Next(row)) > 0;) ++cardSteps;
                                               }),
                                   bench::Side("grid_walk_next", [&] {
                                       gridSteps = 0;
                                       for (int row = f.first; (row = f.GridNext(row, false)) > 0;) ++gridSteps;
                                   })});
    state.counters["steps"] = cardSteps;
    if (cardSteps != gridSteps || cardSteps != kSelected - 1) state.SkipWithError("the two sides stepped differently");
}
BENCHMARK(BM_NextSelectedRow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole step as the user sees it, 10,000 times: the card's next (the record shown on the card and the
// grid scrolled to it) beside the grid's own move (the marks walked, the grid scrolled to the row).
void BM_CardStepsOverTheSelection(benchmark::State& state) {
    TFixture& f = Fixture();
    int cardSteps = 0, gridSteps = 0;
    // Between rounds the window takes its posted events, as it does between the user's clicks (untimed).
    bench::AlternateRounds(state, {bench::Side("card_next",
                                               [&](bench::Round& round) {
                                                   QApplication::processEvents();
                                                   f.card.CurrentRow = f.first;
                                                   cardSteps = 0;
                                                   const auto t0 = std::chrono::steady_clock::now();
                                                   while (f.card.NextExecute(f.card.OpeNext)) ++cardSteps;
                                                   round.ms = std::chrono::duration<double, std::milli>(
                                                                  std::chrono::steady_clock::now() - t0)
                                                                  .count();
                                               }),
                                   bench::Side("grid_move_next", [&] {
                                       int row = f.first;
                                       gridSteps = 0;
                                       while ((row = f.GridNext(row, true)) > 0) ++gridSteps;
                                   })});
    state.counters["steps"] = cardSteps;
    if (cardSteps != gridSteps || cardSteps != kSelected - 1) state.SkipWithError("the two sides stepped differently");
}
BENCHMARK(BM_CardStepsOverTheSelection)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StepPastTheLastSelectedRow(benchmark::State& state) {
    TFixture& f = Fixture();
    constexpr int kTimes = 100;
    bench::AlternateRounds(state, {bench::Side("card_next_at_end",
                                               [&] {
                                                   for (int i = 0; i < kTimes; ++i) {
                                                       f.card.CurrentRow = f.last;
                                                       if (f.card.NextExecute(f.card.OpeNext)) std::abort();
                                                   }
                                               }),
                                   bench::Side("grid_walk_at_end", [&] {
                                       for (int i = 0; i < kTimes; ++i)
                                           if (f.GridNext(f.last) > 0) std::abort();
                                   })});
    state.counters["steps_per_round"] = kTimes;
}
BENCHMARK(BM_StepPastTheLastSelectedRow)->Iterations(1)->Unit(benchmark::kMillisecond);

// The one pass over the row marks when the card is shown.
void BM_CollectTheSelectionOnShowing(benchmark::State& state) {
    TFixture& f = Fixture();
    CCardRowSteps steps;
    for (auto _ : state) steps.Build(1, f.grid.RowCount(), [&](int r) { return f.grid.RowSelects(r); });
    state.counters["selected"] = steps.Count();
}
BENCHMARK(BM_CollectTheSelectionOnShowing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetMessageBoxHook(&AnswerOk);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
