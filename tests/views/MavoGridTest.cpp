// The editable grid: selection ranges by mouse and keys, editing with the text editor and the drop-down
// list, grouped undo and redo, growth, and the clear, cut, copy and paste commands with their text form.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "tests/QtTestSupport.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "vcl/Bitmap.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/controls/ComboBox.h"
#include "views/MavoGrid.h"

namespace {

// The fixture shows a real window, because the tests send mouse and key events and grab painted
// pixels. The form is the grid's Qt parent and deletes it, so `grid` is a plain pointer that must
// not be deleted here.
struct Mavo : testing::Test {
    void SetUp() override {
        form = std::make_unique<QWidget>();
        form->resize(900, 700);
        grid = new TMavoGrid(form.get());
        grid->setFrameShape(QFrame::NoFrame);
        grid->setGeometry(0, 0, 900, 700);
        ShowAndWait(form.get());
        grid->setFocus();
    }
    // Gives the middle of a cell in viewport coordinates, which is why the mouse helpers send
    // their events to `grid->viewport()` and not to the grid. The cell has to be scrolled into
    // view for the point to hit it.
    QPoint CellCentre(int c, int r) const {
        TRect rc = grid->CellRect(c, r);
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    }
    void Click(int c, int r, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, m, CellCentre(c, r));
    }
    // Columns come before rows in both corners: Select(1, 2, 3, 4) covers columns 1 to 3 and rows
    // 2 to 4.
    void Select(int c1, int r1, int c2, int r2) { grid->SetSelection(TGridRect{c1, r1, c2, r2}); }
    std::unique_ptr<QWidget> form;
    TMavoGrid* grid = nullptr;
};

}  // namespace

TEST_F(Mavo, NewGridHasRowNumbersAndItsPopup) {
    EXPECT_EQ(grid->ColCount(), 30);
    EXPECT_EQ(grid->RowCount(), 30);
    EXPECT_EQ(grid->Cells(0, 1), AnsiString("1"));
    EXPECT_EQ(grid->Cells(0, 29), AnsiString("29"));
    ASSERT_EQ(grid->PopupMenu, grid->GridPopup());
    // The menu items are addressed by position throughout, so inserting or reordering one breaks
    // the checks here and in the calendar test.
    TMenuItem* items = grid->GridPopup()->Items();
    ASSERT_EQ(items->Count(), 9);
    grid->UpdateGridPopup();
    EXPECT_FALSE(items->Items(0)->Enabled());  // nothing to undo
    EXPECT_FALSE(items->Items(8)->Enabled());  // no date picker installed
    EXPECT_TRUE(items->Items(4)->Enabled());
    // Letters count without a zero digit: 27 is 1*26 + 1, hence AA, and 702 is 26*26 + 26, hence
    // ZZ, the last two-letter name.
    EXPECT_EQ(TMavoGrid::ColNumber(1), AnsiString("A"));
    EXPECT_EQ(TMavoGrid::ColNumber(26), AnsiString("Z"));
    EXPECT_EQ(TMavoGrid::ColNumber(27), AnsiString("AA"));
    EXPECT_EQ(TMavoGrid::ColNumber(702), AnsiString("ZZ"));
}

