// The column grid editor as a window: its sheet for both layouts, the frozen name columns, read-only and
// numeric columns, typing, widening and the centred buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "CapFields.h"
#include "CondTestData.h"
#include "editors/columns/CapGridDlg.h"
#include "folders/columns/CapInfoList.h"
#include "tests/QtTestSupport.h"
#include "views/MavoGrid.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"

namespace {

// Types text into a cell as the editor hands it over.
void Type(TMavoGrid* grid, int col, int row, const char* text) { grid->SetEditText(col, row, text); }

}  // namespace

// Grid column 0 holds the row numbers, so a layout column appears one further right in the sheet,
// and heading row 0 moves the first descriptor to row 1.
TEST(CapGridDlg, FolderColumnsSheetTypedAndReadBack) {
    std::unique_ptr<CCapInfoList> caps = MakeCaps({"売上.単価", "売上.数量"});
    TCapGridDlg dlg;
    dlg.SetCapInfoList(caps.get());
    TMavoGrid* g = dlg.Grid;
    // The folder layout has 20 columns, plus the row numbers; the three rows are the heading and
    // two descriptors.
    EXPECT_EQ(g->ColCount(), 21);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->FixedCols(), 3) << "row numbers, 表名 and カラム名 stay in view";
    EXPECT_EQ(g->Cells(1, 0), "表名");
    EXPECT_EQ(g->Cells(2, 2), "数量");
    EXPECT_EQ(g->Cells(6, 0), "表示幅");
    EXPECT_FALSE(g->GridColumns()->Items(1)->CanEdit);
    EXPECT_EQ(g->GridColumns()->Items(6)->DataType, dtInteger);
    EXPECT_EQ(g->GridColumns()->Items(6)->Alignment(), taRightJustify);
    EXPECT_EQ(g->GridColumns()->Items(4)->Alignment(), taCenter);
    // 右 is only the beginning of the choice 右揃え, so it is refused.
    EXPECT_FALSE(g->CheckChooseList(9, "右")) << "a choice cell takes whole choices only";

    // MakeCaps sets no width, so the descriptor's own default is read here and compared later.
    const int width = FieldsOf(caps.get(), 0).Width;
    // Text that is no number is turned away by the integer column, and the cell keeps the old
    // width.
    Type(g, 6, 1, "abc");
    EXPECT_EQ(g->Cells(6, 1), AnsiString(std::to_string(width)));
    Type(g, 6, 2, "150");
    // Column 14 holds the decimals: "1" turns into the picture "0.0" and also sets the bit tested
    // below.
    Type(g, 14, 2, "1");
    // The sheet is read back into the same descriptors it was filled from. Row 1 had only the
    // refused input, so its width must come back as it was.
    dlg.GetCapInfoList(caps.get());
    EXPECT_EQ(FieldsOf(caps.get(), 0).Width, width);
    EXPECT_EQ(FieldsOf(caps.get(), 1).Width, 150);
    EXPECT_EQ(FieldsOf(caps.get(), 1).Format, "0.0");
    EXPECT_TRUE(FieldsOf(caps.get(), 1).Flags & 0x100000);
}

TEST(CapGridDlg, SummaryCaptionsKeepAnUntouchedUnknownMethod) {
    std::unique_ptr<CCapInfoList> caps = MakeCaps({"売上.単価", "売上.数量"}, true);
    // Code 12 has no choice text in the method column, while code 5 is shown as 平均.
    SetSumType(caps.get(), 0, 12);
    SetSumType(caps.get(), 1, 5);
    TCapGridDlg dlg;
    // The mode comes before the list so that the list is laid out in the 23 summary columns, 24
    // with the row numbers.
    dlg.SetSumCapMode(true);
    dlg.SetCapInfoList(caps.get());
    TMavoGrid* g = dlg.Grid;
    EXPECT_EQ(g->ColCount(), 24);
    EXPECT_EQ(g->Cells(2, 0), "対象カラム");
    EXPECT_EQ(g->Cells(8, 1), "");
    EXPECT_EQ(g->Cells(8, 2), "平均");
    dlg.GetCapInfoList(caps.get());
    // The empty method cell was not touched, so reading it back must leave 12 alone and not fall
    // to some listed method.
    EXPECT_EQ(FieldsOf(caps.get(), 0).SumType, 12);
    EXPECT_EQ(FieldsOf(caps.get(), 1).SumType, 5);
}

