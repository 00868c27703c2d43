// The drawn grid with real input: keys and mouse through QTest, the editor, column sizing and moving, and
// rows supplied on demand.
#include <gtest/gtest.h>

#include <memory>

#include "tests/QtTestSupport.h"
#include "vcl/InplaceEdit.h"
#include "vcl/StringGrid.h"

namespace {

struct GridFixture : testing::Test {
    void SetUp() override {
        grid = std::make_unique<TStringGrid>();
        grid->setFrameShape(QFrame::NoFrame);
        grid->SetColCount(6);
        grid->SetRowCount(30);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        grid->resize(280, 130);
        ShowAndWait(grid.get());
    }
    QWidget* View() const { return grid->viewport(); }
    QPoint CellCentre(int c, int r) const {
        TRect rc = grid->CellRect(c, r);
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    void Key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(grid.get(), k, m); }
    std::unique_ptr<TStringGrid> grid;
};

}  // namespace

TEST_F(GridFixture, CellsKeepTextsAndObjectsInsideTheGrid) {
    int tag = 7;
    grid->SetCells(2, 3, "値");
    grid->SetObjects(2, 3, &tag);
    grid->SetCells(99, 3, "outside");  // ignored
    EXPECT_EQ(grid->Cells(2, 3), AnsiString("値"));
    EXPECT_EQ(grid->Objects(2, 3), &tag);
    EXPECT_EQ(grid->Cells(99, 3), AnsiString());
    EXPECT_EQ(grid->Rows(3).CommaText(), AnsiString(",,値,,,"));
    grid->SetColCount(2);
    grid->SetColCount(6);
    EXPECT_EQ(grid->Cells(2, 3), AnsiString());  // dropped with its column
}

TEST_F(GridFixture, GeometryMapsCellsAndPositionsBothWays) {
    EXPECT_EQ(grid->CellRect(0, 0), (TRect{0, 0, 50, 20}));
    EXPECT_EQ(grid->CellRect(2, 1), (TRect{102, 21, 152, 41}));  // one-pixel lines between cells
    int c, r;
    grid->MouseToCell(120, 30, c, r);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 1);
    // The scroll bars take their room from the client area; whole rows of 21 pixels fit below the fixed row.
    EXPECT_EQ(grid->VisibleRowCount(), (grid->ClientHeight() - 21) / 21);
    EXPECT_EQ(grid->VisibleColCount(), (grid->ClientWidth() - 51) / 51);
    grid->MouseToCell(grid->ClientWidth() - 1, 30, c, r);  // the partly shown column after them
    EXPECT_EQ(c, 1 + grid->VisibleColCount());
    grid->MouseToCell(grid->ClientWidth() + 5, 30, c, r);
    EXPECT_EQ(c, -1);
    grid->SetTopRow(10);
    EXPECT_EQ(grid->CellRect(2, 5), TRect{});  // scrolled out
    grid->MouseToCell(120, 30, c, r);
    EXPECT_EQ(r, 10);
}