TEST_F(Mavo, MouseSelectsRowsColumnsSheetAndKeepsRangesWithCtrl) {
    // A click on a row number takes the whole row; with 30 columns, 29 is the last one.
    Click(0, 5);
    EXPECT_TRUE(grid->InSelection(1, 5));
    EXPECT_TRUE(grid->InSelection(29, 5));
    EXPECT_FALSE(grid->InSelection(1, 4));
    // Drag from row number 5 down to row 8.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 5));
    QTest::mouseMove(grid->viewport(), CellCentre(0, 8));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 8));
    EXPECT_TRUE(grid->InSelection(3, 8));
    EXPECT_FALSE(grid->InSelection(3, 9));
    Click(2, 0);
    EXPECT_TRUE(grid->InSelection(2, 29));
    EXPECT_FALSE(grid->InSelection(3, 1));
    // The corner cell selects the whole sheet, checked at its far end.
    Click(0, 0);
    EXPECT_TRUE(grid->InSelection(29, 29));

    Click(2, 2);
    // Ctrl adds a second range and leaves the one at 2,2 alone. The new cell also becomes the
    // anchor for the Shift click below.
    Click(4, 4, Qt::ControlModifier);
    EXPECT_TRUE(grid->InSelection(2, 2));
    EXPECT_TRUE(grid->InSelection(4, 4));
    Click(3, 3, Qt::ShiftModifier);  // extends the active range from its anchor at 4,4
    // The active range now runs from 3,3 to 4,4, so it holds 3,4, which was never clicked itself.
    EXPECT_TRUE(grid->InSelection(3, 4));
    EXPECT_TRUE(grid->InSelection(2, 2));
    // A click without modifiers drops the kept ranges as well as the active one.
    Click(5, 5);
    EXPECT_FALSE(grid->InSelection(2, 2));
    EXPECT_FALSE(grid->InSelection(4, 4));
    EXPECT_TRUE(grid->InSelection(5, 5));
    // Shift+arrow extends the range.
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(grid->InSelection(6, 5));
    EXPECT_TRUE(grid->InSelection(5, 5));
}

TEST_F(Mavo, TypingOpensTheEditorAndEnterMovesOn) {
    // Both columns are made single-line first; the Return below is then expected to leave the
    // cell, moving from column 1 to 2 with the editor still open.
    grid->GridColumns()->Items(1)->MultiLine = false;
    grid->GridColumns()->Items(2)->MultiLine = false;
    Click(1, 1);
    TypeText("ab");
    EXPECT_TRUE(grid->GetCellEdit());
    // The cell already holds the typed text while the editor is open; nothing has to be committed
    // first.
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("ab"));
    TypeKey(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_TRUE(grid->GetCellEdit());
    TypeText("c");
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("c"));
    // Three keystrokes in one cell and another later in the same cell are one undo step.
    grid->Undo();
    EXPECT_EQ(grid->Cells(2, 1), AnsiString(""));
    // The first Undo took back "c" in column 2. This one takes back "a" and "b" together, as the
    // keystrokes of one cell share a step.
    grid->Undo();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString(""));
    grid->Redo();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("ab"));
    Click(1, 1);
    EXPECT_FALSE(grid->GetCellEdit());
}

TEST_F(Mavo, UndoGroupsEditsOfOneCellAndAnEditDropsRedo) {
    // Four successive edits of one cell merge into one undo step. The edit of column 2 that
    // follows starts a second.
    grid->SetEditText(1, 1, "a");
    grid->SetEditText(1, 1, "ab");
    grid->SetEditText(1, 1, "abc");
    grid->SetEditText(1, 1, "abcd");
    EXPECT_EQ(grid->UndoCount(), 1);
    grid->SetEditText(2, 1, "x");
    grid->Undo();
    EXPECT_EQ(grid->Cells(2, 1), AnsiString(""));
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("abcd"));
    grid->Undo();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString(""));
    grid->Redo();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("abcd"));
    // At this point one step is done (column 1) and one is waiting for redo (column 2). The new
    // edit drops the waiting step and adds its own, so the count ends at 2.
    grid->SetEditText(3, 3, "new");  // the redo step of column 2 is gone
    // With nothing left to redo, the call changes nothing.
    grid->Redo();
    EXPECT_EQ(grid->Cells(2, 1), AnsiString(""));
    EXPECT_EQ(grid->UndoCount(), 2);
}

