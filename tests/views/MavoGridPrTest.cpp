// The grid printer: page breaks down and across (exact fits, rows taller than a page, no repeated fixed
// area, scale), the pages a print draws, a failing print, preview stepping, spans cut by a page break,
// ledger lines left out, the fill escape, a printed PDF read back for its footer, cell texts and a
// vertical heading, and figures wider than their printed column drawn smaller, never cut.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/PrintSystem.h"
#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "views/MavoGridPr.h"
#include "views/StringGridEx.h"

namespace {

const AnsiString kEsc(char(27));

// A grid printed at 96 dots per inch, so that printer dots equal screen pixels and sizes are exact.
struct GridPrinter : testing::Test {
    QTemporaryDir dir;
    TPrinter printer;
    TStringGridEx grid;
    std::unique_ptr<TMavoGridPr> pr;
    std::vector<std::pair<int, int>> pages;  // (across, down) of every page drawn

    void SetUp() override {
        printer.Resolution = 96;
        printer.FileName = AnsiString(dir.filePath("grid.pdf").toUtf8().constData());
        pr = std::make_unique<TMavoGridPr>(&printer);
        pr->SetTargetGrid(&grid);
        pr->OnBeginPage = [this](TObject*) { pages.push_back({pr->CurrPageX(), pr->CurrPageY()}); };
        grid.SetGridLineWidth(1);
        Shape(2, 11, 1, 1, 99, 9);
    }
    void Shape(int cols, int rows, int fixedCols, int fixedRows, int width, int height) {
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.SetFixedCols(fixedCols);
        grid.SetFixedRows(fixedRows);
        for (int c = 0; c < cols; ++c) grid.SetColWidths(c, width);
        for (int r = 0; r < rows; ++r) grid.SetRowHeights(r, height);
    }
    // The printable height at 96 dpi: the page less the 10 mm margins at top and bottom.
    int PrintHeight() const { return printer.PageHeight() - 2 * 38; }
    std::vector<int> DownStarts() {
        std::vector<int> s;
        for (int p = 1; p <= pr->PageCountY(); ++p) s.push_back(pr->GetTatepageStartAt(p));
        return s;
    }
    void Print() {
        ASSERT_TRUE(printer.BeginDoc());
        pr->GoPrint();
        ASSERT_TRUE(printer.EndDoc());
    }
};

}  // namespace

TEST_F(GridPrinter, PageBreaksDown) {
    // One heading row of height H0 and ten rows of 9 (10 with the line) fill the page exactly: no page of
    // headings alone follows.
    const int H0 = PrintHeight() - 102;
    grid.SetRowHeights(0, H0);
    pr->UpdatePrinter();
    EXPECT_EQ(DownStarts(), std::vector<int>{1});
    EXPECT_EQ(pr->PageCount(), 1);
    grid.SetRowCount(12);
    grid.SetRowHeights(11, 9);
    pr->UpdatePrinter();
    EXPECT_EQ(DownStarts(), (std::vector<int>{1, 11}));

    // A row taller than the page stands alone on its page; the rows around it move on.
    Shape(2, 4, 1, 1, 99, 9);
    grid.SetRowHeights(2, 5000);
    pr->UpdatePrinter();
    EXPECT_EQ(DownStarts(), (std::vector<int>{1, 2, 3}));

    // Without the repeated fixed area the first page begins at row 0.
    Shape(2, 300, 1, 1, 99, 9);
    pr->SetDrawFixedArea(false);
    EXPECT_EQ(pr->GetTatepageStartAt(1), 0);
    pr->SetDrawFixedArea(true);
    EXPECT_EQ(pr->GetTatepageStartAt(1), 1);

    // Scale 50 takes about twice the rows on a page.
    const int full = pr->GetTatepageStartAt(2) - pr->GetTatepageStartAt(1);
    pr->Scale = 50;
    pr->UpdatePrinter();
    const int half = pr->GetTatepageStartAt(2) - pr->GetTatepageStartAt(1);
    EXPECT_NEAR(double(half) / full, 2.0, 0.1) << full << " " << half;
}

