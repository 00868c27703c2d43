// The listed folder moved in the main window's tree by a drag of the mouse, or in the folder editing
// window's tree by a drag or a cut and paste: whether the move takes the listed folder itself or a folder
// above it, the same folder stays selected and listed, under its new place (opened there when it was
// closed), listing what it listed before.
#include <QTest>
#include <QTimer>

#include <functional>

#include "SampleWindowFixture.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeDropMark.h"
#include "folders/defs/RuleFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ToolBar.h"

namespace {

struct ListedFolderMove : SampleWindow {
    // Drags a node's row of the tree to a point of its rows by pressing, moving and releasing the mouse.
    void DragTo(TTreeNode* from, QPoint to) {
        TTreeView* tree = w->TreeView1;
        tree->scrollToItem(from);
        QApplication::processEvents();
        const QPoint start = tree->visualItemRect(from).center();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(tree->viewport(), start + QPoint(0, 8));
        QTest::mouseMove(tree->viewport(), to);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    QPoint Upper(TTreeNode* n) {
        w->TreeView1->scrollToItem(n);
        QApplication::processEvents();
        const QRect r = TTreeDropMark::TextRect(w->TreeView1, n);
        return QPoint(r.center().x(), r.top() + 1);
    }
    QPoint Middle(TTreeNode* n) {
        w->TreeView1->scrollToItem(n);
        QApplication::processEvents();
        return TTreeDropMark::TextRect(w->TreeView1, n).center();
    }
    // A click on a node's row, as a user lists a folder.
    void Click(TTreeNode* n) {
        w->TreeView1->scrollToItem(n);
        QApplication::processEvents();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, w->TreeView1->visualItemRect(n).center());
        w->DragTreeNode = nullptr;
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // The path of names from the root's child down to the node.
    static std::string PathOf(TTreeNode* n) {
        std::string path;
        for (; n && n->Parent(); n = n->Parent()) path = n->Text().str() + (path.empty() ? "" : "/") + path;
        return path;
    }
};

TEST_F(ListedFolderMove, TheListedFolderStaysListedUnderItsNewPlace) {
    struct Case {
        const char* listed;   // the folder listed (pressed to be dragged, it is the one listed)
        const char* expand;   // opened before, when given
        const char* dragged;  // the folder dragged
        const char* onto;     // dropped into this one, else before it
        bool into;
        const char* path;     // the listed folder's path afterwards
    };
    for (const Case c : {Case{"売上15件以上の得意先", nullptr, "売上15件以上の得意先", "2024年", false,
                              "売上/売上15件以上の得意先"},
                         Case{"売上15件以上の得意先", nullptr, "売上15件以上の得意先", "得意先別", true,
                              "売上/得意先別/売上15件以上の得意先"},
                         Case{"2023年", nullptr, "2023年", "担当者別", true, "売上/担当者別/2023年"}}) {
        SCOPED_TRACE(c.listed + std::string(" ") + c.dragged);
        TearDown();
        SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
        if (c.expand) {
            Node(c.expand)->Expand(false);
            QApplication::processEvents();
        }
        TTreeNode* listed = Node(c.listed);
        ASSERT_NE(listed, nullptr);
        Click(listed);
        ASSERT_EQ(w->ListedTreeNode, listed);
        const int rows = w->ResultList->Count();
        ASSERT_GT(rows, 0);
        CRuleFolder* definition = NodeRuleFolder(listed);

        TTreeNode* target = Node(c.onto);
        DragTo(Node(c.dragged), c.into ? Middle(target) : Upper(target));
        ASSERT_NE(w->ListedTreeNode, nullptr);
        EXPECT_EQ(PathOf(w->ListedTreeNode), c.path);
        EXPECT_EQ(w->TreeView1->Selected(), w->ListedTreeNode);
        EXPECT_EQ(w->ResultList->Count(), rows);
        if (!c.expand) {
            EXPECT_EQ(NodeRuleFolder(w->ListedTreeNode), definition);
        }
    }
}

}  // namespace

namespace {

struct ListedFolderMoveInEditor : ListedFolderMove {
    // The folder editing window opened on the selected folder from the フォルダ menu, driven by drive (which
    // closes it).
    void EditFolder(const std::function<void(TEditAllFolDlg*)>& drive) {
        bool ran = false;
        QTimer watch;
        WhenModalShown<TEditAllFolDlg>(watch, [&](TEditAllFolDlg* d) {
            ran = true;
            drive(d);
        });
        ChooseMenu(w->MainMenu2, "フォルダ", "編集");
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ASSERT_TRUE(ran);
    }
    // The node of the window's tree at the path of names below its root, opened on the way.
    static TTreeNode* EditorNode(TTreeView* tree, std::initializer_list<const char*> path) {
        TTreeNode* node = tree->Items()->GetFirstNode();
        for (const char* name : path) {
            if (!node) return nullptr;
            node->Expand(false);
            QApplication::processEvents();
            TTreeNode* next = nullptr;
            for (int i = 0; i < node->Count() && !next; ++i)
                if (node->Item(i)->Text() == name) next = node->Item(i);
            node = next;
        }
        return node;
    }
    static void Close(TEditAllFolDlg* d) {
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
    }
    // Lists 伊藤 誠 of 2023年 by a click; the rows it lists.
    int ListItoOf2023() {
        Node("売上")->Expand(false);
        QApplication::processEvents();
        Node("2023年")->Expand(false);
        QApplication::processEvents();
        TTreeNode* listed = Node("伊藤 誠");
        EXPECT_NE(listed, nullptr);
        if (!listed) return 0;
        Click(listed);
        EXPECT_EQ(w->ListedTreeNode, listed);
        return w->ResultList->Count();
    }
};

// In the folder editing window, 2023年 (above the listed 伊藤 誠) dragged into 担当者別, or cut and pasted
// into it through the tree's keys: once the window closes, 伊藤 誠 is still selected and listed, under
// 担当者別/2023年.
TEST_F(ListedFolderMoveInEditor, TheListedFolderStaysListedWhenTheWindowMovesItsParent) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut and paste" : "drag");
        TearDown();
        SetUp();
        const int rows = ListItoOf2023();
        ASSERT_GT(rows, 0);
        answers = {Qt::Key_Return};
        EditFolder([&](TEditAllFolDlg* d) {
            TTreeView* tree = d->TreeFrame->TreeView1;
            TTreeNode* from = EditorNode(tree, {"売上", "2023年"});
            TTreeNode* onto = EditorNode(tree, {"売上", "担当者別"});
            ASSERT_TRUE(from && onto);
            if (cut) {
                tree->scrollToItem(from);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(from).center());
                TypeKey(Qt::Key_X, Qt::ControlModifier);
                for (int i = 0; i < 20; ++i) QApplication::processEvents();
                // The question closed: the window is the active one again, as the window system makes it.
                Activate(d);
                onto = EditorNode(tree, {"売上", "担当者別"});
                ASSERT_NE(onto, nullptr);
                tree->scrollToItem(onto);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(onto).center());
                TypeKey(Qt::Key_V, Qt::ControlModifier);
            } else {
                tree->scrollToItem(onto);
                QApplication::processEvents();
                const QPoint start = tree->visualItemRect(from).center();
                const QPoint to = TTreeDropMark::TextRect(tree, onto).center();
                QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
                QTest::mouseMove(tree->viewport(), start + QPoint(0, 8));
                QTest::mouseMove(tree->viewport(), to);
                QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, to);
            }
            QApplication::processEvents();
            Close(d);
        });
        EXPECT_EQ(boxes, cut ? std::vector<std::string>{"フォルダ 2023年 を切り取ります。よろしいですか？"}
                             : std::vector<std::string>{});
        ASSERT_NE(w->ListedTreeNode, nullptr);
        EXPECT_EQ(PathOf(w->ListedTreeNode), "売上/担当者別/2023年/伊藤 誠");
        EXPECT_EQ(w->TreeView1->Selected(), w->ListedTreeNode);
        EXPECT_EQ(w->ResultList->Count(), rows);
        const std::unique_ptr<CTopRuleFolder> saved = SavedTree();
        ASSERT_NE(saved, nullptr);
        EXPECT_NE(ChildNamed(ChildNamed(ChildNamed(saved.get(), "売上"), "担当者別"), "2023年"), nullptr);
    }
}

}  // namespace
