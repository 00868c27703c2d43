// Find in results on the main window over the bundled sample's sales: the hit scrolled into view and
// marked, the question at the end of the list, and the mark removed when the find box closes.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/find/ResultFind.h"
#include "app/main/MainForm.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CodePage.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/FindDialog.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ActionList.h"
#include "views/StringGridEx.h"

TEST_F(SampleWindow, FindMarksTheHitAndAsksAtTheEndOfTheList) {
    List("売上");
    TStringGridEx* g = Grid();
    ASSERT_TRUE(w->OpeFind->Enabled());
    const int last = w->ResultList->Count() - 1;
    g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->FixedCols(), g->FixedRows()});
    w->OpeFindExecute();
    ASSERT_TRUE(w->FindDialog1->isVisible());
    EXPECT_FALSE(w->FindDialog1->MatchCaseBox->isVisible());
    // The first shown column's text of the last row: found in the first column, scrolled into view.
    const int col = g->FixedCols();
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    ASSERT_TRUE(w->GetGridInfo(caps, rows));
    CResultFind firstShown;
    firstShown.Start(*caps, 0, 0);
    const AnsiString wanted = rows->Get(last, firstShown.NextCol);
    w->FindDialog1->SetFindText(Cp932ToUtf16(wanted));
    ASSERT_TRUE(w->Find_a(w->FindDialog1));
    EXPECT_EQ(w->FindCol, col);
    EXPECT_GE(w->FindRow, g->FixedRows());
    EXPECT_GE(w->FindRow, g->TopRow());
    EXPECT_LT(w->FindRow, g->TopRow() + g->VisibleRowCount());
    QApplication::processEvents();
    EXPECT_GT(g->Cells(w->FindCol, w->FindRow).Pos(wanted), 0);
    // Text present nowhere: asked at the end, refused (Escape), the previous mark kept.
    const int markRow = w->FindRow;
    w->FindDialog1->SetFindText(Cp932ToUtf16("どこにもない文字列"));
    EXPECT_FALSE(w->Find_a(w->FindDialog1));
    QApplication::processEvents();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "一覧の末尾に到達しました。先頭から始めますか？");
    EXPECT_EQ(w->FindRow, markRow);
    w->FindDialog1->Close();
    EXPECT_EQ(w->FindCol, -1);
    EXPECT_EQ(w->FindRow, -1);
}

// Rows and columns exchanged: the hit's grid cell and the scrolling use the exchanged axes. When the list
// can no longer be edited (the top folder shows nothing), the find box closes with its mark.
TEST_F(SampleWindow, FindOnExchangedRowsAndTheBoxClosedWhenFindTurnsOff) {
    List("売上");
    w->OpeExchColRow->Execute();
    QApplication::processEvents();
    ASSERT_TRUE(w->GridExchanged);
    TStringGridEx* g = Grid();
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    ASSERT_TRUE(w->GetGridInfo(caps, rows));
    // The first shown column's text of the last row, found from the first row.
    CResultFind firstShown;
    firstShown.Start(*caps, 0, 0);
    const int last = rows->GetCount() - 1;
    const AnsiString wanted = rows->Get(last, firstShown.NextCol);
    int firstHit = last;
    for (int r = 0; r < last; ++r)
        if (rows->Get(r, firstShown.NextCol).Pos(wanted) > 0) {
            firstHit = r;
            break;
        }
    g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->FixedCols(), g->FixedRows()});
    w->OpeFindExecute();
    w->FindDialog1->SetFindText(Cp932ToUtf16(wanted));
    ASSERT_TRUE(w->Find_a(w->FindDialog1));
    EXPECT_EQ(w->FindRow, g->FixedRows());  // the first shown column is the first data row
    EXPECT_EQ(w->FindCol, g->FixedCols() + firstHit);
    EXPECT_GE(w->FindCol, g->LeftCol());
    EXPECT_LT(w->FindCol, g->LeftCol() + g->VisibleColCount());
    EXPECT_GT(g->Cells(w->FindCol, w->FindRow).Pos(wanted), 0);

    w->TreeView1->SetSelected(w->TreeView1->Items()->GetFirstNode());
    QApplication::processEvents();
    EXPECT_FALSE(w->OpeFind->Enabled());
    EXPECT_FALSE(w->FindDialog1->isVisible());
    EXPECT_EQ(w->FindCol, -1);
}

// With columns and rows frozen (列固定, 行固定) the hit is marked on the cell that shows it: the frozen ones
// are counted in the fixed columns and rows but hold data, so the data begin before them.
TEST_F(SampleWindow, FindMarksTheHitsCellWithFrozenColumnsAndRows) {
    List("売上");
    TStringGridEx* g = Grid();
    const int date = Column("売上日");
    const TRect cell = g->CellRect(date, g->FixedRows() + 1);
    w->MouseX = cell.Left + 2;
    w->MouseY = cell.Top + 2;
    w->OpeFixColExecute();
    w->OpeFixRowExecute();
    ASSERT_EQ(g->FixedDatCols(), 2);
    ASSERT_EQ(g->FixedDatRows(), 2);
    QApplication::processEvents();
    const int product = Column("商品コード");
    const int index = w->ResultCaps->GetByDbName("売上.商品コード");
    ASSERT_GE(index, 0);
    // A product code first standing in the fifth record, found from the first record down.
    int hit = -1;
    for (int r = 4; r < w->ResultList->Count() && hit < 0; ++r) {
        const AnsiString value = w->ResultList->Get(r, index);
        bool earlier = false;
        for (int e = 0; e < r && !earlier; ++e) earlier = w->ResultList->Get(e, index) == value;
        if (!earlier) hit = r;
    }
    ASSERT_GE(hit, 0);
    const AnsiString wanted = w->ResultList->Get(hit, index);
    g->SetSelection(TGridRect{product, g->FixedRows(), product, g->FixedRows()});
    w->OpeFindExecute();
    ASSERT_TRUE(w->FindDialog1->isVisible());
    w->FindDialog1->SetFindText(Cp932ToUtf16(wanted));
    ASSERT_TRUE(w->Find_a(w->FindDialog1));
    QApplication::processEvents();
    EXPECT_EQ(w->FindCol, product);
    EXPECT_EQ(g->Cells(w->FindCol, 0), AnsiString("商品コード"));
    EXPECT_EQ(g->Cells(w->FindCol, w->FindRow), wanted);
    EXPECT_EQ(w->GridRowToDataIndex(g, w->FindRow), hit);
    w->FindDialog1->Close();
}
