// The result tabs, the actions and the main grid over the bundled sample's sales: the enabling of the
// actions by view and state, each tab keeping its selection and top row, heading clicks sorting the rows
// (Ctrl adding a key), Ctrl+C and Ctrl+A with the output right, the cross choice kept in the folder, the
// pop-up menus naming the column under the pointer, column widths kept in their descriptors, and a summary
// column dragged over another: marked in orange, the pixels put back, and a viewpoint moved; added folders
// as summary blocks, the summary comparison, and derived headings measured in the grid's heading font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "SampleWindowFixture.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "app/views/GridCaps.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/Files.h"
#include "sample/SampleTables.h"
#include "sample/SampleTree.h"
#include "summary/SummaryMod.h"
#include "tests/QtTestSupport.h"
#include "tests/app/SampleWindowFixture.h"
#include "tests/app/ViewpointCaps.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/GridColumns.h"
#include "views/QvDragObject.h"
#include "tests/Eventually.h"
#include "views/StringGridEx.h"

namespace {
std::vector<long> Numbers(const std::vector<std::string>& texts) {
    std::vector<long> out;
    for (const std::string& t : texts) out.push_back(std::stol(t));
    return out;
}
}  // namespace

TEST_F(SampleWindow, ActionsFollowTheViewAndTheListedFolder) {
    // Nothing listed: record commands off, no process.
    for (TAction* a : {w->OpeEdit, w->OpeAdd, w->OpeDelete, w->OpeCard, w->OpeCsv, w->OpeWriteHtml, w->OpeFind})
        EXPECT_FALSE(a->Enabled()) << a->Name.str();
    EXPECT_EQ(w->FolDoCmd->Caption(), "処理無し");
    EXPECT_FALSE(w->FolDoCmd->Enabled());
    // Commands not built yet are there, disabled; the window's own are enabled.
    EXPECT_FALSE(w->FolBack->Enabled());
    EXPECT_TRUE(w->ShowRefGrid->Enabled());
    EXPECT_TRUE(w->HelpAbout->Enabled());
    EXPECT_TRUE(w->SetLooks->Enabled());
    // Without user management the user commands and the access paste items are not shown.
    EXPECT_FALSE(w->FileEditUser->Visible());
    EXPECT_FALSE(w->FileEditGroup->Visible());
    EXPECT_FALSE(w->Paste27->Visible());
    EXPECT_FALSE(w->Paste27MM2->Visible());
    List("売上");
    EXPECT_TRUE(w->OpeCard->Enabled());
    EXPECT_FALSE(w->OpeCross->Enabled());  // cross tables belong to the summary views
    EXPECT_FALSE(w->OpeWriteHtml->Enabled());
    // The expandable summary: no cards, no editing, even with rows.
    Tab(2);
    EXPECT_EQ(w->CurTab, 2);
    EXPECT_FALSE(w->OpeCard->Enabled());
    EXPECT_FALSE(w->OpeEdit->Enabled());
    EXPECT_TRUE(w->OpeCross->Enabled());
    // The chart: cards as soon as the summary has a row; the grid gives way.
    Tab(3);
    EXPECT_TRUE(w->OpeCard->Enabled());
    EXPECT_FALSE(Grid()->isVisible());
    EXPECT_EQ(w->FilePrint->Caption(), "グラフの印刷(&P)");
    Tab(1);
    EXPECT_TRUE(Grid()->isVisible());
    EXPECT_EQ(w->FilePrint->Caption(), "リストの印刷(&P)");
    EXPECT_EQ(Grid()->PopupMenu, w->PopupMenuSum.get());
    EXPECT_TRUE(w->ShowTabItems[1]->Checked());
    EXPECT_FALSE(w->ShowTabItems[0]->Checked());
    // The view menu's radio items select tabs as a click on the tab does.
    w->ShowTabItems[2]->Click();
    EXPECT_EQ(w->TabControl1->TabIndex(), 2);
    EXPECT_EQ(w->CurTab, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SampleWindow, EachTabKeepsItsSelectionAndTopRow) {
    List("売上");
    TStringGridEx* g = Grid();
    ASSERT_GT(g->RowCount(), 30);
    g->SetTopRow(12);
    const TGridRect rows{g->FixedCols(), 15, g->ColCount() - 1, 18};
    g->SetSelection(rows);
    Tab(1);
    g->SetSelection(TGridRect{1, 1, 1, 1});
    Tab(0);
    EXPECT_EQ(g->TopRow(), 12);
    const TGridRect sel = g->Selection();
    EXPECT_EQ(sel.Left, rows.Left);
    EXPECT_EQ(sel.Top, 15);
    EXPECT_EQ(sel.Right, rows.Right);
    EXPECT_EQ(sel.Bottom, 18);
    EXPECT_TRUE(g->RowSelects(16));
    EXPECT_FALSE(g->RowSelects(14));
}

TEST_F(SampleWindow, HeadingClicksSortAndCtrlAddsAKey) {
    List("売上");
    std::vector<long> amounts = Numbers(Cells("売上.金額"));
    ClickHeading("金額");
    std::vector<long> sorted = amounts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Numbers(Cells("売上.金額")), sorted);
    ClickHeading("金額");
    std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(Numbers(Cells("売上.金額")), sorted);
    ClickHeading("担当者", Qt::ControlModifier);
    ASSERT_EQ(w->SortCaps->Count(), 2);
    const std::vector<long> byAmount = Numbers(Cells("売上.金額"));
    const std::vector<std::string> clerks = Cells("売上.担当者");
    for (size_t i = 1; i < byAmount.size(); ++i) {
        EXPECT_GE(byAmount[i - 1], byAmount[i]);
        if (byAmount[i - 1] == byAmount[i]) {
            EXPECT_LE(clerks[i - 1], clerks[i]) << i;
        }
    }
    // The grid shows the sorted rows; the status bar names the keys.
    QApplication::processEvents();
    EXPECT_EQ(Grid()->Cells(Column("金額"), Grid()->FixedRows()).str().find(std::to_string(sorted[0]).substr(0, 1)), 0u);
    EXPECT_EQ(w->StatusBar1->PanelText(2).str().rfind("ソート: 金額▽  担当者△", 0), 0u) << w->StatusBar1->PanelText(2).str();
}

