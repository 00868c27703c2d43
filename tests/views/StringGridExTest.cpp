// The extended grid's model: columns kept in step with the grid, frozen columns, spans, row marks by
// mouse and keys, integer columns and display masks.
#include <gtest/gtest.h>

#include <memory>

#include "tests/QtTestSupport.h"
#include "views/InplaceEditEx.h"
#include "views/StringGridEx.h"

namespace {

struct GridEx : testing::Test {
    void SetUp() override {
        grid = std::make_unique<TStringGridEx>();
        grid->setFrameShape(QFrame::NoFrame);
    }
    void Show(int w = 400, int h = 300) {
        grid->resize(w, h);
        ShowAndWait(grid.get());
    }
    QPoint CellCentre(int c, int r) const {
        TRect rc = grid->CellRect(c, r);
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    void Click(int c, int r, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, m, CellCentre(c, r));
    }
    std::vector<int> Marked() const {
        std::vector<int> rows;
        for (int r = 0; r < grid->RowCount(); ++r)
            if (grid->RowSelects(r)) rows.push_back(r);
        return rows;
    }
    std::unique_ptr<TStringGridEx> grid;
};

}  // namespace

TEST_F(GridEx, NewGridAndColumnItemsFollowTheColumnCount) {
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->DefaultRowHeight(), 20);
    EXPECT_EQ(grid->StripeColor(), grid->Color());
    EXPECT_EQ(grid->LineColor(), clGray);
    EXPECT_EQ(grid->GridColumns()->Count(), 4);
    grid->SetColCount(9);
    EXPECT_EQ(grid->GridColumns()->Count(), 9);
    grid->GridColumns()->Delete(3);
    EXPECT_EQ(grid->ColCount(), 8);
    grid->GridColumns()->Add();
    EXPECT_EQ(grid->ColCount(), 9);
    // A new column takes the grid's colour and font; an empty caption is kept as a blank.
    grid->SetColor(clAqua);
    TGridColumn* col = grid->GridColumns()->Add();
    EXPECT_EQ(col->Color(), clAqua);
    col->SetCaption("");
    EXPECT_EQ(col->Caption(), AnsiString(" "));
    TGridColumn copy(nullptr);
    col->Font().SetColor(clRed);
    col->SetDisplayMask("#,##0");
    copy.Assign(*col);
    EXPECT_EQ(copy.Font().Color(), clRed);
    EXPECT_EQ(copy.DisplayMask(), AnsiString("#,##0"));
}

TEST_F(GridEx, FrozenDataColumnsBorrowWidthsAndStopScrolling) {
    grid->SetColCount(10);
    for (int c = 0; c < 10; ++c) grid->SetColWidths(c, 40 + c);
    Show(300, 200);
    grid->SetFixedColsEx(1, 2, 5);
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->ColWidths(1), 45);
    EXPECT_EQ(grid->ColWidths(2), 46);
    EXPECT_EQ(grid->FirstMoveCol(), 7);
    EXPECT_EQ(grid->LeftCol(), 7);
    grid->SetLeftCol(4);  // scrolling back stops at the first scrolling column
    EXPECT_EQ(grid->LeftCol(), 7);
    int c, r;
    grid->MouseToCell(CellCentre(1, 1).x(), CellCentre(1, 1).y(), c, r);
    EXPECT_EQ(c, 5);  // the frozen place shows data column 5
    grid->SetFixedColsEx(1, 0, 0);
    EXPECT_EQ(grid->ColWidths(1), 41);
    EXPECT_EQ(grid->ColWidths(2), 42);
    EXPECT_EQ(grid->FixedCols(), 1);
    grid->SetFixedColsEx(1, 20, 1);
    EXPECT_EQ(grid->FixedDatCols(), 8);
    EXPECT_EQ(grid->FixedCols(), 9);
    // Frozen rows likewise keep the rows above the data from scrolling.
    grid->SetFixedColsEx(1, 0, 0);
    grid->SetRowCount(30);
    grid->SetFixedRowsEx(1, 1, 4);
    EXPECT_EQ(grid->FixedRows(), 2);
    EXPECT_EQ(grid->FirstMoveRow(), 5);
    grid->SetTopRow(2);
    EXPECT_EQ(grid->TopRow(), 5);
}

