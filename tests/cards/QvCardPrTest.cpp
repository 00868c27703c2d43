// The card printer over a card source of the test's own: where split, skip and repeat put the cards on the
// pages of a preview and of a print, the pages a print is asked for, controls at their place on the card
// scaled by the print scale, the cards' text in the PDF; and the chart page of the chart printer.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>
#include <algorithm>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "cards/PrCardSource.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvCardPr.h"
#include "cards/QvGraphPr.h"
#include "charts/QvChart.h"
#include "rtl/CFormat.h"
#include "vcl/Bitmap.h"
#include "vcl/Printer.h"
#include "vcl/QtText.h"
#include "vcl/controls/Label.h"
#include "views/StringGridEx.h"

namespace {

// n cards; the card shown reads 1000 + n in a label at (10, 20) of the card box.
struct FakeCards : TPrCardSource {
    // Number of cards served. With 0 the rewind reports false, and a move stays at card 1 and
    // returns 0.
    int count;
    int cur = 1;
    // Parent of the label and of any frame a test adds; as Qt children they are deleted with it.
    TQvCardBox box;
    TStringGridEx grid;
    TLabel* label;
    explicit FakeCards(int n) : count(n) {
        box.resize(300, 200);
        label = new TLabel(box.Content());
        label->SetBounds(10, 20, 120, 16);
        Show();
    }
    // Runs after each change of cur, so the printed number tells which card was current: cur 3
    // reads 1003.
    void Show() { label->SetCaption(CFormat("%d", 1000 + cur)); }
    int GetPrCardCount() override { return count; }
    bool RewindPrCard() override {
        cur = 1;
        Show();
        return count > 0;
    }
    // Moves within the cards there are and returns the distance really moved. With 3 cards, a move
    // of 1 from card 3 is held at 3 and returns 0, which is how a caller learns that the cards are
    // at an end.
    int MovePrCard(int n) override {
        const int target = std::clamp(cur + n, 1, std::max(1, count));
        const int moved = target - cur;
        cur = target;
        Show();
        return moved;
    }
    TQvCardBox* PrCardBox() override { return &box; }
    TStringGridEx* PrGrid() override { return &grid; }
};

using Placed = std::tuple<int, int>;  // place number over the whole print (from 1), card

// Records the place and card of every card drawn.
struct Recorder : TQvCardPr {
    using TQvCardPr::TQvCardPr;
    // Grows through preview and print alike, so a test clears it between the two.
    std::vector<Placed> placed;
    std::vector<int> pages;
    void Print() override {
        pages.push_back(CurPage);
        TQvCardPr::Print();
    }
    // The printer hands over a rectangle, not a place number, so the place is found again by
    // comparing the top left corner with PlaceRect of each row and column. On page 2 of a 3 by 1
    // sheet the first column gives (2 - 1) * 3 + 0 * 3 + 0 + 1 = 4. Place and card are noted
    // before the base class draws.
    void PrintCardAt(const TRect& place) override {
        for (int r = 0; r < SplitY; ++r)
            for (int c = 0; c < SplitX; ++c) {
                const TRect p = PlaceRect(r, c);
                if (p.Left == place.Left && p.Top == place.Top)
                    placed.emplace_back((CurPage - 1) * PlacesPerPage + r * SplitX + c + 1, CurCard);
            }
        TQvCardPr::PrintCardAt(place);
    }
};

// The process id in the name keeps test runs going on at the same time from writing to one file.
AnsiString TempPdf(const char* name) {
    return AnsiString(QStandardPaths::writableLocation(QStandardPaths::TempLocation).toUtf8().constData()) +
           CFormat("/%s_%d.pdf", name, static_cast<int>(getpid()));
}

// The "-" makes pdftotext write to standard output. If the tool cannot be started the result is
// empty, and the callers' checks for expected text fail.
QString PdfText(const AnsiString& file) {
    QProcess p;
    p.start("pdftotext", {QString::fromUtf8(file.c_str()), "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One layout with what it must give. Skipped places count towards the pages: 3 by 1 with 2 skipped
// and 4 cards takes 6 places, so 2 pages, and card 1 stands at place 3. In the second row each of
// 3 cards is drawn twice after 1 skipped place, 7 places at 4 a page. Without cards there is still
// one page, with nothing placed.
struct Sheet {
    int splitX, splitY, skip, repeat, cards, pages;
    std::vector<Placed> placed;
};

}  // namespace

TEST(QvCardPr, SplitSkipAndRepeatPlaceTheCardsInPreviewAndPrint) {
    const std::vector<Sheet> sheets = {
        {3, 1, 2, 1, 4, 2, {{3, 1}, {4, 2}, {5, 3}, {6, 4}}},
        {2, 2, 1, 2, 3, 2, {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {1, 1, 0, 1, 2, 2, {{1, 1}, {2, 2}}},
        {2, 1, 1, 1, 0, 1, {}},
    };
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(CFormat("%dx%d skip %d repeat %d of %d", s.splitX, s.splitY, s.skip, s.repeat, s.cards).c_str());
        FakeCards cards(s.cards);
        TPrinter printer;
        printer.Resolution = 96;
        Recorder pr(&printer);
        pr.CardDlg = &cards;
        pr.SplitX = s.splitX;
        pr.SplitY = s.splitY;
        pr.SkipNum = s.skip;
        pr.RepeatNum = s.repeat;

        TBitmap bmp;
        // Draws the first page itself; the loop below adds the others until there is no next page.
        pr.BeginPreview(&bmp);
        EXPECT_EQ(pr.GetPageCount(), s.pages);
        EXPECT_EQ(pr.PlaceCount, s.skip + s.cards * s.repeat);
        while (pr.PreviewNextPage()) {
        }
        // Asking again past the end must draw nothing more, or the list compared next would hold
        // extra cards.
        EXPECT_FALSE(pr.PreviewNextPage());
        EXPECT_EQ(pr.placed, s.placed);

        pr.placed.clear();
        printer.FileName = TempPdf("cardpr");  // one file after the other
        ASSERT_TRUE(printer.BeginDoc());
        pr.GoPrint();
        EXPECT_FALSE(pr.PrintFailed());
        ASSERT_TRUE(printer.EndDoc());
        EXPECT_EQ(pr.placed, s.placed);
        // Read only after EndDoc, when the PDF is complete.
        const QString text = PdfText(printer.FileName);
        for (int c = 1; c <= s.cards; ++c) EXPECT_TRUE(text.contains(QString::number(1000 + c))) << c;
        QFile::remove(QString::fromUtf8(printer.FileName.c_str()));
    }
}

TEST(QvCardPr, PrintsThePagesAskedWithinThePrint) {
    FakeCards cards(4);
    TPrinter printer;
    printer.Resolution = 96;
    Recorder pr(&printer);
    pr.CardDlg = &cards;
    pr.SplitX = 2;
    printer.FileName = TempPdf("cardpages");
    struct Range {
        int from, to;
        std::vector<int> pages;
    };
    // Four cards, two across, fill 2 pages. An end of 9 is cut to the last page, and an end of -1
    // prints through to it.
    for (const Range& r : std::vector<Range>{{1, 9, {1, 2}}, {2, -1, {2}}, {1, 1, {1}}}) {
        pr.pages.clear();
        pr.SetFromPage(r.from);
        pr.SetToPage(r.to);
        ASSERT_TRUE(printer.BeginDoc());
        pr.GoPrint();
        ASSERT_TRUE(printer.EndDoc());
        EXPECT_EQ(pr.pages, r.pages) << r.from << "-" << r.to;
    }
    QFile::remove(QString::fromUtf8(printer.FileName.c_str()));
}

TEST(QvCardPr, ControlsKeepTheirPlaceOnTheCardAtTheScale) {
    FakeCards cards(1);
    TPrinter printer;
    printer.Resolution = 600;
    TQvCardPr pr(&printer);
    pr.CardDlg = &cards;
    TBitmap bmp;
    struct Case {
        int scale;
        TRect expected;
    };
    // The rectangle is the label's own, 120 by 16. The preview maps card pixels one to one at
    // scale 100 although the printer has 600 dots; at 50 both position and size are halved. One
    // pixel is allowed for rounding.
    for (const Case& c : std::vector<Case>{{100, TRect{10, 20, 130, 36}}, {50, TRect{5, 10, 65, 18}}}) {
        pr.Scale = c.scale;
        pr.BeginPreview(&bmp);
        const TRect r = pr.ControlRect(TPoint{0, 0}, TRect{10, 20, 130, 36});
        EXPECT_NEAR(r.Left, c.expected.Left, 1) << c.scale;
        EXPECT_NEAR(r.Top, c.expected.Top, 1) << c.scale;
        EXPECT_NEAR(r.Width(), c.expected.Width(), 1) << c.scale;
        EXPECT_NEAR(r.Height(), c.expected.Height(), 1) << c.scale;
    }
    // On paper the same control takes its size in printer dots.
    pr.Scale = 100;
    printer.FileName = TempPdf("cardscale");
    ASSERT_TRUE(printer.BeginDoc());
    pr.GoPrint();
    // Taken while the document is still open, so that the printer's measure applies: 120 * 600 /
    // 96 = 750 dots.
    const TRect onPaper = pr.ControlRect(TPoint{0, 0}, TRect{10, 20, 130, 36});
    printer.Abort();
    EXPECT_NEAR(onPaper.Width(), 120 * 600 / 96, 1);
}

TEST(QvCardPr, AFigureInAFrameIsPrintedWholeOrAsMarksNeverCut) {
    // A right-aligned frame too narrow for its figure would show the figure's end, another number; broken
    // over lines, its pieces. Printed, it is whole or "#" marks across the frame.
    struct Case {
        const char* text;
        int width;
        bool whole;
    };
    for (const Case& c : std::vector<Case>{{"15.2978465698415", 300, true},
                                           {"15.2978465698415", 40, false},
                                           {"-3465698415", 30, false},
                                           {"集計 15.2978465698415", 300, true}}) {
        SCOPED_TRACE(CFormat("%s in %d", c.text, c.width).c_str());
        FakeCards cards(1);
        auto* frame = new TQvCardMemo;
        frame->SetParent(cards.box.Content());
        // Top 50 keeps the frame clear of the label, which ends at 36.
        frame->SetBounds(10, 50, c.width, 40);
        frame->SetAlignment(taRightJustify);
        frame->SetText(c.text);
        frame->SetVisible(true);
        TPrinter printer;
        printer.Resolution = 600;
        TQvCardPr pr(&printer);
        pr.CardDlg = &cards;
        printer.FileName = TempPdf("cardfigure");
        ASSERT_TRUE(printer.BeginDoc());
        pr.GoPrint();
        ASSERT_TRUE(printer.EndDoc());
        // Line breaks become single spaces here, so a figure broken over two lines would not match
        // the whole one.
        QString text = PdfText(printer.FileName).simplified();
        QFile::remove(QString::fromUtf8(printer.FileName.c_str()));
        if (c.whole) {
            EXPECT_TRUE(text.contains(ToQString(AnsiString(c.text)))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains("###")) << text.toStdString();
            // No digit of the figure's own reaches the paper (the card's label is 1001).
            EXPECT_FALSE(text.remove("1001").contains(QRegularExpression("[2-9]"))) << text.toStdString();
        }
    }
}

TEST(QvGraphPr, PrintsTheBoundChartOnOnePageElseTheGrid) {
    TPrinter printer;
    printer.Resolution = 96;
    TStringGridEx grid;
    grid.SetColCount(2);
    grid.SetRowCount(300);
    TQvGraphPr pr(&printer);
    pr.SetTargetGrid(&grid);
    TBitmap bmp;
    pr.BeginPreview(&bmp);
    // Kept to show at the end that the grid's paging comes back unchanged.
    const int gridPages = pr.GetPageCount();
    EXPECT_GT(gridPages, 1);

    TQvChart chart;
    chart.resize(400, 300);
    // A bound chart takes precedence over the grid, which stays set. The page count is read after
    // a new BeginPreview.
    pr.Chart = &chart;
    pr.BeginPreview(&bmp);
    EXPECT_EQ(pr.GetPageCount(), 1);
    EXPECT_FALSE(pr.PreviewNextPage());
    EXPECT_FALSE(pr.PreviewPriorPage());
    printer.FileName = TempPdf("chartpr");
    ASSERT_TRUE(printer.BeginDoc());
    pr.GoPrint();
    EXPECT_FALSE(pr.PrintFailed());
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_EQ(printer.PageNumber(), 1);
    QFile::remove(QString::fromUtf8(printer.FileName.c_str()));

    // Back to the grid; it also leaves no pointer to the chart, which is destroyed before the
    // printer object.
    pr.Chart = nullptr;
    pr.BeginPreview(&bmp);
    EXPECT_EQ(pr.GetPageCount(), gridPages);
}

TEST(QvCardPr, AnErrorWhilePrintingMarksThePrintFailed) {
    // Counting and rewinding still work; just the step to another card throws.
    struct Failing : FakeCards {
        using FakeCards::FakeCards;
        int MovePrCard(int) override { throw std::runtime_error("disk full"); }
    } cards(3);
    TPrinter printer;
    printer.Resolution = 96;
    TQvCardPr pr(&printer);
    pr.CardDlg = &cards;
    printer.FileName = TempPdf("cardfail");
    ASSERT_TRUE(printer.BeginDoc());
    // The exception must not leave GoPrint; the caller learns of it from PrintFailed and then
    // aborts, which leaves no file behind.
    pr.GoPrint();
    EXPECT_TRUE(pr.PrintFailed());
    printer.Abort();
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(printer.FileName.c_str())));
    // The preview keeps what it drew.
    TBitmap bmp;
    pr.BeginPreview(&bmp);
    // The count comes out right although no move succeeds, so paging does not depend on stepping
    // through the cards.
    EXPECT_EQ(pr.GetPageCount(), 3);
    EXPECT_TRUE(pr.PreviewNextPage());  // the error ends the drawing of that page only
}
