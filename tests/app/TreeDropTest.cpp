// Drag and drop on the main window's folder tree over the bundled sample: folders moved and copied by
// the thirds of a node's row and kept so in the saved tree file, drops the definitions refuse, nothing
// while the tree is busy, the second view standing for the first; grid headings and cells dropped on a
// folder making the folder their column asks for; result rows offered to a folder's record drop.
#include <QTest>

#include "SampleWindowFixture.h"
#include "folders/base/StringsList.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeDropMark.h"
#include "app/tree/TreeNodeData.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {

// Drags a node's row of view to a point of target's rows by pressing, moving and releasing the mouse.
void DragTo(TTreeView* view, TTreeNode* from, TTreeView* target, QPoint to,
            Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint start = view->visualItemRect(from).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(view->viewport(), start + QPoint(0, 8));
    // The pressed view keeps the mouse until the release, as the window system's grab does.
    const QPoint at = view->viewport()->mapFromGlobal(target->viewport()->mapToGlobal(to));
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, keys, at);
    QApplication::processEvents();
}

// Points in the upper third, the middle and the lower third of a node's text row.
QPoint Upper(TTreeView* v, TTreeNode* n) {
    const QRect r = TTreeDropMark::TextRect(v, n);
    return QPoint(r.center().x(), r.top() + 1);
}
QPoint Middle(TTreeView* v, TTreeNode* n) { return TTreeDropMark::TextRect(v, n).center(); }

std::vector<AnsiString> DefNames(CRuleFolder* def) {
    std::vector<AnsiString> names;
    for (int i = 0; i < def->Children.Count(); ++i) names.push_back(def->Children.Get(i)->Name);
    return names;
}

}  // namespace

TEST(TreeDropPosition, ThirdsOfTheTextRowChooseBeforeIntoAfter) {
    // A text row 21 pixels high from T: at most T + 7 before, below T + 14 into, else after.
    struct Case { int y; int position; };
    for (const Case c : {Case{0, CRuleFolder::DropBefore}, Case{7, CRuleFolder::DropBefore},
                         Case{8, CRuleFolder::DropInto}, Case{13, CRuleFolder::DropInto},
                         Case{14, CRuleFolder::DropAfter}, Case{21, CRuleFolder::DropAfter}})
        EXPECT_EQ(TRuleTreeFrame::DropPosition(100, 121, 100 + c.y), c.position) << c.y;
}

TEST_F(SampleWindow, FoldersMoveAndCopyByTheirRowsAndTheTreeFileKeepsTheOrder) {
    TTreeView* tree = w->TreeView1;
    Node("売上")->Expand(false);
    QApplication::processEvents();
    CRuleFolder* sales = NodeRuleFolder(Node("売上"));
    std::vector<AnsiString> before = DefNames(sales);
    auto at = [&](const char* name) { return std::find(before.begin(), before.end(), name) - before.begin(); };
    ASSERT_LT(at("2024年"), at("2023年"));

    // 2023年 dropped on the upper third of 2024年 goes before it.
    DragTo(tree, Node("2023年"), tree, Upper(tree, Node("2024年")));
    std::vector<AnsiString> names = DefNames(sales);
    ASSERT_EQ(names.size(), before.size());
    auto pos = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_EQ(pos("2023年") + 1, pos("2024年"));
    EXPECT_EQ(Texts(Node("売上")), names);
    EXPECT_TRUE(w->FileSaveFol->Enabled());
    EXPECT_EQ(w->DragTreeNode, nullptr);
    // The saved tree file keeps the order.
    {
        const std::unique_ptr<CTopRuleFolder> reread = SavedTree();
        ASSERT_NE(reread, nullptr);
        CRuleFolder* readSales = ChildNamed(reread.get(), "売上");
        ASSERT_NE(readSales, nullptr);
        EXPECT_EQ(DefNames(readSales), names);
    }

    // With Ctrl the folder is copied beside itself under a name of its own.
    DragTo(tree, Node("2023年"), tree, Upper(tree, Node("2024年")), Qt::ControlModifier);
    std::vector<AnsiString> copied = DefNames(sales);
    ASSERT_EQ(copied.size(), names.size() + 1);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), AnsiString("2023年")), 1);

    // A move into the folder's own subtree is refused; so is any drop while the tree is busy, and one on
    // empty space.
    names = DefNames(sales);
    Node("担当者別")->Expand(false);
    QApplication::processEvents();
    ASSERT_GT(Node("担当者別")->Count(), 0);
    DragTo(tree, Node("売上"), tree, Middle(tree, Node("2024年")));
    EXPECT_EQ(DefNames(sales), names);
    w->TreeBusy = true;
    DragTo(tree, Node("2024年"), tree, Middle(tree, Node("2023年")));
    w->TreeBusy = false;
    EXPECT_EQ(DefNames(sales), names);
    DragTo(tree, Node("2024年"), tree, QPoint(5, tree->viewport()->height() - 2));
    EXPECT_EQ(DefNames(sales), names);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SampleWindow, AFolderDroppedFromTheSecondViewMovesItsWorkingFolder) {
    w->SplitTreeViewExecute();
    Node("売上")->Expand(false);
    QApplication::processEvents();
    w->SyncTreeView(w->TreeView1, w->TreeView2);
    TTreeView* second = w->TreeView2;
    second->SetHeight(260);
    // The dragged folder is selected already: the press starts the drag and changes nothing.
    Select("2023年");
    w->SyncTreeView(w->TreeView1, w->TreeView2);
    QApplication::processEvents();
    TTreeNode* mirror2023 = Find(second->Items()->GetFirstNode(), "2023年");
    ASSERT_NE(mirror2023, nullptr);
    CRuleFolder* sales = NodeRuleFolder(Node("売上"));
    // From the second view onto the first view's 2024年: the definition moves before it.
    w->DragTreeNode = nullptr;
    w->TreeView1->scrollToItem(Node("2024年"));
    DragTo(second, mirror2023, w->TreeView1, Upper(w->TreeView1, Node("2024年")));
    const std::vector<AnsiString> names = DefNames(sales);
    EXPECT_EQ(std::find(names.begin(), names.end(), "2023年") + 1, std::find(names.begin(), names.end(), "2024年"));
}