TEST_F(SampleWindow, CtrlCCopiesTheMarkedRowsWithTheOutputRight) {
    List("売上");
    TStringGridEx* g = Grid();
    g->SetSelection(TGridRect{g->FixedCols(), 1, g->ColCount() - 1, 2});
    g->SetRowSelects(1, true);
    g->SetRowSelects(2, true);
    Clipboard()->SetAsText("前");
    Word key = 'C';
    w->StringGridEx1KeyDown(key, TShiftState{ssCtrl});
    const std::string text = Clipboard()->AsText().str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find(w->ResultList->Get(0, w->ResultCaps->GetByDbName("売上.伝票番号")).str()), std::string::npos);
    // Ctrl+A in the tree selects every data cell of the grid.
    key = 'A';
    w->TreeView1KeyDown(key, TShiftState{ssCtrl});
    EXPECT_EQ(g->Selection().Top, g->FixedRows());
    EXPECT_EQ(g->Selection().Bottom, g->RowCount() - 1);
    EXPECT_EQ(g->Selection().Right, g->ColCount() - 1);
    // Without the right, the box and nothing else.
    QvUser->SetDenyAccess(AccClipOutput);
    Clipboard()->SetAsText("前");
    key = 'C';
    w->StringGridEx1KeyDown(key, TShiftState{ssCtrl});
    QApplication::processEvents();
    EXPECT_EQ(Clipboard()->AsText(), "前");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "外部出力のアクセス権がありません。");
    QvUser->SetDenyAccess(0);
}

