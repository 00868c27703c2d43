// Summary-card printing beside list printing of the same rows. The cards of a summary card source each hold
// a detail grid that runs over several pages (split at row boundaries, the label below it moved down), as
// many cards as make 5,000 pages; the list is one extended grid of all those rows, printed by the grid
// printer at the same resolution and row height. Pairs: the preview's page count (every card's printable
// items built and walked over the page breaks, then page 1 drawn; the grid printer's page layout, then page
// 1 drawn), and the page-break walk of one card whose grid holds every row beside the grid printer's layout
// of the list alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>

#include "bench/BenchRounds.h"
#include "cards/QvCardBox.h"
#include "cards/QvStrGrid.h"
#include "cards/core/PrCtrlList.h"
#include "cards/sumcard/QvSumCardPr.h"
#include "cards/sumcard/SumCardDlg.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "vcl/controls/Label.h"
#include "views/MavoGridPr.h"
#include "views/StringGridEx.h"

namespace {

constexpr int kRowsPerCard = 400;
constexpr int kPages = 5000;
constexpr int kRowHeight = 18;

int AnswerOk(const AnsiString&, const AnsiString&, int) { return IDOK; }

// A summary card source whose every card shows a heading, a detail grid of kRowsPerCard rows and a label
// below the grid.
struct Cards : TSumCardDlg {
    int count = 1, cur = 0;
    TQvStrGrid* grid;
    Cards() {
        auto* heading = new TLabel(CardBox1->Content());
        heading->SetBounds(10, 10, 200, 16);
        heading->SetCaption("heading");
        grid = new TQvStrGrid(CardBox1->Content());
        grid->SetColCount(3);
        grid->SetRowCount(kRowsPerCard);
        grid->SetDefaultRowHeight(kRowHeight);
        for (int r = 0; r < kRowsPerCard; ++r) grid->SetCells(1, r, CFormat("row%d", r));
        grid->SetBounds(10, 40, 300, 200);
        auto* below = new TLabel(CardBox1->Content());
        below->SetBounds(10, 250, 200, 16);
        below->SetCaption("below");
    }
    int GetPrCardCount() override { return count; }
    bool RewindPrCard() override {
        cur = 0;
        return true;
    }
    int MovePrCard(int n) override {
        const int target = std::clamp(cur + n, 0, count - 1);
        const int moved = target - cur;
        cur = target;
        return moved;
    }
};

struct TFixture {
    TPrinter printer;
    Cards cards;
    TQvSumCardPr sumPr{&printer};
    TStringGridEx list;
    TMavoGridPr listPr{&printer};
    TBitmap bmp;
    int pagesPerCard = 0;

    TFixture() {
        MaxSumCardPrint = 1000000000;
        sumPr.SumCardDlg = &cards;
        sumPr.BeginPreview(&bmp);
        pagesPerCard = std::max(1, sumPr.GetPageCount());
        cards.count = kPages / pagesPerCard;
        const int rows = cards.count * kRowsPerCard;
        list.SetColCount(3);
        list.SetRowCount(rows);
        list.SetDefaultRowHeight(kRowHeight);
        for (int c = 0; c < 3; ++c) list.SetColWidths(c, cards.grid->ColWidths(c));
        listPr.SetTargetGrid(&list);
        listPr.ShowPageNum = listPr.ShowPrintDate = false;
    }
};

TFixture& Fixture() {
    static TFixture* f = new TFixture;
    return *f;
}

// The preview's page count over every card beside the grid printer's page layout of the same rows.
void BM_PreviewPageCount(benchmark::State& state) {
    TFixture& f = Fixture();
    int sumPages = 0, listPages = 0;
    bench::AlternateRounds(state, {bench::Side("sumcard_preview",
                                               [&] {
                                                   f.sumPr.BeginPreview(&f.bmp);
                                                   sumPages = f.sumPr.GetPageCount();
                                               }),
                                   bench::Side("gridpr_preview", [&] {
                                       f.listPr.BeginPreview(&f.bmp);
                                       listPages = f.listPr.GetPageCount();
                                   })});
    state.counters["cards"] = f.cards.count;
    state.counters["sumcard_pages"] = sumPages;
    state.counters["list_pages"] = listPages;
    state.counters["rows"] = f.list.RowCount();
}
BENCHMARK(BM_PreviewPageCount)->Iterations(1)->Unit(benchmark::kMillisecond);

// The page-break walk of one card whose grid holds every row (one grid split some 5,000 times) beside the
// grid printer laying out the same rows.
void BM_PageBreakWalk(benchmark::State& state) {
    TFixture& f = Fixture();
    const int H = f.printer.PageHeight() - 2 * static_cast<int>(10 / 25.4 * f.printer.Resolution);
    const double yRatio = f.printer.Resolution / 96.0;
    auto rows = std::make_shared<TPrGridRows>();
    rows->LineWidth = 1;
    rows->Heights.assign(static_cast<size_t>(f.list.RowCount()), kRowHeight);
    rows->MakeEnds();
    TPrCtrlList base;
    {
        TPrCtrl heading;
        heading.Rect = TRect{0, 0, 100, 100};
        TPrCtrl grid;
        grid.Index = 1;
        grid.Rows = rows;
        grid.Rect = TRect{0, 250, 1800, 250 + static_cast<int>((1 + (kRowHeight + 1.0) * f.list.RowCount()) * yRatio)};
        TPrCtrl below;
        below.Index = 2;
        below.Rect = TRect{0, grid.Rect.Bottom + 50, 1000, grid.Rect.Bottom + 150};
        base = {heading, grid, below};
    }
    int walkPages = 0, pieces = 0, listPages = 0;
    bench::AlternateRounds(state, {bench::Side("sumcard_walk",
                                               [&] {
                                                   TPrCtrlList list = base;
                                                   PrCtrlPages::BreakPages(list, H, yRatio);
                                                   walkPages = PrCtrlPages::PageCount(list, H);
                                                   pieces = static_cast<int>(list.size());
                                               }),
                                   bench::Side("gridpr_layout", [&] {
                                       f.listPr.UpdatePrinter();
                                       listPages = f.listPr.GetPageCount();
                                   })});
    state.counters["walk_pages"] = walkPages;
    state.counters["walk_items"] = pieces;
    state.counters["list_pages"] = listPages;
}
BENCHMARK(BM_PageBreakWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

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