TEST_F(Mavo, ChoicesAndIntegerColumnsRefuseOtherText) {
    // The choices are one string separated by line feeds. A column without a list accepts any
    // text, an empty text counts as no match where there is a list, and a negative column is
    // refused without an error.
    grid->SetChooseList(2, "赤\n青\n緑");
    EXPECT_TRUE(grid->CheckChooseList(2, "青"));
    EXPECT_FALSE(grid->CheckChooseList(2, "黄"));
    EXPECT_FALSE(grid->CheckChooseList(2, ""));
    EXPECT_TRUE(grid->CheckChooseList(3, "anything"));
    EXPECT_FALSE(grid->CheckChooseList(-1, "x"));
    // A refused text must leave no trace: the cell keeps its value and no undo step is recorded,
    // otherwise Undo would have steps without effect.
    grid->SetEditText(2, 1, "黄");
    EXPECT_EQ(grid->Cells(2, 1), AnsiString(""));
    EXPECT_EQ(grid->UndoCount(), 0);

    grid->GridColumns()->Items(4)->DataType = dtInteger;
    // Text that is not wholly a number is refused outright, not cut down to its leading "12".
    grid->SetEditText(4, 1, "12x");
    EXPECT_EQ(grid->Cells(4, 1), AnsiString(""));
    EXPECT_EQ(grid->UndoCount(), 0);
    // An accepted number is stored in its plain form, so "012" becomes "12".
    grid->SetEditText(4, 1, "012");
    EXPECT_EQ(grid->Cells(4, 1), AnsiString("12"));

    // The drop-down list: Space steps forward and wraps, Shift+Space steps back.
    Click(2, 1);
    grid->SetCellEdit(true);
    TComboBox* combo = grid->ComboBox();
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->count(), 3);
    // The cell starts empty, so the first Space picks the first entry; the fourth goes from the
    // last entry back to the first.
    const char* expect[] = {"赤", "青", "緑", "赤"};
    for (const char* e : expect) {
        QTest::keyClick(combo, Qt::Key_Space);
        EXPECT_EQ(grid->Cells(2, 1), AnsiString(e));
    }
    // Stepping back from the first entry wraps to the last.
    QTest::keyClick(combo, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("緑"));
    // Down leaves the list and moves to the next row; it does not step through the choices.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(Mavo, GrowsWithinItsLimitAndNewCellsAreEmpty) {
    grid->SetFlagIncRow(true);
    // The limit counts the heading row too: 31 rows means indexes 0 to 30. Starting on row 29, the
    // last of 30, the first Down adds row 30 together with its number.
    grid->SetMaxRowCount(31);
    Click(1, 29);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), 31);
    EXPECT_EQ(grid->Cells(0, 30), AnsiString("30"));
    // At the limit further presses add no rows.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->RowCount(), 31);

    int oldCols = -1, oldRows = -1;
    // The handler receives the sizes from before the change. The last call, SetRowCount(25), finds
    // 8 columns and 10 rows, which are the values checked below.
    grid->OnSizeChanged = [&](TObject*, int c, int r) { oldCols = c; oldRows = r; };
    // Both cells fall outside the shrunken grid, one by its column (5 of 4) and one by its row (20
    // of 10). Growing back must show them empty and not bring the old text up again, while the row
    // numbers are filled in anew.
    grid->SetCells(5, 5, "old");
    grid->SetCells(2, 20, "old");
    grid->SetColCount(4);
    grid->SetRowCount(10);
    grid->SetColCount(8);
    grid->SetRowCount(25);
    EXPECT_EQ(oldCols, 8);
    EXPECT_EQ(oldRows, 10);
    EXPECT_EQ(grid->Cells(5, 5), AnsiString(""));
    EXPECT_EQ(grid->Cells(2, 20), AnsiString(""));
    EXPECT_EQ(grid->Cells(0, 20), AnsiString("20"));
}