TEST_F(GridEx, SpansMarkOwnersAndCoveredCells) {
    grid->SetColCount(8);
    grid->SetRowCount(8);
    grid->SetColSpan(1, 1, 3);
    EXPECT_EQ(grid->GetColSpan(1, 1), 3);
    EXPECT_EQ(grid->GetColSpan(2, 1), -1);
    EXPECT_EQ(grid->GetColSpan(3, 1), -2);
    grid->SetColSpan(1, 1, 2);
    EXPECT_EQ(grid->GetColSpan(3, 1), 1);  // released by the narrower span
    grid->SetRowSpan(2, 4, 3);
    EXPECT_EQ(grid->GetRowSpan(2, 4), 3);
    EXPECT_EQ(grid->GetRowSpan(2, 5), -1);
    EXPECT_EQ(grid->GetRowSpan(2, 6), -2);
    // A block: every cell carries both offsets.
    grid->SetColSpan(4, 1, 3);
    grid->SetRowSpan(4, 1, 2);
    EXPECT_EQ(grid->GetColSpan(6, 2), -2);
    EXPECT_EQ(grid->GetRowSpan(6, 2), -1);
    EXPECT_EQ(grid->GetColSpan(4, 2), 3);
    // Reads outside the records and writes at negative places are harmless.
    EXPECT_EQ(grid->GetColSpan(100, 100), 1);
    grid->SetColSpan(-1, 2, 1);
    EXPECT_EQ(grid->GetColSpan(-1, 2), 1);
    EXPECT_EQ(grid->GetColSpan(0, 2), 1);
    grid->SetSpanFlag(true);
    EXPECT_FALSE(grid->DefaultDrawing());
    grid->ClearSpan();
    EXPECT_FALSE(grid->SpanFlag());
    EXPECT_TRUE(grid->DefaultDrawing());
    EXPECT_EQ(grid->GetColSpan(4, 1), 1);
}

TEST_F(GridEx, RowMarksFollowClicksAndKeys) {
    grid->SetRowCount(12);
    grid->SetOptions(grid->Options() << goRowSelect << goRangeSelect);
    Show();
    Click(1, 2);
    EXPECT_EQ(Marked(), (std::vector<int>{2}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(2, 5));
    EXPECT_EQ(Marked(), (std::vector<int>{2, 3, 4, 5}));
    // Ctrl adds separate rows.
    Click(1, 8, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::vector<int>{2, 3, 4, 5, 8}));
    // Ctrl+click on a marked row unmarks it.
    Click(1, 3, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::vector<int>{2, 4, 5, 8}));
    // A click on a marked row without moving keeps only that row.
    Click(1, 4);
    EXPECT_EQ(Marked(), (std::vector<int>{4}));
    // Ctrl+click on the only marked row leaves it marked.
    Click(1, 4, Qt::ControlModifier);
    EXPECT_EQ(Marked(), (std::vector<int>{4}));
    // Arrows mark the rows of the selection; sideways arrows never scroll in row mode.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(Marked(), (std::vector<int>{5}));
    EXPECT_EQ(grid->LeftCol(), 1);
    grid->SetSelection(TGridRect{1, 9, 3, 10});
    EXPECT_EQ(Marked(), (std::vector<int>{5, 9, 10}));  // marks added, none cleared
    grid->SetRowSelects(0, true);                       // outside the data rows: ignored
    EXPECT_FALSE(grid->RowSelects(0));
    grid->SetRowCount(13);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(GridEx, IntegerColumnsKeepNumbersOnly) {
    grid->SetOptions(grid->Options() << goEditing);
    grid->GridColumns()->Items(1)->DataType = dtInteger;
    grid->SetCells(1, 1, "7");
    Show();
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"-", "-0"}, {"", ""}, {"012", "12"}, {" 34", "34"}, {"1.5", "34"}, {"+8", "8"}};
    for (const Case& c : cases) {
        grid->SetEditText(1, 1, c.typed);
        EXPECT_EQ(grid->Cells(1, 1), AnsiString(c.stored)) << c.typed;
    }
    // Letters typed into the editor are refused; digits go in.
    TypeText("5");
    ASSERT_TRUE(grid->EditorMode());
    TypeText("x9");
    EXPECT_EQ(grid->InplaceEditor()->Text(), AnsiString("59"));
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("59"));
    // A point is accepted by the editor but not by the cell: the editor shows the cell's text again.
    TypeText(".");
    EXPECT_EQ(grid->InplaceEditor()->Text(), AnsiString("59"));
    EXPECT_EQ(grid->InplaceEditor()->SelStart(), 2);
    // A column that may not change takes no typing.
    TypeKey(Qt::Key_Escape);
    grid->GridColumns()->Items(2)->CanEdit = false;
    grid->SetCol(2);
    TypeText("a");
    EXPECT_EQ(grid->Cells(2, 1), AnsiString());
}