TEST_F(SampleWindow, TheCrossChoiceIsKeptInTheFolder) {
    List("売上");
    Tab(1);
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    ASSERT_NE(def, nullptr);
    const int before = def->GetModCount();
    w->OpeCrossRev->Execute();
    EXPECT_TRUE(w->OpeCrossRev->Checked());
    EXPECT_TRUE(w->OpeCrossRevMenu->Checked());
    EXPECT_FALSE(w->OpeCross->Checked());
    EXPECT_EQ(def->EditMask & 0x20000u, 0x20000u);
    EXPECT_EQ(def->ActionFlags & 0x30000000u, 0x10000000u);
    EXPECT_EQ(w->SumMod->GetFlagCross(), 2);
    w->OpeCross->Execute();
    EXPECT_FALSE(w->OpeCrossRev->Checked());
    EXPECT_EQ(def->EditMask & 0x20000u, 0u);
    EXPECT_EQ(w->SumMod->GetFlagCross(), 1);
    w->OpeCross->Execute();
    EXPECT_EQ(def->ActionFlags & 0x30000000u, 0x20000000u);
    EXPECT_EQ(w->SumMod->GetFlagCross(), 0);
    EXPECT_EQ(def->GetModCount(), before + 3);
    EXPECT_TRUE(w->FileSaveFol->Enabled());
}

TEST_F(SampleWindow, PopupsNameTheColumnUnderThePointer) {
    List("売上");
    const int c = Column("担当者");
    Grid()->SetLeftCol(c);
    QApplication::processEvents();
    const QPoint at = Centre(c, 3);
    w->MouseX = at.x();
    w->MouseY = at.y();
    w->PopupMenu1Popup(w->PopupMenu1.get());
    EXPECT_EQ(w->OpeColMI->Caption(), "カラム「担当者」の操作");
    EXPECT_TRUE(w->OpeColMI->Enabled());
    // Opened from the keyboard there is no column.
    w->PopupMenu1Popup(nullptr);
    EXPECT_EQ(w->OpeColMI->Caption(), "カラム操作");
    EXPECT_FALSE(w->OpeColMI->Enabled());
    // A heading press opens the heading menu.
    bool handled = false;
    const QPoint head = Centre(c, 0);
    w->StringGridEx1ContextPopup(TPoint{head.x(), head.y()}, handled);
    EXPECT_EQ(Grid()->PopupMenu, w->PopupMenuFix1.get());
}

TEST_F(SampleWindow, ASizedColumnKeepsItsWidthInItsDescriptor) {
    List("売上");
    TStringGridEx* g = Grid();
    const int c = Column("金額");
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    ASSERT_NE(def, nullptr);
    const int before = def->GetModCount();
    const int width = g->ColWidths(c) + 30;
    // The grid sized the column (the gesture is the grid's): the descriptor takes the width.
    g->SetColWidths(c, width);
    w->KeepColumnWidths();
    EXPECT_EQ(def->GetModCount(), before + 1);
    EXPECT_TRUE(w->FileSaveFol->Enabled());
    // Listed again, the column comes with its new width.
    w->TreeView1->SetSelected(Node("担当者別"));
    QApplication::processEvents();
    List("売上");
    EXPECT_EQ(g->ColWidths(Column("金額")), width);
}

