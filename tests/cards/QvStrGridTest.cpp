// TQvStrGrid and TQvStrGridCm: the grid text laid out and read back, lazy cells with repeat suppression and
// group lines, sorting, the hidden caption row, widths written back after a drag, the transposed view,
// printing into a picture with its outer frame; rows attached in a batch shown as if one by one.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "cards/QvStrGridCm.h"
#include "GridCaps.h"
#include "views/CapInfoAccess.h"
#include "vcl/Bitmap.h"

namespace {

class TestGrid : public TQvStrGridCm {
public:
    using TQvStrGrid::GroupLineUnder;
    using TQvStrGrid::Suppressed;
};

// Dark pixels in column x from y - 8 to y + 8: the thickness of a horizontal line drawn near y.
int LineThickness(TBitmap& picture, int x, int y) {
    int n = 0;
    for (int k = y - 8; k <= y + 8; ++k)
        if (k >= 0 && k < picture.Height() && qGray(picture.Image().pixel(x, k)) < 100) ++n;
    return n;
}

}  // namespace

TEST(QvStrGrid, GridTextLaysOutColumnsAndReadsBack) {
    TestGrid grid;
    grid.SetText("80,120\r\n名前,\"数量,個\"\r\nA,100\r\n\"二行%r%nの値\",5");
    ASSERT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.ColWidths(0), 80);
    EXPECT_EQ(grid.ColWidths(1), 120);
    EXPECT_EQ(grid.Cells(1, 0), AnsiString("数量,個"));
    // Data row 0 never carries data and is hidden; the text's rows follow.
    ASSERT_EQ(grid.RowCount(), 4);
    for (int r = 0; r < grid.RowCount(); ++r) grid.CheckCellsData(r);
    EXPECT_LT(grid.RowHeights(1), 1);
    EXPECT_EQ(grid.Cells(0, 2), AnsiString("A"));
    EXPECT_EQ(grid.Cells(0, 3), AnsiString("二行の値"));  // shown on one line
    const AnsiString text = grid.GetText();
    TestGrid again;
    again.SetText(text);
    EXPECT_EQ(again.GetText(), text);
    EXPECT_EQ(again.RowList.Get(1, 0), AnsiString("二行\r\nの値"));
    // A shorter text replaces the rows without keeping entries of the old ones.
    grid.SetText("名前\r\nB");
    EXPECT_EQ(grid.RowCount(), 3);
    for (int r = 0; r < grid.RowCount(); ++r) grid.CheckCellsData(r);
    EXPECT_EQ(grid.Cells(0, 2), AnsiString("B"));
    grid.SetText("名前");
    EXPECT_EQ(grid.RowCount(), 3);  // data row 1 attached without data
    EXPECT_EQ(grid.RowInfoList[2].RowData, nullptr);
}

TEST(QvStrGrid, RepeatSuppressionGroupLinesAndScrolling) {
    TestGrid grid;
    grid.SetText("担当,金額\r\n佐藤,1\r\n佐藤,2\r\n佐藤,3\r\n鈴木,4");
    gridcaps::SetDitto(grid.CapList.Get(1), false);
    grid.SetCapInfoList(&grid.CapList);
    for (int r = 0; r < grid.RowCount(); ++r) grid.CheckCellsData(r);
    // Rows 2 to 5 hold 佐藤 three times, then 鈴木.
    EXPECT_FALSE(grid.Suppressed(0, 2));
    EXPECT_TRUE(grid.Suppressed(0, 3));
    EXPECT_TRUE(grid.Suppressed(0, 4));
    EXPECT_FALSE(grid.Suppressed(0, 5));
    EXPECT_FALSE(grid.Suppressed(1, 3));
    // Group lines under the last row of each group, under every cell of the column without suppression.
    EXPECT_FALSE(grid.GroupLineUnder(0, 2, true));
    EXPECT_TRUE(grid.GroupLineUnder(0, 4, true));
    EXPECT_TRUE(grid.GroupLineUnder(1, 2, true));
    EXPECT_TRUE(grid.GroupLineUnder(0, 5, true));
    // Drawn on screen: the top visible row shows its value in full and is remembered.
    grid.resize(300, 200);
    grid.show();
    grid.SetTopRow(3);
    QTest::qWait(50);
    grid.repaint();
    EXPECT_EQ(grid.LastTopRow, 3);
}