TEST_F(GridFixture, KeysMoveTheCurrentCellAndScroll) {
    int topLeftChanges = 0;
    grid->OnTopLeftChanged = [&](TObject*) { ++topLeftChanges; };
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    Key(Qt::Key_End);
    EXPECT_EQ(grid->Col(), 5);
    Key(Qt::Key_Home);
    EXPECT_EQ(grid->Col(), 1);
    const int page = grid->VisibleRowCount();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->Row(), 2 + page);
    EXPECT_GT(grid->TopRow(), 1);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 29);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(grid->TopRow() + grid->VisibleRowCount() - 1, 29);  // the last row shows whole
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_GE(topLeftChanges, 3);
    // A handler that takes the key keeps it from the grid.
    grid->OnKeyDown = [](TObject*, Word& k, TShiftState) {
        if (k == VK_DOWN) k = 0;
    };
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridFixture, MouseSelectsCellsAndRanges) {
    int clicks = 0;
    grid->OnClick = [&](TObject*) { ++clicks; };
    grid->SetOptions(grid->Options() << goRangeSelect);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 2));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    QTest::mouseClick(View(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(4, 3));
    TGridRect sel = grid->Selection();
    EXPECT_EQ(sel.Left, 2);
    EXPECT_EQ(sel.Top, 2);
    EXPECT_EQ(sel.Right, 4);
    EXPECT_EQ(sel.Bottom, 3);
    // Dragging from a cell selects up to where the button is let go.
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
    QTest::mouseMove(View(), CellCentre(3, 4));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(3, 4));
    sel = grid->Selection();
    EXPECT_EQ(sel.Left, 1);
    EXPECT_EQ(sel.Bottom, 4);
    EXPECT_EQ(sel.Right, 3);
    EXPECT_GE(clicks, 2);
    // A press on a fixed cell selects nothing.
    QTest::mouseClick(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3));
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(GridFixture, FixedRowBordersSizeAndHeadingsMoveColumns) {
    grid->SetOptions(grid->Options() << goColSizing << goColMoving);
    grid->SetCells(2, 0, "B");
    grid->SetCells(2, 1, "b1");
    int movedFrom = -1, movedTo = -1;
    grid->OnColumnMoved = [&](TObject*, int f, int t) {
        movedFrom = f;
        movedTo = t;
    };
    // Column 2 ends at x = 152; dragging its border 30 pixels right widens it.
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, QPoint(152, 10));
    QTest::mouseMove(View(), QPoint(182, 10));
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, QPoint(182, 10));
    EXPECT_EQ(grid->ColWidths(2), 80);
    EXPECT_EQ(grid->GridState(), gsNormal);
    // Dragging heading 2 onto column 4 moves the column with its texts and width.
    QTest::mousePress(View(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 0));
    QPoint target = CellCentre(4, 0);
    QTest::mouseMove(View(), target);
    QTest::mouseRelease(View(), Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_EQ(movedFrom, 2);
    EXPECT_EQ(movedTo, 4);
    EXPECT_EQ(grid->Cells(4, 0), AnsiString("B"));
    EXPECT_EQ(grid->Cells(4, 1), AnsiString("b1"));
    EXPECT_EQ(grid->ColWidths(4), 80);
}

TEST_F(GridFixture, EditorWritesEveryChangeAndEscapeRestores) {
    grid->SetOptions(grid->Options() << goEditing);
    grid->SetCells(1, 1, "old");
    int changes = 0;
    grid->OnSetEditText = [&](TObject*, int, int, const AnsiString&) { ++changes; };
    TypeText("ab");  // typing opens the editor over the current cell
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("ab"));
    EXPECT_GE(changes, 2);
    TypeKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("old"));
    // Enter opens the editor on the cell's text and closes it again.
    Key(Qt::Key_Return);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->Text(), AnsiString("old"));
    TypeKey(Qt::Key_End);
    TypeText(QString::fromUtf16(u"漢"));
    TypeKey(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("old漢"));
    // An arrow in the editor moves to the next cell.
    Key(Qt::Key_Return);
    TypeKey(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_FALSE(grid->EditorMode());
}

TEST(GridRowsOnDemand, AMillionRowsHoldOnlyTheRowsShown) {
    TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(1000001);
    grid.resize(300, 200);
    // The owner writes a row's texts when it first shows, as the result grids do.
    auto fill = [&](TObject*) {
        int last = std::min(grid.RowCount() - 1, grid.TopRow() + grid.VisibleRowCount());
        for (int r = grid.TopRow(); r <= last; ++r)
            if (grid.Cells(1, r).IsEmpty())
                for (int c = 1; c < 4; ++c) grid.SetCells(c, r, IntToStr(r * 10 + c));
    };
    grid.OnTopLeftChanged = fill;
    ShowAndWait(&grid);
    fill(&grid);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1000000);
    EXPECT_EQ(grid.Cells(3, 1000000), AnsiString("10000003"));
    for (int i = 0; i < 20; ++i) QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_LT(grid.StoredRowCount(), 400);
    QImage img = Picture(grid.viewport());
    EXPECT_GT(CountPixels(img, img.rect(), IsDark), 50);  // the rows written show
}