TEST(MavoText, FieldsAreQuotedAndReadBack) {
    EXPECT_EQ(TMavoGrid::EscapeText("abc"), AnsiString("abc"));
    // Separators, quotes, spaces and tabs force quoting, and a quote inside the field is doubled.
    // Text beyond ASCII alone does not.
    EXPECT_EQ(TMavoGrid::EscapeText("a,b"), AnsiString("\"a,b\""));
    EXPECT_EQ(TMavoGrid::EscapeText("a\"b"), AnsiString("\"a\"\"b\""));
    EXPECT_EQ(TMavoGrid::EscapeText("x y"), AnsiString("\"x y\""));
    EXPECT_EQ(TMavoGrid::EscapeText("a\tb"), AnsiString("\"a\tb\""));
    EXPECT_EQ(TMavoGrid::EscapeText("東京"), AnsiString("東京"));
    // Separators stand between fields only, so the tab at the end belongs to the empty third
    // field, not to a terminator.
    EXPECT_EQ(TMavoGrid::XsvText({"a", "b c", ""}, '\t'), AnsiString("a\t\"b c\"\t"));
    // `used` is the distance from the start to the separator or line end, which is itself not
    // consumed; the caller has to step over it. In "  ab  ,x" the blanks are dropped from the
    // value but still counted: 2 + 2 + 2 = 6. Inside quotes blanks, separators and line breaks
    // belong to the value, and the enclosing quotes count as well, so the quoted " a " uses 5.
    struct Case {
        const char* text;
        const char* value;
        int used;
    } cases[] = {
        {"abc,def", "abc", 3},
        {"  ab  ,x", "ab", 6},
        {"\" a \",x", " a ", 5},
        {"\"a\"\"b\"", "a\"b", 6},
        {"\"l1\r\nl2\",x", "l1\r\nl2", 8},
        {"\"a,b\"\r\n", "a,b", 5},
        {"", "", 0},
        {",", "", 0},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a value left over from the previous one cannot
        // make an empty result look right or wrong.
        AnsiString v;
        EXPECT_EQ(TMavoGrid::GetCsvColumn(c.text, 0, v, ','), c.used) << c.text;
        EXPECT_EQ(v, AnsiString(c.value)) << c.text;
    }
}

TEST_F(Mavo, CopyAndPasteABlockAtOneCellGrowsAndReadsBack) {
    grid->SetCells(1, 1, "東京");
    grid->SetCells(2, 1, "a\"b");
    grid->SetCells(1, 2, "x y");
    Select(1, 1, 2, 2);
    grid->SelCopy(false);
    // Each row ends in CR LF, the last one included. Cell 2,2 is empty, which leaves the comma
    // directly before the final line end.
    EXPECT_EQ(Clipboard()->AsText(), AnsiString("東京,\"a\"\"b\"\r\n\"x y\",\r\n"));

    // The 2 by 2 block starts at the last cell of a 30 by 30 grid, so it needs column 30 and row
    // 30, and both counts go to 31.
    Select(29, 29, 29, 29);
    grid->SelPaste();
    EXPECT_EQ(grid->RowCount(), 31);
    EXPECT_EQ(grid->ColCount(), 31);
    EXPECT_EQ(grid->Cells(29, 29), AnsiString("東京"));
    EXPECT_EQ(grid->Cells(30, 29), AnsiString("a\"b"));
    EXPECT_EQ(grid->Cells(29, 30), AnsiString("x y"));
    EXPECT_EQ(grid->Cells(30, 30), AnsiString(""));
    // A column added by the paste carries -1 as the object of its heading cell.
    EXPECT_EQ(grid->Objects(30, 0), reinterpret_cast<void*>(intptr_t(-1)));
    EXPECT_EQ(grid->Cells(0, 30), AnsiString("30"));
    // The whole paste is a single step, however many cells it fills; the SetCells calls above
    // recorded nothing.
    EXPECT_EQ(grid->UndoCount(), 1);
    grid->Undo();
    EXPECT_EQ(grid->Cells(29, 29), AnsiString(""));
    EXPECT_EQ(grid->Cells(30, 29), AnsiString(""));
    EXPECT_EQ(grid->Cells(29, 30), AnsiString(""));

    // A cut empties the cells and records nothing.
    Select(1, 1, 2, 2);
    grid->SelCopy(true);
    EXPECT_EQ(grid->Cells(1, 1), AnsiString(""));
    // The Undo above had already brought the position to -1, meaning nothing is left to undo, and
    // the cut leaves it there.
    EXPECT_EQ(grid->UndoPos(), -1);
    // The cut text is still on the clipboard. Selecting one cell lets the block spread to its full
    // 2 by 2 size again.
    Select(1, 1, 1, 1);
    grid->SelPaste();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("東京"));
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("a\"b"));
}

