// The main window's condition diagram on the bundled sample, driven as a user would: shown by
// "検索条件図" (its tool button clicked) on the folder 2023年 (clicked in the tree), its two comparisons stand as two boxes with their own texts (no folder
// tags), a right click on one and Shift+F10 on the figure open the diagram's pop-up menu with 編集,
// AND条件追加 and OR条件追加, and 削除 chosen there by keys takes the comparison away: the list then holds
// the records the remaining comparison selects in the stored table.
#include <QContextMenuEvent>
#include <QMenu>

#include "SampleWindowFixture.h"
#include "RecordFixture.h"
#include "editors/diagram/FlowBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/ToolBar.h"

namespace {

void Comparisons(CLgNode* node, std::vector<CLgNode*>& out) {
    if (!node) return;
    if (node->Kind == CLgNode::Comparison) out.push_back(node);
    Comparisons(node->Left, out);
    Comparisons(node->Right, out);
}

// A comparison's text as its box shows it: the window's tagged condition keeps each text untrimmed (the
// blank before a following AND stays with it), so the blanks at its ends are left out.
std::string Shown(TFlowBox* box, const CLgNode* node) { return box->GetNodeText(node).Trim().str(); }

// Runs open (which opens a pop-up menu) and answers the menu shown: its item texts are noted, then keys are
// typed into it (an item chosen by its place, or Escape).
std::vector<std::string> MenuItems(const std::function<void()>& open, const std::vector<Qt::Key>& keys) {
    std::vector<std::string> items;
    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || answered) return;
        answered = true;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items.push_back(ToAnsi(a->text()).str());
        for (Qt::Key k : keys) QTest::keyClick(menu, k);
    });
    answer.start(10);
    open();
    answer.stop();
    QApplication::processEvents();
    return items;
}

}  // namespace

TEST_F(SampleWindow, TheConditionDiagramShowsEachComparisonAndOffersItsMenu) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    // The folder is clicked in the tree, the diagram shown by a click on its tool button.
    TTreeNode* year = Node("2023年");
    ASSERT_NE(year, nullptr);
    w->TreeView1->scrollToItem(year);
    QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, w->TreeView1->visualItemRect(year).center());
    QApplication::processEvents();
    ASSERT_EQ(w->TreeView1->Selected(), year);
    ASSERT_GT(w->ResultList->Count(), 0);
    QWidget* flip = w->ToolBar1->widgetForAction(w->FlipFlowBox->QtAction());
    ASSERT_NE(flip, nullptr);
    QTest::mouseClick(flip, Qt::LeftButton);
    QApplication::processEvents();
    TFlowBox* box = w->FlowBox;
    ASSERT_TRUE(box->isVisible());

    std::vector<CLgNode*> shown;
    Comparisons(box->GetTopNode(), shown);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Shown(box, shown[0]), "売上.売上日 >= '2023/01/01'");
    EXPECT_EQ(Shown(box, shown[1]), "売上.売上日 <= '2023/12/31'");

    // A right click on the upper bound opens the diagram's menu.
    TPaintBox* figure = box->PaintBox();
    const TLgRect& b = shown[1]->Box;
    const QPoint at((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    const std::vector<std::string> items = MenuItems(
        [&] {
            QTest::mouseClick(figure, Qt::RightButton, Qt::NoModifier, at);
            QContextMenuEvent right(QContextMenuEvent::Mouse, at, figure->mapToGlobal(at));
            QApplication::sendEvent(figure, &right);
        },
        {Qt::Key_Escape});
    for (const char* item : {"編集", "AND条件追加", "OR条件追加", "削除"})
        EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << item;

    // The figure took the focus by the click: Shift+F10 opens the same menu; its fourth item, 削除,
    // chosen by the keys, takes the selected comparison away.
    ASSERT_TRUE(figure->hasFocus());
    ASSERT_EQ(box->GetSelCount(), 1);
    const std::vector<std::string> again = MenuItems(
        [&] { QTest::keyClick(figure, Qt::Key_F10, Qt::ShiftModifier); },
        {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    EXPECT_EQ(again, items);
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    std::vector<CLgNode*> left;
    Comparisons(box->GetTopNode(), left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Shown(box, left[0]), "売上.売上日 >= '2023/01/01'");
    const std::vector<std::string> stored =
        recordtest::Rows(dir.path().toStdString().c_str(), "売上", "売上.伝票番号", "売上.売上日 >= '2023/01/01'");
    EXPECT_EQ(w->ResultList->Count(), int(stored.size()));
    EXPECT_GT(stored.size(), 0u);
}