TEST_F(GridPrinter, PrintDrawsTheChosenPagesDownOfEveryStripAcross) {
    // Two pages across (columns of 400), four down.
    Shape(3, 4 * 100, 0, 1, 299, 9);
    pr->UpdatePrinter();
    ASSERT_EQ(pr->PageCountX(), 2);
    ASSERT_GE(pr->PageCountY(), 4);
    const int down = pr->PageCountY();
    pr->SetFromPage(2);
    pr->SetToPage(3);
    Print();
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 2}, {2, 3}}));
    EXPECT_EQ(printer.PageNumber(), 4);
    // Past the last page, or 0: to the last.
    for (int to : {99, 0}) {
        pages.clear();
        pr->SetFromPage(down);
        pr->SetToPage(to);
        Print();
        EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{1, down}, {2, down}})) << to;
    }
    EXPECT_EQ(pr->ToPage(), -1);

    // An error ends the print quietly: no later page is drawn, and nothing reaches the file: the PDF of the
    // print before stays as it was, with no scratch file beside it.
    const auto contents = [this] {
        QFile file(dir.filePath("grid.pdf"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    ASSERT_FALSE(before.isEmpty());
    pages.clear();
    pr->SetFromPage(1);
    pr->OnBeginPage = [this](TObject*) {
        pages.push_back({pr->CurrPageX(), pr->CurrPageY()});
        if (pages.size() == 2) throw std::runtime_error("out of paper");
    };
    ASSERT_TRUE(printer.BeginDoc());
    pr->GoPrint();
    printer.Abort();
    EXPECT_TRUE(pr->PrintFailed());
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"grid.pdf"});
}

TEST_F(GridPrinter, PreviewStepsDownFirst) {
    Shape(3, 200, 0, 1, 299, 9);
    TBitmap bmp;
    pr->BeginPreview(&bmp);
    EXPECT_EQ(bmp.Width(), printer.PageWidth());  // 1000 thousandths at 96 dpi: one pixel per dot
    ASSERT_EQ(pr->PageCountX(), 2);
    const int down = pr->PageCountY();
    std::vector<std::pair<int, int>> order{{1, 1}};
    while (pr->PreviewNextPage()) order.push_back({pr->CurrPageX(), pr->CurrPageY()});
    order.push_back({pr->CurrPageX(), pr->CurrPageY()});
    ASSERT_EQ(int(order.size()), pr->PageCount());
    EXPECT_EQ(order[1], std::make_pair(1, 2));
    EXPECT_EQ(order[size_t(down)], std::make_pair(2, 1));
    EXPECT_EQ(order.back(), std::make_pair(2, down));
    EXPECT_TRUE(pr->PreviewPriorPage());
    EXPECT_EQ(std::make_pair(pr->CurrPageX(), pr->CurrPageY()), std::make_pair(2, down - 1));
    // Past the last page nothing is drawn and the page across stays the last.
    pr->PreviewNextPage();
    EXPECT_FALSE(pr->PreviewNextPage());
    EXPECT_EQ(pr->CurrPageX(), 2);
}

TEST_F(GridPrinter, SpanCutByAPageBreakIsDrawnAgainFromItsFirstCellThere) {
    // Columns of 200 with the line: three fit across; a span over columns 2..4 crosses into page 2.
    Shape(5, 3, 0, 1, 199, 20);
    grid.SetColSpan(2, 1, 3);
    pr->UpdatePrinter();
    ASSERT_EQ(pr->GetYokopageStartAt(2), 3);
    std::vector<std::pair<int, int>> drawn;  // (column, width) of row 1 on the page
    pr->OnDrawCell = [&](int c, int r, const TRect& R) {
        if (r == 1) drawn.push_back({c, R.Width()});
    };
    TBitmap bmp;
    pr->BeginPreview(&bmp);
    // Cut at the printable edge on its first page.
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{0, 199}, {1, 199}, {2, 199}}));
    drawn.clear();
    pr->PreviewNextPage();
    pr->PreviewNextPage();
    ASSERT_EQ(pr->CurrPageX(), 2);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{3, 399}}));
}