// A press on a selected row of the list becomes a row drag once the pointer has gone 8 pixels (across plus
// down) from it: 4 across and 3 down is still a press, 5 across and 3 down a drag. A press on a row that
// is not selected drags nothing.
TEST_F(SampleWindow, ASelectedRowIsDraggedFromEightPixelsOn) {
    List("売上");
    TStringGridEx* g = Grid();
    const int row = g->FixedRows() + 2;
    const QPoint at = Centre(g->FixedCols() + 1, row);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    w->ClickState.Tick = 0;
    ASSERT_TRUE(g->RowSelects(row));
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(g->viewport(), at + QPoint(4, 3));
    QApplication::processEvents();
    EXPECT_FALSE(g->Dragging());
    QTest::mouseMove(g->viewport(), at + QPoint(5, 3));
    for (int i = 0; i < 100 && !g->Dragging(); ++i) QTest::qWait(10);
    EXPECT_TRUE(g->Dragging());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(5, 3));
    for (int i = 0; i < 100 && g->Dragging(); ++i) QTest::qWait(10);
    ASSERT_FALSE(g->Dragging());
    w->ClickState.Tick = 0;
    // Another row, not selected: pressed and moved far, it drags nothing.
    const QPoint other = Centre(g->FixedCols() + 1, row + 3);
    ASSERT_FALSE(g->RowSelects(row + 3));
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, other);
    QTest::mouseMove(g->viewport(), other + QPoint(0, 12));
    QApplication::processEvents();
    EXPECT_FALSE(g->Dragging());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, other + QPoint(0, 12));
    w->ClickState.Tick = 0;
}

TEST_F(SampleWindow, ASummaryHeadingDraggedMarksInOrangeAndAViewpointMoves) {
    List("売上");
    // The folder's summary: by clerk and product, with the sum of the amounts.
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    def->SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* column : {"売上.担当者", "売上.商品コード", "売上.金額"})
        def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName(column))));
    w->SumCapsChanged(nullptr);
    Tab(1);
    TStringGridEx* g = Grid();
    ASSERT_GE(g->ColCount() - g->FixedCols(), 2);
    const int first = g->FixedCols(), second = first + 1;
    const AnsiString firstHeading = g->Cells(first, 0), secondHeading = g->Cells(second, 0);
    const QImage before = g->viewport()->grab().toImage();
    // Press on the second heading and drag over the first column's right quarter.
    const QPoint from = Centre(second, 0);
    const TRect target = g->CellRect(first, 0);
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(g->viewport(), from + QPoint(-10, 0));
    for (int i = 0; i < 100 && !g->Dragging(); ++i) QTest::qWait(10);
    ASSERT_TRUE(g->Dragging());
    const QPoint right(target.Right - 3, (target.Top + target.Bottom) / 2);
    QTest::mouseMove(g->viewport(), right);
    for (int i = 0; i < 100 && !w->DragObject->OverCanvas; ++i) QTest::qWait(10);
    ASSERT_NE(w->DragObject->OverCanvas, nullptr);
    QTest::qWait(20);
    QImage marked = g->viewport()->grab().toImage();
    EXPECT_EQ(RGB(QColor(marked.pixel(target.Right - 1, target.Top + 10)).red(),
                  QColor(marked.pixel(target.Right - 1, target.Top + 10)).green(),
                  QColor(marked.pixel(target.Right - 1, target.Top + 10)).blue()),
              kDragMarkColor);
    // Out of the grid: its pixels as they were.
    QTest::mouseMove(g->viewport(), QPoint(-200, -200));
    for (int i = 0; i < 100 && w->DragObject->OverCanvas; ++i) QTest::qWait(10);
    QTest::qWait(20);
    EXPECT_EQ(g->viewport()->grab().toImage(), before);
    // Dropped on the first column's left quarter, the viewpoint moves before it.
    const QPoint left(target.Left + 3, (target.Top + target.Bottom) / 2);
    QTest::mouseMove(g->viewport(), left);
    QTest::qWait(20);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, left);
    for (int i = 0; i < 100 && g->Dragging(); ++i) QTest::qWait(10);
    QApplication::processEvents();
    EXPECT_EQ(g->Cells(first, 0), secondHeading);
    EXPECT_EQ(g->Cells(second, 0), firstHeading);
}