TEST(QvStrGrid, SortByIndexListThenBySortNumbers) {
    TestGrid grid;
    grid.SetText("a,b,c\r\n2,x,9\r\n1,y,9\r\n3,x,1\r\n0,y,1");
    grid.Sort({2, 0, -1});
    const char* byThirdThenFirst[] = {"0", "3", "1", "2"};
    for (int i = 0; i < 4; ++i) {
        grid.CheckCellsData(i + 2);
        EXPECT_EQ(grid.Cells(0, i + 2), AnsiString(byThirdThenFirst[i])) << i;
    }
    EXPECT_EQ(grid.SortKeys.size(), 2u);
    gridcaps::SetSortOrder(grid.CapList.Get(1), 1);
    gridcaps::SetSortOrder(grid.CapList.Get(0), 2);
    grid.Sort({2, -1});
    const char* bySecondThenFirst[] = {"2", "3", "0", "1"};
    for (int i = 0; i < 4; ++i) {
        grid.CheckCellsData(i + 2);
        EXPECT_EQ(grid.Cells(0, i + 2), AnsiString(bySecondThenFirst[i])) << i;
    }
    EXPECT_EQ(grid.RowInfoList[1].RowData, nullptr);  // the empty data row 0 stays in place
}

TEST(QvStrGrid, HiddenCaptionRowAndWidthsWrittenBackOnce) {
    TestGrid grid;
    grid.SetText("60,60\r\nA,B\r\n1,2");
    grid.SetHideCapRow(true);
    grid.CheckCellsData(0);
    EXPECT_LT(grid.RowHeights(0), 0);
    grid.SetHideCapRow(false);
    grid.CheckCellsData(0);
    EXPECT_GT(grid.RowHeights(0), 0);

    int raised = 0;
    grid.SetOnColWidthsChanged([&](TObject* sender) {
        EXPECT_EQ(sender, &grid);
        ++raised;
    });
    grid.resize(300, 150);
    grid.show();
    QTest::qWait(20);
    // Column 0 ends at x = 60; dragging its border 30 pixels right widens it.
    QWidget* view = grid.viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 8));
    QTest::mouseMove(view, QPoint(75, 8));
    QTest::mouseMove(view, QPoint(90, 8));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(90, 8));
    EXPECT_EQ(grid.ColWidths(0), 90);
    EXPECT_EQ(CapAccess::Width(grid.CapList.Get(0)), 90);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(grid.GetText().Pos("90,60") == 1);
}

TEST(QvStrGrid, TransposedShowsColumnsAsRows) {
    TQvStrGrid grid;
    grid.ExchColRow = true;
    CCapInfoList caps;
    for (const char* name : {"名前", "金額"}) gridcaps::Add(caps, name, 70);
    grid.SetCapInfoList(&caps);
    TStringList r0, r1;
    r0.SetCommaText("A,1");
    r1.SetCommaText("B,2");
    grid.SetRowData(0, &r0);
    grid.SetRowData(1, &r1);
    ASSERT_EQ(grid.RowCount(), 3);
    ASSERT_EQ(grid.ColCount(), 3);
    for (int c = 0; c < grid.ColCount(); ++c) grid.CheckCellsData(c);
    EXPECT_EQ(grid.Cells(0, 1), AnsiString("名前"));
    EXPECT_EQ(grid.Cells(1, 0), AnsiString("1"));
    EXPECT_EQ(grid.Cells(2, 0), AnsiString("2"));
    EXPECT_EQ(grid.Cells(2, 2), AnsiString("2"));
    EXPECT_EQ(grid.ColWidths(1), 70);
}

