// The reference grid window over the bundled sample's sales: its first place beside the main window, kept
// once moved; the summary display made from the list; Ctrl+C as one comma-joined line under the output right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "app/main/MainForm.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "app/refgrid/RefGridDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "tests/app/OutputWindowFixture.h"
#include "tests/app/SampleWindowFixture.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "app/main/UserHooks.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/SpeedButton.h"
#include "vcl/controls/ToolBar.h"
#include "views/QvDragObject.h"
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

// Shown by its tool button, the reference grid paints every other row in its stripe colour.
TEST_F(SampleWindow, RefGridShownByItsToolButtonIsStriped) {
    List("売上");
    Activate(w.get());
    QWidget* button = w->ToolBar1->widgetForAction(w->ShowRefGrid->QtAction());
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    TRefGridDlg* d = w->RefGridDlg;
    ASSERT_TRUE(d->isVisible());
    TStringGridEx* g = d->RefGrid;
    ASSERT_GT(g->RowCount(), 4);
    g->SetRow(g->RowCount() - 1);  // the current cell away from the rows read
    g->SetTopRow(g->FixedRows());
    g->Invalidate();
    QApplication::processEvents();
    const QImage img = Picture(g->viewport());
    // The right end of the first data column's cells, away from their text.
    for (int r : {1, 2, 3, 4}) {
        const TRect rc = g->CellRect(g->FixedCols(), r);
        const TColor want = r % 2 == 0 ? TColor(16772075) : g->Color();
        EXPECT_EQ(PixelAt(img, rc.Right - 3, (rc.Top + rc.Bottom) / 2), ColorToRGB(want)) << "row " << r;
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
}

// Dragging from the reference grid: a press on a heading hooks the moves, a move of more than about six
// pixels starts the drag, and the list column dropped on the right quarter of the main window's first
// summary column becomes a summary column after it. A press inside the selected rows drags them; the
// release keeps the selection as LastSelection.
TEST_F(SampleWindow, RefGridHeadingsAndSelectedRowsAreDragged) {
    List("売上");
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    def->SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* column : {"売上.担当者", "売上.金額"})
        def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName(column))));
    w->SumCapsChanged(nullptr);
    TRefGridDlg* d = w->RefGridDlg;
    w->move(0, 0);
    w->resize(900, 600);
    d->resize(400, 250);
    w->ShowRefGridExecute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    Tab(1);
    TStringGridEx* r = d->RefGrid;
    TStringGridEx* main = Grid();
    ASSERT_EQ(d->ShowMode, 0);
    ASSERT_GT(r->RowCount(), r->FixedRows() + 2);
    int quantity = -1;
    for (int c = r->FixedCols(); c < r->ColCount(); ++c)
        if (r->Cells(c, 0) == "数量") quantity = c;
    ASSERT_GE(quantity, 0);
    r->SetLeftCol(quantity);
    QApplication::processEvents();
    const int columns = main->ColCount();
    const int first = main->FixedCols();
    const AnsiString firstHeading = main->Cells(first, 0);

    // The heading pressed: the move hook is on; a short move does not start the drag yet.
    const TRect h = r->CellRect(quantity, 0);
    const QPoint from((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
    QWidget* rv = r->viewport();
    QTest::mousePress(rv, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_TRUE(r->OnMouseMove != nullptr);
    EXPECT_TRUE(d->RefDragObject->ColumnDrag);
    QTest::mouseMove(rv, from + QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_FALSE(r->Dragging());
    QTest::mouseMove(rv, from + QPoint(-10, 0));
    for (int i = 0; i < 100 && !r->Dragging(); ++i) QTest::qWait(10);
    ASSERT_TRUE(r->Dragging());
    EXPECT_TRUE(r->OnMouseMove == nullptr);
    // Over the right quarter of the main window's first summary column, then dropped there.
    const TRect t = main->CellRect(first, 0);
    const QPoint over = rv->mapFromGlobal(main->viewport()->mapToGlobal(QPoint(t.Right - 3, (t.Top + t.Bottom) / 2)));
    QTest::mouseMove(rv, over);
    for (int i = 0; i < 100 && !d->RefDragObject->OverCanvas; ++i) QTest::qWait(10);
    EXPECT_NE(d->RefDragObject->OverCanvas, nullptr);
    QTest::mouseRelease(rv, Qt::LeftButton, Qt::NoModifier, over);
    for (int i = 0; i < 100 && r->Dragging(); ++i) QTest::qWait(10);
    QApplication::processEvents();
    ASSERT_EQ(main->ColCount(), columns + 1);
    EXPECT_EQ(main->Cells(first, 0), firstHeading);
    EXPECT_GT(main->Cells(first + 1, 0).Pos("数量"), 0);

    // Rows: two selected, released there, then pressed inside the selection and dragged out of it.
    const TGridRect rows{r->FixedCols(), r->FixedRows() + 1, r->ColCount() - 1, r->FixedRows() + 2};
    r->SetSelection(rows);
    d->RefGridMouseUp();
    EXPECT_EQ(d->LastSelection.Top, rows.Top);
    EXPECT_EQ(d->LastSelection.Bottom, rows.Bottom);
    const TRect cell = r->CellRect(r->LeftCol(), rows.Top);
    const QPoint in((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    QTest::mousePress(rv, Qt::LeftButton, Qt::NoModifier, in);
    EXPECT_FALSE(d->RefDragObject->ColumnDrag);
    EXPECT_TRUE(r->OnMouseMove != nullptr);
    QTest::mouseMove(rv, in + QPoint(0, 12));
    for (int i = 0; i < 100 && !r->Dragging(); ++i) QTest::qWait(10);
    EXPECT_TRUE(r->Dragging());
    QTest::mouseRelease(rv, Qt::LeftButton, Qt::NoModifier, in + QPoint(0, 12));
    for (int i = 0; i < 100 && r->Dragging(); ++i) QTest::qWait(10);
    EXPECT_FALSE(r->Dragging());
    EXPECT_EQ(main->ColCount(), columns + 1);  // dropped on no target: nothing changes
}

// A computed column dragged from the reference grid's list onto the main list that already holds it (the
// same folder's column) is refused: the list keeps one column of that stored name.
TEST_F(SampleWindow, RefGridComputedColumnIsNotAddedTwiceToTheList) {
    CRuleFolder* def = NodeRuleFolder(Node("売上"));
    ASSERT_NE(def, nullptr);
    auto* computed = new CCapInfo;
    computed->DbName = "__拡張項目__.数量２";
    computed->Name = "数量２";
    computed->Formula = "売上.数量";
    computed->Flags = CCapInfo::FlagExtension;
    computed->Visible = true;
    def->CapInfoList->Add(computed);
    List("売上");
    TRefGridDlg* d = w->RefGridDlg;
    w->move(0, 0);
    w->resize(900, 600);
    d->resize(400, 250);
    w->ShowRefGridExecute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    TStringGridEx* r = d->RefGrid;
    TStringGridEx* main = Grid();
    int column = -1;
    for (int c = r->FixedCols(); c < r->ColCount(); ++c)
        if (r->Cells(c, 0) == "数量２") column = c;
    ASSERT_GE(column, 0);
    r->SetLeftCol(column);
    QApplication::processEvents();
    const int columns = main->ColCount();
    const int listed = def->CapInfoList->Count();

    const TRect h = r->CellRect(column, 0);
    const QPoint from((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
    QWidget* rv = r->viewport();
    QTest::mousePress(rv, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(rv, from + QPoint(-10, 0));
    for (int i = 0; i < 100 && !r->Dragging(); ++i) QTest::qWait(10);
    ASSERT_TRUE(r->Dragging());
    const TRect t = main->CellRect(main->FixedCols(), 0);
    const QPoint over = rv->mapFromGlobal(main->viewport()->mapToGlobal(QPoint(t.Left + 3, (t.Top + t.Bottom) / 2)));
    QTest::mouseMove(rv, over);
    QTest::mouseMove(rv, over + QPoint(1, 0));
    QApplication::processEvents();
    EXPECT_EQ(d->RefDragObject->OverCanvas, nullptr);  // refused: no mark
    QTest::mouseRelease(rv, Qt::LeftButton, Qt::NoModifier, over + QPoint(1, 0));
    for (int i = 0; i < 100 && r->Dragging(); ++i) QTest::qWait(10);
    QApplication::processEvents();
    EXPECT_EQ(def->CapInfoList->Count(), listed);
    EXPECT_EQ(main->ColCount(), columns);
}

// The reference grid's copy leaves the operation-log row that the main grid's output leaves.
TEST_F(OutputWindow, RefGridCopyWritesTheOutputLogRow) {
    List("売上");
    window->ShowRefGridExecute();
    QApplication::processEvents();
    TRefGridDlg* d = window->RefGridDlg;
    TStringGridEx* g = d->RefGrid;
    g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->FixedCols() + 1, g->FixedRows()});
    Word key = 'C';
    d->RefGridKeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), g->Cells(g->FixedCols(), g->FixedRows()) + "," + g->Cells(g->FixedCols() + 1, g->FixedRows()));
    const Records log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][0], "CSV出力|フォルダー /" + window->TopFolder->Name.str() + "/売上 の参照用グリッドをクリップボードに出力。");
}

// A main window reaching past the screen's lower right: the first place would leave the screen, so the
// window is pulled back onto the screen's free area, its title bar counted before the window manager has
// framed it, so that its bottom edge is on the screen.
TEST(RefGridPlace, PulledBackOntoTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(screen.right() - 100, screen.bottom() - 100, 200, 150);
    main.show();
    TRefGridDlg d(&main);
    d.setWindowFlags(Qt::Tool);
    d.resize(300, 200);
    d.show();
    QApplication::processEvents();
    const int title = d.frameGeometry().height() > d.height() ? 0 : d.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_GT(title + d.frameGeometry().height(), d.height());
    EXPECT_EQ(d.frameGeometry().right(), screen.right());
    EXPECT_EQ(d.frameGeometry().bottom() + title, screen.bottom());
}