// A heading drag cancelled with Esc over a column it marked leaves the grid as it was: no orange mark stays.
TEST_F(SampleWindow, AColumnDragCancelledWithEscLeavesNoMark) {
    List("売上");
    Tab(1);
    CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
    def->SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* column : {"売上.担当者", "売上.金額"})
        def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName(column))));
    w->SumCapsChanged(nullptr);
    TStringGridEx* g = Grid();
    ASSERT_GE(g->ColCount() - g->FixedCols(), 2);
    const int first = g->FixedCols(), second = first + 1;
    const AnsiString secondHeading = g->Cells(second, 0);
    const QImage before = g->viewport()->grab().toImage();
    const QPoint from = Centre(second, 0);
    const TRect target = g->CellRect(first, 0);
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(g->viewport(), from + QPoint(-10, 0));
    ASSERT_TRUE(Eventually([&] { return g->Dragging(); }));
    QTest::mouseMove(g->viewport(), QPoint(target.Left + 3, (target.Top + target.Bottom) / 2));
    ASSERT_TRUE(Eventually([&] { return w->DragObject->OverCanvas != nullptr; }));
    // Esc goes to the grid, which has the keys while its drag runs.
    QTest::keyClick(g, Qt::Key_Escape);
    ASSERT_FALSE(g->Dragging());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(target.Left + 3, 10));
    QApplication::processEvents();
    EXPECT_EQ(w->DragObject->OverCanvas, nullptr);
    EXPECT_EQ(g->viewport()->grab().toImage(), before);
    EXPECT_EQ(g->Cells(second, 0), secondHeading) << "nothing moved";
}

TEST_F(SampleWindow, AnAddedFolderSummarisesAsABlockOfItsOwn) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    ASSERT_NE(Node("2024年"), nullptr);
    List("2023年");
    const int first = w->ResultList->Count();
    ASSERT_FALSE(w->SumMod->IsPlural());
    w->TreeView1Change_a(nullptr, Node("2024年"), nullptr, false, true);
    QApplication::processEvents();
    ASSERT_GT(w->ResultList->Count(), first);
    ASSERT_TRUE(w->SumMod->IsPlural());
    // Every aggregate stands once per folder, under a two-row heading (the aggregate over the folder).
    EXPECT_EQ(w->SumMod->GetCaps()->GetRowCount(), 2);
    EXPECT_GT(w->SumMod->GetCaps()->Count(), w->SumMod->GetAllCaps()->Count());
}

TEST_F(SampleWindow, ComparingSummariesAddsBlocksAndNotRows) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("2023年");
    const int first = w->ResultList->Count();
    w->OpeCmpSum->Execute();
    EXPECT_TRUE(w->CmpSumMode);
    EXPECT_TRUE(w->OpeCmpSum->Checked());
    EXPECT_EQ(w->TabControl1->TabIndex(), 1);

    w->TreeView1Change_a(nullptr, Node("2024年"), nullptr, false, true);
    QApplication::processEvents();
    // The added folder's records are summed into a block of their own; the list keeps the first folder's.
    EXPECT_TRUE(w->SumMod->IsPlural());
    EXPECT_EQ(w->SumMod->GetCaps()->GetRowCount(), 2);
    EXPECT_EQ(w->ResultList->Count(), first);
    EXPECT_GT(w->HitCount, first);
    EXPECT_EQ(w->Tv1NodeList->Count(), 2);
    EXPECT_EQ(w->TreeView1->Selected(), Node("2023年"));
    EXPECT_TRUE(boxes.empty());

    // The list tab asks first; Escape (No) keeps the comparison.
    Tab(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "集計表比較を解除します。よろしいですか？");
    EXPECT_EQ(w->TabControl1->TabIndex(), 1);
    EXPECT_TRUE(w->CmpSumMode);

    // Switched off on the summary tab: the first folder is listed alone again.
    w->OpeCmpSum->Execute();
    QApplication::processEvents();
    EXPECT_FALSE(w->CmpSumMode);
    EXPECT_FALSE(w->OpeCmpSum->Checked());
    EXPECT_FALSE(w->SumMod->IsPlural());
    EXPECT_EQ(w->Tv1NodeList->Count(), 1);
    EXPECT_EQ(w->ResultList->Count(), first);
    EXPECT_EQ(w->HitCount, first);
}