TEST(CapGridDlg, ShowsOnTheFirstCellWidensWhileTypingAndCentresItsButtons) {
    std::unique_ptr<CCapInfoList> caps = MakeCaps({"売上.単価"});
    TCapGridDlg dlg;
    dlg.SetCapInfoList(caps.get());
    ShowAndWait(&dlg);
    // The first cell that can take the cursor lies right of the three fixed columns and below the
    // heading row.
    EXPECT_EQ(dlg.Grid->CurCell().X, 3);
    EXPECT_EQ(dlg.Grid->CurCell().Y, 1);
    EXPECT_TRUE(dlg.Grid->hasFocus());

    const int before = dlg.Grid->ColWidths(3);
    Type(dlg.Grid, 3, 1, "とても長い見出しの名前をここに入れておく");
    EXPECT_GT(dlg.Grid->ColWidths(3), before);

    for (int width : {700, 420}) {
        dlg.resize(width, 300);
        // The buttons are placed in answer to the resize, so pending events have to run before the
        // positions are read.
        QApplication::processEvents();
        // The span reaches from the left edge of OK to the right edge of Cancel, gap included, and
        // is centred as one block. A wider and a narrower dialog are both tried.
        const int span = dlg.CancelBtn->Left() + dlg.CancelBtn->Width() - dlg.OKBtn->Left();
        EXPECT_EQ(dlg.OKBtn->Left(), (dlg.Panel1->Width() - span) / 2) << width;
    }
    dlg.close();
}

// A choice cell (位置揃え) opened from the keyboard shows its drop-down list; Escape there closes the list and
// gives the keys back to the sheet, the choice made kept and the dialog still open.
TEST(CapGridDlg, EscapeInAChoiceListClosesTheListOnly) {
    std::unique_ptr<CCapInfoList> caps = MakeCaps({"売上.単価"});
    TCapGridDlg dlg;
    dlg.SetCapInfoList(caps.get());
    TMavoGrid* g = dlg.Grid;
    // The column is looked up by its heading, so the test does not depend on its position in the
    // layout.
    int col = -1;
    for (int c = 0; c < g->ColCount(); ++c)
        if (g->Cells(c, 0) == "位置揃え") col = c;
    ASSERT_GE(col, 0);
    const AnsiString before = g->Cells(col, 1);
    bool listShown = false, stayed = false, backOnTheSheet = false;
    AnsiString chosen;
    // ShowModal blocks in its own event loop. The zero timer is started before it and fires inside
    // that loop, which lets these steps run while the dialog is modal.
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(&dlg);
        // The column may lie outside the visible part; scrolling it into view gives CellRect a
        // place that can be clicked.
        g->SetLeftCol(std::min(col, g->ColCount() - 1));
        QApplication::processEvents();
        const TRect shown = g->CellRect(col, 1);
        const QPoint centre((shown.Left + shown.Right) / 2, (shown.Top + shown.Bottom) / 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre);
        // The first Space opens the list on the selected cell. The second, below, goes to the list
        // itself and steps to another choice, which the cell shows at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QApplication::processEvents();
        listShown = g->ComboBox()->isVisible() && g->ComboBox()->hasFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        chosen = g->Cells(col, 1);
        // Keys go to whichever widget has the focus, so this Escape reaches the open list first,
        // as it would for a user.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        stayed = dlg.isVisible() && !g->ComboBox()->isVisible();
        backOnTheSheet = QApplication::focusWidget() == g;
        // With the dialog still open, this click ends the modal loop.
        if (stayed) QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    });
    // The result alone would not show which key or button closed the dialog; the flags gathered in
    // the timer tell that.
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(stayed) << "Escape closed the dialog";
    EXPECT_TRUE(backOnTheSheet);
    EXPECT_NE(chosen, before) << "Space stepped to another choice";
    EXPECT_EQ(g->Cells(col, 1), chosen);
}