TEST_F(Mavo, PasteSpreadsOverASelectionWithOrWithoutRepeat) {
    // The closing line break ends the only row and does not start an empty second one, so this is
    // a block of one cell.
    Clipboard()->SetAsText("v\r\n");
    Select(1, 1, 4, 3);
    grid->SelPaste();
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(grid->Cells(c, r), AnsiString("v")) << c << "," << r;
    // One Undo clears all twelve pasted cells, checked at the far corner.
    grid->Undo();
    EXPECT_EQ(grid->Cells(4, 3), AnsiString(""));
    grid->PasteRepeat = false;
    // The selection still covers 4 by 3 cells, but without repetition the value lands only in its
    // top left cell.
    grid->SelPaste();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("v"));
    EXPECT_EQ(grid->Cells(2, 1), AnsiString(""));
}

TEST_F(Mavo, ClearSkipsColumnsThatCannotBeEdited) {
    grid->SetCells(1, 1, "a");
    grid->SetCells(2, 1, "b");
    // Column 2 is locked after its cell was filled, so the selection mixes an editable and a
    // locked column: the clear must skip the second without giving up the first.
    grid->GridColumns()->Items(2)->CanEdit = false;
    Select(1, 1, 2, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->Cells(1, 1), AnsiString(""));
    EXPECT_EQ(grid->Cells(2, 1), AnsiString("b"));
    grid->Undo();
    EXPECT_EQ(grid->Cells(1, 1), AnsiString("a"));
    // Only the locked column is selected now. Nothing changes, so no step may be recorded and the
    // position stays at -1, where the Undo left it.
    Select(2, 1, 2, 1);
    grid->SelClear();
    EXPECT_EQ(grid->UndoPos(), -1);
}

TEST_F(Mavo, CopyWithCaptionsPutsHeadingsAndRowNumbersFirst) {
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetCells(1, 0, "名");
    grid->SetCells(2, 0, "数");
    grid->SetCells(1, 2, "x");
    grid->CopyWithCaption = true;
    // The click on the row number selects all of row 2. The copy then starts with the headings,
    // and each line starts with its row number; the corner has no text, hence the leading comma.
    Click(0, 2);
    grid->SelCopy(false);
    EXPECT_EQ(Clipboard()->AsText(), AnsiString(",名,数\r\n2,x,\r\n"));
    grid->SetCsvSeparator('\t');
    // With a single cell selected the captions are left out, although CopyWithCaption is still on.
    Select(1, 2, 1, 2);
    grid->SelCopy(false);
    EXPECT_EQ(Clipboard()->AsText(), AnsiString("x\r\n"));
}

TEST_F(Mavo, ABlockPasteGrowsOnceAndKeepsQuotedLineBreaks) {
    int growths = 0;
    grid->OnSizeChanged = [&](TObject*, int, int) { ++growths; };
    std::string text;
    // The bare line feed sits inside quotes and must not end the row, and the unquoted blanks
    // around b are dropped on reading.
    for (int r = 0; r < 200; ++r) text += "a,\"l1\nl2\",  b  \r\n";
    Clipboard()->SetAsText(AnsiString(text));
    Select(28, 1, 28, 1);
    grid->SelPaste();
    // All 200 rows are measured before the grid is enlarged; growing row by row would call the
    // handler far more often. Rows 1 to 200 need a count of 201, and three fields from column 28
    // on reach column 30, so 31 columns.
    EXPECT_EQ(growths, 2);  // rows once, columns once
    EXPECT_EQ(grid->RowCount(), 201);
    EXPECT_EQ(grid->ColCount(), 31);
    EXPECT_EQ(grid->Cells(29, 200), AnsiString("l1\nl2"));
    EXPECT_EQ(grid->Cells(30, 200), AnsiString("b"));
    EXPECT_EQ(grid->UndoCount(), 1);
}