TEST_F(SampleWindow, AFolderWhoseSummaryDoesNotFitIsNotCompared) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("2023年");
    w->OpeCmpSum->Execute();
    ASSERT_TRUE(w->CmpSumMode);
    const int hits = w->HitCount;
    const int columns = w->SumMod->GetCaps()->Count();
    // 2024年 groups by more viewpoints than the shown summary.
    NodeRuleFolder(Node("2024年"))->SumCapInfoList =
        ViewpointCaps({"売上.担当者", "売上.商品コード", "売上.得意先コード", "売上.売上日"});
    w->TreeView1Change_a(nullptr, Node("2024年"), nullptr, false, true);
    QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "フォルダ 2024年 の集計表は比較できません。");
    EXPECT_FALSE(w->SumMod->IsPlural());
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), columns);
    EXPECT_EQ(w->HitCount, hits);
    EXPECT_EQ(w->Tv1NodeList->Count(), 1);
    EXPECT_EQ(w->TreeView1->Selected(), Node("2023年"));
    EXPECT_TRUE(w->CmpSumMode);
}

TEST_F(SampleWindow, DerivedHeadingsAreMeasuredInTheGridHeadingFont) {
    List("売上");
    Tab(1);
    TGridColumns* columns = Grid()->GridColumns();
    ASSERT_GT(columns->Count(), 0);
    columns->Items(0)->FixCellFont().SetSize(9);
    const int small = w->SumMod->TextWidth("比率(%)");
    columns->Items(0)->FixCellFont().SetSize(27);
    const int large = w->SumMod->TextWidth("比率(%)");
    EXPECT_GT(small, 0);
    EXPECT_GT(large, 2 * small);
}

TEST_F(SampleWindow, TheTotalTabOpensAGroupOnItsRowLabelAndAViewpointAtOnce) {
    // Sales by person and product with the amount summed.
    auto caps = ViewpointCaps({"売上.担当者", "売上.商品コード"});
    AddAggregateCap(caps.get(), "売上.金額", "金額", 4);
    NodeRuleFolder(Node("売上"))->SumCapInfoList = std::move(caps);
    List("売上");
    Tab(2);
    TStringGridEx* g = Grid();
    const int first = g->FixedRows();
    auto text = [&](int c, int r) { return CapAccess::StripES(g->Cells(c, r)).str(); };
    CStringsList* rows = w->SumMod->GetGridData();
    const int people = rows->Count() - 1;
    ASSERT_GT(people, 1);
    ASSERT_EQ(g->RowCount(), first + rows->Count());
    EXPECT_EQ(text(1, first), "総合計");
    EXPECT_EQ(g->Cells(0, first), "－");
    EXPECT_EQ(g->Cells(0, first + 1), "＋");
    const std::string person = text(1, first + 1);

    // A click on the first person's row label shows its products below it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(0, first + 1));
    QApplication::processEvents();
    w->ClickState.Tick = 0;
    EXPECT_EQ(g->Cells(0, first + 1), "－");
    const int products = w->SumMod->GetGridData()->Count() - 1 - people;
    ASSERT_GT(products, 0);
    EXPECT_EQ(g->RowCount(), first + 1 + people + products);
    EXPECT_EQ(g->Cells(0, first + 2), "");
    EXPECT_FALSE(text(2, first + 2).empty());
    EXPECT_NE(text(2, first + 2), "－ － －");
    // The next person follows the products.
    EXPECT_EQ(g->Cells(0, first + 2 + products), "＋");
    EXPECT_NE(text(1, first + 2 + products), person);

    // 列を縮約 over the person column closes every person, 列を伸張 opens them all.
    const QPoint at = Centre(1, first);
    w->MouseX = at.x();
    w->MouseY = at.y();
    w->SCapShut->Execute();
    EXPECT_EQ(g->RowCount(), first + 1 + people);
    w->SCapExpand->Execute();
    EXPECT_GT(g->RowCount(), first + 1 + people + products);
    EXPECT_TRUE(boxes.empty());
}