TEST(QvStrGrid, RowsAttachedInABatchShowAsAttachedOneByOne) {
    CCapInfoList caps;
    for (const char* name : {"担当", "金額"}) gridcaps::Add(caps, name, 70);
    std::vector<std::unique_ptr<TStringList>> rows;
    for (int i = 0; i < 50; ++i) {
        rows.push_back(std::make_unique<TStringList>());
        rows.back()->SetCommaText(AnsiString(i % 3 ? "佐藤" : "鈴木") + "," + AnsiString(i * 7));
    }
    // The rows in the order the callers attach them (row 7 without data, hidden), and an attach that
    // shortens the grid again at the end.
    std::vector<std::pair<int, TStringList*>> inOrder, shortened;
    for (int i = 0; i < 50; ++i) inOrder.emplace_back(i, i == 7 ? nullptr : rows[i].get());
    shortened = inOrder;
    shortened.emplace_back(20, rows[20].get());
    struct Case { bool transposed; const std::vector<std::pair<int, TStringList*>>* attach; } cases[] = {
        {false, &inOrder}, {false, &shortened}, {true, &inOrder}, {true, &shortened}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transposed " << c.transposed << ", attaches " << c.attach->size());
        TQvStrGrid single, batch;
        for (TQvStrGrid* grid : {&single, &batch}) {
            grid->ExchColRow = c.transposed;
            grid->LineNum = true;
            grid->resize(300, 200);
            grid->SetCapInfoList(&caps);
            grid->show();
        }
        for (const auto& [n, row] : *c.attach) single.SetRowData(n, row);
        batch.BeginRows();
        for (const auto& [n, row] : *c.attach) batch.SetRowData(n, row);
        EXPECT_EQ(batch.RowInfoList.Count(), single.RowInfoList.Count());
        batch.EndRows();
        ASSERT_EQ(batch.RowCount(), single.RowCount());
        ASSERT_EQ(batch.ColCount(), single.ColCount());
        for (int col = 0; col < single.ColCount(); ++col) {
            EXPECT_EQ(batch.ColWidths(col), single.ColWidths(col)) << col;
            EXPECT_EQ(batch.GridColumns()->Items(col)->Alignment(), single.GridColumns()->Items(col)->Alignment()) << col;
        }
        // Scroll range, selection and the picture, at the top and scrolled down.
        for (int top : {-1, 12}) {
            if (top >= 0) {
                single.SetTopRow(top);
                batch.SetTopRow(top);
            }
            QTest::qWait(20);
            for (QScrollBar* (QAbstractScrollArea::*bar)() const :
                 {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
                EXPECT_EQ((batch.*bar)()->minimum(), (single.*bar)()->minimum());
                EXPECT_EQ((batch.*bar)()->maximum(), (single.*bar)()->maximum());
                EXPECT_EQ((batch.*bar)()->value(), (single.*bar)()->value());
                EXPECT_EQ((batch.*bar)()->isVisible(), (single.*bar)()->isVisible());
            }
            const TGridRect a = batch.Selection(), b = single.Selection();
            EXPECT_TRUE(a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom);
            EXPECT_EQ(batch.TopRow(), single.TopRow());
            EXPECT_EQ(batch.grab().toImage(), single.grab().toImage()) << "top " << top;
        }
    }
}

TEST(QvStrGrid, PrintingCutEdgesThinOuterEdgesThick) {
    TestGrid grid;
    AnsiString text = "40,40\r\nA,B";
    for (int i = 0; i < 39; ++i) text += AnsiString("\r\n") + AnsiString(i) + ",";
    grid.SetText(text);
    gridcaps::SetRuled(grid.CapList.Get(0), false);
    gridcaps::SetRuled(grid.CapList.Get(1), false);
    grid.SetCapInfoList(&grid.CapList);
    ASSERT_EQ(grid.RowCount(), 41);
    grid.SetRowCount(40);  // a grid of 40 rows: the captions and 39 data rows
    grid.RowInfoList.SetCount(40);
    const double scale = 2.0;
    struct Case { int start, count; int top, bottom; } cases[] = {{20, 10, 2, 2}, {0, 40, 4, 4}, {30, 10, 2, 4}};
    for (const Case& c : cases) {
        TBitmap picture;
        picture.SetSize(400, 1800);
        grid.Print(picture.Canvas(), TRect{0, 0, 400, 1800}, scale, scale, c.start, c.count);
        const int x = static_cast<int>((1 + 40 + 1 + 20) * scale);  // the middle of the second column
        const int top = static_cast<int>(scale);
        int rows = 0;
        for (int r = c.start; r < std::min(40, c.start + c.count); ++r)
            if (grid.RowHeights(r) >= 1) rows += grid.RowHeights(r) + 1;
        const int bottom = static_cast<int>(rows * scale);
        EXPECT_EQ(LineThickness(picture, x, top), c.top) << c.start;
        EXPECT_EQ(LineThickness(picture, x, bottom), c.bottom) << c.start;
        EXPECT_EQ(grid.XScale, scale);
    }
    // An empty range draws nothing, not even the frame.
    TBitmap blank;
    blank.SetSize(100, 100);
    grid.Print(blank.Canvas(), TRect{0, 0, 100, 100}, 1.0, 1.0, 40, 5);
    EXPECT_EQ(LineThickness(blank, 50, 1), 0);
}

TEST(QvStrGrid, HiddenRowTakesNoSpaceAndContinuationShowsValues) {
    TestGrid grid;
    grid.SetText("40,40\r\nA,B\r\nx,1\r\nx,2\r\nx,3");
    // Rows 0 (captions), 1 (hidden data row 0), 2..4. Printing 1..4 starts with the hidden row.
    TBitmap withHidden, without;
    withHidden.SetSize(200, 200);
    without.SetSize(200, 200);
    grid.Print(withHidden.Canvas(), TRect{0, 0, 200, 200}, 1.0, 1.0, 1, 4);
    grid.Print(without.Canvas(), TRect{0, 0, 200, 200}, 1.0, 1.0, 2, 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (withHidden.Image().pixel(x, y) != without.Image().pixel(x, y)) {
                ADD_FAILURE() << "differs at " << x << "," << y;
                y = x = 200;
            }
    // The first printed data row shows its value even though it repeats the row above; later ones do not.
    TBitmap first, plain;
    first.SetSize(200, 200);
    plain.SetSize(200, 200);
    grid.PrintCell(first.Canvas(), 0, 3, TRect{0, 0, 40, 17}, false, true);
    grid.PrintCell(plain.Canvas(), 0, 3, TRect{0, 0, 40, 17}, false, false);
    EXPECT_NE(first.Image(), plain.Image());
}

TEST(QvStrGrid, VerticalCaptionTurnsWithinEightScaledPixels) {
    TestGrid grid;
    grid.SetText("見出しの文字列,B\r\n1,2");
    gridcaps::SetVerticalHead(grid.CapList.Get(0), true);
    grid.SetCapInfoList(&grid.CapList);
    EXPECT_FALSE(grid.IsTateWrite(1, 0));  // a column without vertical writing
    EXPECT_FALSE(grid.IsTateWrite(0, 1));  // not a caption cell
    const int text = grid.Canvas().TextWidth(grid.Cells(0, 0));
    TBitmap page;
    page.SetSize(400, 200);
    grid.Print(page.Canvas(), TRect{0, 0, 400, 200}, 4.0, 4.0, 0, 2);  // the last printing's scale: 4
    grid.SetColWidths(0, text + 31);
    EXPECT_TRUE(grid.IsTateWrite(0, 0));
    grid.SetColWidths(0, text + 33);
    EXPECT_FALSE(grid.IsTateWrite(0, 0));
}

TEST(QvStrGrid, RowNumbersAndEvenWidths) {
    TestGrid grid;
    grid.LineNum = true;
    grid.FitWidth = true;
    grid.resize(300, 150);
    grid.SetText("名前,金額\r\nA,1\r\nB,2");
    ASSERT_EQ(grid.FixedCols(), 1);
    for (int r = 0; r < grid.RowCount(); ++r) grid.CheckCellsData(r);
    EXPECT_EQ(grid.Cells(0, 2), AnsiString("2"));
    EXPECT_EQ(grid.Cells(1, 3), AnsiString("B"));
    EXPECT_EQ(grid.Cells(2, 3), AnsiString("2"));
    EXPECT_GT(grid.ColWidths(0), 0);
    EXPECT_GT(grid.EvenColWidth, 0.0);
}