TEST_F(GridEx, MultiLineEditorBreaksLinesAndRowsGrow) {
    grid->SetOptions(grid->Options() << goEditing);
    Show();
    TypeText("ab");
    auto* ed = dynamic_cast<TInplaceEditEx*>(grid->InplaceEditor());
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->MultiLine());
    TypeKey(Qt::Key_Return);  // a line break, the editor stays
    TypeText("c");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("ab\r\nc"));
    EXPECT_GT(grid->RowHeights(1), grid->DefaultRowHeight());
    TypeKey(Qt::Key_Return, Qt::ControlModifier);  // Ctrl+Enter closes it
    EXPECT_FALSE(grid->EditorMode());
    // Up at the start of the text leaves for the cell above; in the middle it stays in the text.
    grid->SetRow(2);
    grid->SetCells(1, 2, "x\r\ny");
    QTest::keyClick(grid.get(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(ed->SelStart(), 4);  // F2 in a multi-line column: caret at the end
    EXPECT_EQ(ed->SelLength(), 0);
    TypeKey(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 2);
    TypeKey(Qt::Key_Home);
    TypeKey(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);
    // A single-line column moves on with Enter.
    grid->GridColumns()->Items(2)->MultiLine = false;
    grid->SetCol(2);
    TypeText("q");
    TypeKey(Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("q"));
}

TEST_F(GridEx, DisplayMasksFormatNumbersAndTexts) {
    struct Case {
        const char* text;
        const char* mask;
        const char* shown;
    } cases[] = {
        {"1234.6", "#,##0", "1,235"},
        {"-1234567", "#,##0", "-1,234,567"},
        {"3.14159", "0.00", "3.14"},
        {"1.2.3", "#,##0", "1.2.3"},  // not a number: shown as it is
        {"-", "#,##0", "-"},
        {"abcd", ">LL-LL;0;_", "AB-CD"},  // a text that is no number takes the mask as an edit mask
    };
    for (const Case& c : cases) EXPECT_EQ(grid->GetDisplayText(c.text, c.mask), AnsiString(c.shown)) << c.text;
}

TEST_F(GridEx, RowHeightsFollowLineBreaksAndVerticalHeadings) {
    Show();
    const int h = grid->Canvas().TextHeight("A");
    grid->SetCells(2, 2, "a\r\nb\nc\rd");  // three breaks
    grid->AdjustRowHeight(2);
    EXPECT_EQ(grid->RowHeights(2), 3 * (h + 1) + 20);
    grid->SetRowSpan(1, 3, 3);  // a row span as high as the lines leaves the height alone
    grid->SetCells(1, 3, "a\r\nb");
    grid->AdjustRowHeight(3);
    EXPECT_EQ(grid->RowHeights(3), 20);
    // A vertical heading too wide for its column makes the fixed row as high as the column of text.
    grid->GridColumns()->Items(2)->SetTateWrite(true);
    grid->SetColWidths(2, 30);
    grid->SetCells(2, 0, "縦書きの見出し");
    grid->AdjustRowHeight(0);
    TFont* tate = grid->MakeTateFont(grid->GridColumns()->Items(2)->FixCellFont());
    grid->Canvas().Font().Assign(*tate);
    delete tate;
    TRect m{0, 0, 0, 0};
    DrawText(grid->Canvas(), "縦書きの見出し", m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(grid->RowHeights(0), m.Width() + 4);
    // Column widths follow the widest line.
    grid->SetCells(3, 1, "short\r\na much longer line");
    grid->Canvas().Font().Assign(grid->Font());
    grid->AdjustColWidth(3);
    EXPECT_EQ(grid->ColWidths(3), grid->Canvas().TextWidth("a much longer line  ") + 2 + 4);
}