TEST_F(SampleWindow, GridHeadingsDroppedOnAFolderMakeItsFolderAndRowsGoToItsRecordDrop) {
    Select("売上");
    ASSERT_GT(w->ResultList->Count(), 0);
    TStringGridEx* grid = w->StringGridEx1;
    int col = -1;
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
        if (grid->Cells(c, 0) == "担当者") col = c;
    ASSERT_GE(col, 0);
    TTreeView* tree = w->TreeView1;
    TTreeNode* sales = Node("売上");
    const QPoint into = Middle(tree, sales);
    TQvDragObject heading;
    heading.SourceControl = grid;
    heading.DragCol = col;
    heading.DragRow = 0;
    // Without the command that makes such folders the drop is refused.
    w->TreeDrops.MakeEnumFol = nullptr;
    w->TreeDrops.MakeSearchFol = nullptr;
    bool accept = true;
    w->TreeView1DragOver(tree, &heading, into.x(), into.y(), dsDragMove, accept);
    EXPECT_FALSE(accept);
    // With it, a string heading makes an enumeration folder inside the folder.
    std::vector<int> made;
    w->TreeDrops.MakeEnumFol = [&](CDbFolder* folder, CCapInfo*, int position) {
        EXPECT_EQ(folder, NodeFolder(sales));
        made.push_back(position);
    };
    w->TreeView1DragOver(tree, &heading, into.x(), into.y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_TRUE(made.empty());
    w->TreeView1DragDrop(tree, &heading, into.x(), into.y());
    EXPECT_EQ(made, std::vector<int>{CRuleFolder::DropInto});
    // A cell makes a search folder for its value.
    AnsiString value;
    w->TreeDrops.MakeSearchFol = [&](CDbFolder*, CCapInfoList*, CCapInfo*, const AnsiString& v, int) { value = v; };
    TQvDragObject cell;
    cell.SourceControl = grid;
    cell.DragCol = col;
    cell.DragRow = grid->FixedRows();
    w->TreeView1DragDrop(tree, &cell, into.x(), into.y());
    EXPECT_EQ(value, grid->Cells(col, grid->FixedRows()));

    // Rows of the grid: the folder's record drop decides, and a busy tree refuses.
    sales->Expand(false);
    QApplication::processEvents();
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    ASSERT_TRUE(w->GetGridInfo(caps, rows));
    TTreeNode* year = Node("2024年");
    const QPoint onYear = Middle(tree, year);
    const bool ok = NodeFolder(year)->IsDropOK(w->ListedFolder(), caps, rows, grid, false);
    w->TreeView1DragOver(tree, grid, onYear.x(), onYear.y(), dsDragMove, accept);
    EXPECT_EQ(accept, ok);
    w->TreeBusy = true;
    w->TreeView1DragOver(tree, grid, onYear.x(), onYear.y(), dsDragMove, accept);
    EXPECT_FALSE(accept);
    w->TreeBusy = false;
}
