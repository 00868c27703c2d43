// The reference grid window over the bundled sample's sales: its first place beside the main window, kept
// once moved; the summary display made from the list; Ctrl+C as one comma-joined line under the output right.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/main/MainForm.h"
#include "app/refgrid/RefGridDlg.h"
#include "folders/base/StringsList.h"
#include "tests/app/SampleWindowFixture.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "app/main/UserHooks.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/SpeedButton.h"
#include "views/StringGridEx.h"

TEST_F(SampleWindow, RefGridIsPlacedOnceShowsBothDisplaysAndCopiesOneLine) {
    List("売上");
    TRefGridDlg* d = w->RefGridDlg;
    w->move(0, 0);
    w->resize(700, 500);
    d->resize(300, 200);
    QApplication::processEvents();
    w->ShowRefGridExecute();
    QApplication::processEvents();
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(w->ShowRefGrid->Checked());
    const QRect m = w->frameGeometry();
    EXPECT_EQ(d->frameGeometry().right(), m.right() - 32);
    EXPECT_EQ(d->frameGeometry().top(), m.top() + m.height() - 64);
    EXPECT_EQ(d->Caption(), "参照用グリッド - 検索表示");
    EXPECT_EQ(d->RefGrid->RowCount() - d->RefGrid->FixedRows(), w->ResultList->Count());
    // Summary display over the list: the summary rows are made and shown.
    d->SumBtn->click();
    EXPECT_EQ(d->ShowMode, 1);
    EXPECT_EQ(d->Caption(), "参照用グリッド - 集計表示");
    EXPECT_NE(d->RefGrid->Tag, 0);
    EXPECT_LT(d->RefGrid->RowCount(), w->ResultList->Count());
    d->SetMode(0);
    // Ctrl+C: two rows of two cells, one line; without the right, the box and nothing copied.
    TStringGridEx* g = d->RefGrid;
    g->SetCells(1, 1, "");
    g->SetCells(2, 1, "x");
    g->SetSelection(TGridRect{1, 1, 2, 1});
    Word key = 'C';
    d->RefGridKeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "x");  // no comma before the first text
    g->SetCells(1, 1, "a");
    g->SetCells(2, 1, "b");
    g->SetCells(1, 2, "");
    g->SetCells(2, 2, "d");
    g->SetSelection(TGridRect{1, 1, 2, 2});
    d->RefGridKeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "a,b,,d");
    QvUser->SetDenyAccess(AccClipOutput);
    Clipboard()->SetAsText("前");
    d->RefGridKeyDown(key, TShiftState{ssCtrl});
    QApplication::processEvents();
    EXPECT_EQ(Clipboard()->AsText(), "前");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "外部出力のアクセス権がありません。");
    QvUser->SetDenyAccess(0);
    // Hidden by closing, moved by the user, shown again where the user left it.
    d->Close();
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(w->ShowRefGrid->Checked());
    d->move(40, 50);
    const QPoint moved = d->pos();
    w->ShowRefGridExecute();
    QApplication::processEvents();
    EXPECT_EQ(d->pos(), moved);
}