TEST_F(Mavo, TakesThePlaceOfALaidOutGridAndEditsOnDoubleClick) {
    auto* laid = new TStringGrid(form.get());
    laid->setGeometry(10, 20, 300, 200);
    laid->show();
    laid->SetFixedRows(2);
    laid->Tag = 7;
    TGridOptions opts = laid->Options();
    // These two options are switched on so that their absence in the grid afterwards shows
    // SetParms filtering them out, not merely that they were never set.
    laid->SetOptions(opts << goEditing << goRowSelect);
    bool clicked = false;
    laid->OnClick = [&](TObject*) { clicked = true; };
    grid->SetParms(laid);
    // The source goes before any check, so the grid must hold its own copies of the settings and
    // the handler and may not refer back to it.
    delete laid;
    EXPECT_EQ(grid->Left(), 10);
    EXPECT_EQ(grid->Width(), 300);
    EXPECT_EQ(grid->FixedRows(), 2);
    EXPECT_EQ(grid->Tag, 7);
    EXPECT_FALSE(grid->Options().Contains(goEditing));
    EXPECT_FALSE(grid->Options().Contains(goRowSelect));
    EXPECT_TRUE(grid->Options().Contains(goRowSizing));
    EXPECT_EQ(grid->PopupMenu, nullptr);  // the laid-out grid had none
    ASSERT_TRUE(grid->OnClick);
    // Called directly: the handler taken over from the deleted grid still works.
    grid->OnClick(grid);
    EXPECT_TRUE(clicked);

    Click(2, 3);  // the first press of the double click
    // The centre is worked out again because the grid has moved and changed its size. Row 3 is a
    // data row, as two rows are fixed now.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(2, 3));
    EXPECT_TRUE(grid->GetCellEdit());
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(Mavo, PrintsItsCellsFramedInBlack) {
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetCells(1, 1, "WWWW");
    TBitmap bmp;
    bmp.SetSize(400, 200);
    grid->Print(bmp.Canvas(), TRect{10, 10, 390, 190}, 1.0, 1.0, 0, 10);
    const QImage& img = bmp.Image();
    // The outer frame's left edge, and dark text inside the first data cell.
    EXPECT_TRUE(IsDark(img.pixelColor(10, 30)));
    // The first data cell starts one line width past column 0 and row 0, counted from the print
    // area's corner at 10,10. The count below stays a further 2 pixels inside the cell on each
    // side, so that dark grid lines cannot pass for text.
    const int x0 = 10 + grid->ColWidths(0) + 1, y0 = 10 + grid->RowHeights(0) + 1;
    EXPECT_GT(CountPixels(img, QRect(x0 + 2, y0 + 2, grid->ColWidths(1) - 4, grid->RowHeights(1) - 4), IsDark), 0);
}

TEST_F(Mavo, AMergedBlockIsDrawnWholeByItsOwner) {
    grid->SetColCount(4);
    grid->SetRowCount(4);
    // The text has to be wider than column 1, or nothing of it would reach the covered cell.
    grid->SetCells(1, 1, "WWWWWWWWWWWWWWWWWWWW");
    grid->SetSpanFlag(true);
    // The block starts at 1,1 and is two columns wide, so 2,1 is the covered cell examined below.
    grid->SetColSpan(1, 1, 2);
    grid->Invalidate();
    QApplication::processEvents();
    // The owner's text runs on over the covered cell, which draws the block again rather than its own
    // (empty) text.
    const QImage img = Picture(grid->viewport());
    const TRect covered = grid->CellRect(2, 1);
    EXPECT_GT(CountPixels(img, QRect(covered.Left + 2, covered.Top + 2, covered.Right - covered.Left - 4,
                                     covered.Bottom - covered.Top - 4), IsDark), 0);
    // Without spans the text stops at its cell.
    grid->SetSpanFlag(false);
    grid->Invalidate();
    QApplication::processEvents();
    const QImage plain = Picture(grid->viewport());
    EXPECT_EQ(CountPixels(plain, QRect(covered.Left + 2, covered.Top + 2, covered.Right - covered.Left - 4,
                                       covered.Bottom - covered.Top - 4), IsDark), 0);
}

// The date command opens the installed picker on the current cell and writes its answer back as one
// undoable step; a text that is no date is reported and stays.
TEST_F(Mavo, CalendarWritesThePickedDateBackOrLeavesTheCell) {
    AnsiString seen;
    bool fail = false;
    TMavoGrid::CalendarProc = [&](TMavoGrid*, AnsiString& text) {
        seen = text;
        if (fail) throw EConvertError("no date");
        text = "2023.11.05";
        return true;
    };
    // Static, so that the hook's lambda can reach it without a capture.
    static AnsiString reported;
    SetMessageBoxHook([](const AnsiString& text, const AnsiString&, int) {
        reported = text;
        return IDOK;
    });
    grid->SetCells(2, 3, "2023.11.5");
    grid->SetCol(2);
    grid->SetRow(3);
    grid->UpdateGridPopup();
    // The date command is item 8; it is enabled only now that a picker is installed.
    EXPECT_TRUE(grid->GridPopup()->Items()->Items(8)->Enabled());
    grid->Calendar();
    // The picker is given the cell's text as it stood, before its answer replaces it.
    EXPECT_EQ(seen, AnsiString("2023.11.5"));
    EXPECT_EQ(grid->Cells(2, 3), AnsiString("2023.11.05"));
    grid->Undo();
    EXPECT_EQ(grid->Cells(2, 3), AnsiString("2023.11.5"));

    grid->SetCells(2, 3, "2023/13/5");
    // The picker now throws. Calendar() has to catch the EConvertError itself, pass its message to
    // the message box and leave the cell alone.
    fail = true;
    grid->Calendar();
    EXPECT_EQ(reported, AnsiString("no date"));
    EXPECT_EQ(grid->Cells(2, 3), AnsiString("2023/13/5"));
    // Both hooks outlive this test, and the picker refers to the locals `seen` and `fail`, so they
    // have to be taken off before the function returns.
    SetMessageBoxHook(nullptr);
    TMavoGrid::CalendarProc = nullptr;
}

// A sheet of a thousand rows: the row-number column is wide enough for "1000" with the cell's margins from
// the first paint on, and the last row's number is drawn whole, its ink clear of the cell's edges.
TEST_F(Mavo, TheRowNumbersColumnHoldsItsWidestNumberWhole) {
    // The heading row counts as well, so 1001 rows make 1000 the highest number.
    grid->SetRowCount(1001);
    grid->Invalidate();
    QApplication::processEvents();
    Picture(grid->viewport());  // painted at the top
    const int first = grid->ColWidths(0);
    // The top row becomes 996, which brings rows 996 to 1000 into view.
    grid->SetTopRow(grid->RowCount() - 5);
    QApplication::processEvents();
    const QImage img = Picture(grid->viewport());
    EXPECT_EQ(grid->ColWidths(0), first);  // no widening while scrolling
    const TRect rc = grid->CellRect(0, 1000);
    ASSERT_GT(rc.Width(), 0);
    // The number's ink lies inside the cell, clear of both edges by the margins.
    int left = -1, right = -1;
    // Scans the cell column by column from the left: the first dark column sets `left`, and each
    // later one moves `right`. Three pixel rows at the top and bottom are left out to keep
    // horizontal grid lines from counting as ink.
    for (int x = rc.Left; x < rc.Right; ++x)
        for (int y = rc.Top + 3; y < rc.Bottom - 3; ++y)
            if (IsDark(img.pixelColor(x, y))) {
                if (left < 0) left = x;
                right = x;
            }
    // No ink at all leaves both at -1, which would make the distances below meaningless.
    ASSERT_GE(left, 0);
    EXPECT_GE(left - rc.Left, 4);
    // `right` is the last inked column itself, while rc.Right lies one past the cell, hence the
    // extra 1.
    EXPECT_GE(rc.Right - 1 - right, 4);
    // Four digits' worth of ink: "1000" whole, not cut to fewer.
    grid->Canvas().Font().Assign(grid->GridColumns()->Items(0)->FixCellFont());
    // Ink is usually a little narrower than the text width, which includes the space beside the
    // digits, so a few pixels of slack are allowed. A lost digit would cost more than that.
    EXPECT_GE(right - left + 3, grid->Canvas().TextWidth("1000") - 3);
}