TEST_F(GridPrinter, LedgerLinesAndFillEscape) {
    Shape(2, 5, 1, 1, 99, 20);
    TBitmap bmp;
    // The horizontal lines met going down column 1.
    auto linesDown = [&] {
        pr->BeginPreview(&bmp);
        const QImage img = bmp.Image();
        int runs = 0;
        bool dark = false;
        for (int y = 0; y < img.height(); ++y) {
            const bool d = IsDark(img.pixelColor(38 + 1 + 100 + 50, y));
            if (d && !dark) ++runs;
            dark = d;
        }
        return runs;
    };
    pr->OnGetCellString = [](AnsiString&, bool&, int, int, bool) {};
    const int all = linesDown();
    pr->OnGetCellString = [](AnsiString&, bool& line, int c, int r, bool) { line = !(c == 1 && r == 3); };
    EXPECT_EQ(linesDown(), all - 1);

    // The fill escape colours the whole cell (Windows colour values: red in the low byte).
    pr->OnGetCellString = nullptr;
    grid.SetCells(1, 2, kEsc + "|C2" + "0000FF|x");
    pr->BeginPreview(&bmp);
    const int x = 38 + 1 + 100 + 80, y = 38 + 1 + 21 * 2 + 15;
    EXPECT_TRUE(IsReddish(bmp.Image().pixelColor(x, y)));
}

TEST_F(GridPrinter, PdfCarriesTheFooterAndTheCellTexts) {
    Shape(2, 200, 1, 1, 300, 20);
    grid.SetCells(1, 0, "見出し");
    grid.SetCells(1, 1, kEsc + "|C10000FF|赤い字");
    // A heading too narrow for its text is written downwards.
    grid.SetColWidths(0, 30);
    grid.SetRowHeights(0, 90);
    grid.GridColumns()->Items(0)->SetTateWrite(true);
    grid.SetCells(0, 0, "縦書");
    pr->StartPageNum = 5;
    pr->UpdatePrinter();
    ASSERT_GE(pr->PageCountY(), 2);
    Print();
    const std::vector<AnsiString> text = PdfPageTexts(printer.FileName);
    ASSERT_EQ(int(text.size()), pr->PageCount());
    for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_NE(text[i].Pos("見出し"), 0) << i;
        EXPECT_NE(text[i].Pos("印刷日："), 0) << i;
        EXPECT_NE(text[i].Pos(AnsiString("－") + IntToStr(long(5 + i)) + "－"), 0) << text[i].str();
    }
    EXPECT_NE(text[0].Pos("赤い字"), 0);
    EXPECT_EQ(text[0].Pos("C10000FF"), 0);
    EXPECT_NE(text[0].Pos("縦"), 0);
    EXPECT_NE(text[0].Pos("書"), 0);
}

// A figure wider in the printed face than its column (a bold total, right-aligned, as the summary's) is
// drawn smaller inside its cell: read back whole, every character within the cell's lines; a figure that
// fits keeps its size.
TEST_F(GridPrinter, AFigureTooWideForItsPrintedColumnShrinksInsideItsCell) {
    Shape(3, 3, 1, 1, 60, 20);
    grid.SetColWidths(1, 40);
    grid.SetColWidths(2, 120);
    for (int c = 1; c <= 2; ++c) grid.GridColumns()->Items(c)->SetAlignment(taRightJustify);
    grid.SetCells(0, 1, "84");
    grid.SetCells(1, 1, kEsc + "|C31|8,842,510");
    grid.SetCells(2, 1, kEsc + "|C31|1,234,567");
    Print();
    const std::vector<PrintedPage> pages = ReadPrintedPages(ToQString(printer.FileName));
    ASSERT_EQ(pages.size(), 1u);
    // The columns' lines in points (96 dots per inch): the left margin of 10 mm, then each column and its
    // line of one dot.
    const double dot = 72.0 / 96, left = std::nearbyint(10 / 25.4 * 96) + 1;
    const double cell1 = (left + 61) * dot, cell2 = (left + 61 + 41) * dot, end2 = (left + 61 + 41 + 120) * dot;
    const PrintedWord* narrow = pages[0].Find("8,842,510");
    const PrintedWord* wide = pages[0].Find("1,234,567");
    ASSERT_TRUE(narrow && wide);
    EXPECT_EQ(narrow->text, "8,842,510");
    EXPECT_GE(narrow->x0, cell1 - 0.5);
    EXPECT_LE(narrow->x1, cell2 + 0.5);
    EXPECT_LE(wide->x1, end2 + 0.5);
    // The wide column's figure keeps the grid's size: taller than the shrunk one.
    EXPECT_GT(wide->y1 - wide->y0, narrow->y1 - narrow->y0);
}
