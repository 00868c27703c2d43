// The main window's folder edit and create commands on the bundled sample: the folder editing window opened
// on the selected folder and the tree refreshed with what it changed (the listed folder renamed there, or
// moved in either tree, stays selected and listed, and the title names it as it is now; a folder dragged in
// the window's tree moves as it does in the main tree); the creation dialog reached through the folder
// definitions with the shortcut presets, and refused where there is no data handle.
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "SampleWindowFixture.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeDropMark.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/ToolBar.h"

namespace {

struct FolEditCommand : SampleWindow {
    // Selects a folder of the sample and prepares the folder commands for it, as the pop-up does.
    CRuleFolder* Target(const char* path) {
        TStringList names;
        CRuleFolder::Path2FolList(path, &names);
        TTreeNode* node = w->SelectFolder(&names, true);
        EXPECT_NE(node, nullptr) << path;
        if (!node) return nullptr;
        QApplication::processEvents();
        w->PopupMenuTVPopup(nullptr);
        return w->PopupFolder ? w->PopupFolder->RuleFolder : nullptr;
    }
    static void Settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    // A click on a node of the main tree: the folder is listed.
    void ClickNode(const char* text) {
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        Settle();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(node).center());
        Settle();
        ASSERT_EQ(w->TreeView1->Selected(), node);
    }
    // The folder editing window opened from the tree's pop-up on the node, driven by drive (which closes it).
    void EditFolder(const char* text, const std::function<void(TEditAllFolDlg*)>& drive) {
        bool ran = false;
        QTimer watch;
        WhenModalShown<TEditAllFolDlg>(watch, [&](TEditAllFolDlg* d) {
            ran = true;
            drive(d);
        });
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        Settle();
        ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), w->TreeView1->visualItemRect(node).center(), "編集"));
        Settle();
        ASSERT_TRUE(ran) << text;
    }
    static void Close(TEditAllFolDlg* d) {
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
    }
    // What the window shows of the listed folder: selected and listed with its rows, named in the title.
    void ExpectListed(const char* text, int rows) {
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        EXPECT_EQ(w->TreeView1->Selected(), node) << text;
        EXPECT_EQ(w->ListedTreeNode, node) << text;
        EXPECT_EQ(w->ResultList->Count(), rows) << text;
        EXPECT_EQ(w->Caption(), w->BaseCaption + " - " + w->GetTreeNodeTitle(node)) << text;
        EXPECT_NE(w->Caption().Pos(text), 0) << w->Caption().str();
    }
    // The names of 売上's children in the tree file saved now, read afresh.
    std::vector<AnsiString> SavedSalesChildren() {
        std::vector<AnsiString> names;
        std::unique_ptr<CTopRuleFolder> saved = SavedTree();
        EXPECT_NE(saved, nullptr);
        CRuleFolder* sales = saved ? ChildNamed(saved.get(), "売上") : nullptr;
        for (int i = 0; sales && i < sales->Children.Count(); ++i) names.push_back(sales->Children.Get(i)->Name);
        return names;
    }
};

// Drags a node's row of a tree to a point of its rows by pressing, moving and releasing the mouse.
void DragInTree(TTreeView* tree, TTreeNode* from, QPoint to) {
    const QPoint start = tree->visualItemRect(from).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(tree->viewport(), start + QPoint(0, 8));
    QTest::mouseMove(tree->viewport(), to);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
}

// A point in the upper third of a node's text row: a drop there goes before the node.
QPoint UpperThird(TTreeView* tree, TTreeNode* node) {
    const QRect r = TTreeDropMark::TextRect(tree, node);
    return QPoint(r.center().x(), r.top() + 1);
}

TEST_F(FolEditCommand, EditOpensTheWindowOnTheFolderAndRefreshesTheTree) {
    CRuleFolder* year = Target("売上/2024年");
    ASSERT_NE(year, nullptr);
    const AnsiString path = year->GetFullName();
    AnsiString caption;
    bool seen = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TEditAllFolDlg*>(top); d && d->isVisible() && !seen) {
                seen = true;
                caption = d->Caption();
                d->EditFrame->Pages->SetActivePage(d->EditFrame->SheetBasic);
                d->EditFrame->EditName->SetText("2024年度");
                d->EditFrame->ActUpdate->Execute();
                d->ActClose->Execute();
            }
    });
    driver.start(10);
    ASSERT_TRUE(w->FolEdit->Enabled());
    w->FolEdit->Execute();
    driver.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(caption, "フォルダ編集 - " + path);
    EXPECT_EQ(year->Name, "2024年度");
    EXPECT_NE(Node("2024年度"), nullptr);
    EXPECT_EQ(Node("2024年"), nullptr);
    EXPECT_EQ(w->PopupFolder, nullptr);
    EXPECT_FALSE(w->TreeRefreshOff);
}

// The listed folder renamed in the folder editing window (基本, フォルダ名 with X added, 閉じる → はい): it stays
// selected and listed with its rows, and the title names it by its new name; so for a folder in the middle
// of its siblings and for the last one. The saved tree file holds the new name.
TEST_F(FolEditCommand, TheListedFolderRenamedInTheWindowStaysListedUnderItsNewName) {
    for (const char* name : {"大口取引（10万円以上）", "売上15件以上の得意先"}) {
        SCOPED_TRACE(name);
        Node("売上")->Expand(false);
        Settle();
        ClickNode(name);
        const int rows = w->ResultList->Count();
        ASSERT_GT(rows, 0);
        const std::string renamed = std::string(name) + "X";
        answers = {Qt::Key_Return};
        boxes.clear();
        EditFolder(name, [&](TEditAllFolDlg* d) {
            TFolEditFrame* f = d->EditFrame;
            QTabBar* bar = f->Pages->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(f->Pages->indexOf(f->SheetBasic)).center());
            QTest::mouseClick(f->EditName, Qt::LeftButton);
            TypeKey(Qt::Key_End);
            TypeText("X");
            Close(d);
        });
        EXPECT_EQ(boxes, std::vector<std::string>{"フォルダを更新してウィンドウを閉じます。よろしいですか？"});
        EXPECT_EQ(Node(name), nullptr);
        ExpectListed(renamed.c_str(), rows);
        const std::vector<AnsiString> saved = SavedSalesChildren();
        EXPECT_NE(std::find(saved.begin(), saved.end(), AnsiString(renamed.c_str())), saved.end());
    }
}

// The listed folder dragged to another place, in the main tree and in the folder editing window's tree (the
// window marks where it goes and moves it as the main tree does): it stays selected and listed, the title
// follows, and the saved tree file holds the order. Cut and pasted, the title follows the selection.
TEST_F(FolEditCommand, AFolderDraggedInEitherTreeMovesAndTheListedOneStaysListed) {
    Node("売上")->Expand(false);
    Settle();
    ClickNode("2023年");
    const int rows = w->ResultList->Count();
    ASSERT_GT(rows, 0);
    const auto at = [](const std::vector<AnsiString>& names, const char* name) {
        return std::find(names.begin(), names.end(), AnsiString(name)) - names.begin();
    };
    std::vector<AnsiString> saved = SavedSalesChildren();
    ASSERT_EQ(at(saved, "2024年") + 1, at(saved, "2023年"));
    // In the main tree: 2023年 before 2024年.
    DragInTree(w->TreeView1, Node("2023年"), UpperThird(w->TreeView1, Node("2024年")));
    Settle();
    saved = SavedSalesChildren();
    EXPECT_EQ(at(saved, "2023年") + 1, at(saved, "2024年"));
    ExpectListed("2023年", rows);
    // In the window's tree: 2024年 back before 2023年, the place marked while the mouse is over it.
    bool marked = false;
    EditFolder("2023年", [&](TEditAllFolDlg* d) {
        TTreeView* tree = d->TreeFrame->TreeView1;
        TTreeNode* sales = nullptr;
        for (TTreeNode* n = tree->Items()->GetFirstNode(); n && !sales; n = nullptr)
            for (int i = 0; i < n->Count(); ++i)
                if (n->Item(i)->Text() == "売上") sales = n->Item(i);
        ASSERT_NE(sales, nullptr);
        sales->Expand(false);
        QApplication::processEvents();
        TTreeNode *from = nullptr, *onto = nullptr;
        for (int i = 0; i < sales->Count(); ++i) {
            if (sales->Item(i)->Text() == "2024年") from = sales->Item(i);
            if (sales->Item(i)->Text() == "2023年") onto = sales->Item(i);
        }
        ASSERT_TRUE(from && onto);
        tree->scrollToItem(onto);
        QApplication::processEvents();
        const QPoint start = tree->visualItemRect(from).center(), to = UpperThird(tree, onto);
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(tree->viewport(), start + QPoint(0, 8));
        QTest::mouseMove(tree->viewport(), to);
        QApplication::processEvents();
        for (TTreeDropMark* mark : d->findChildren<TTreeDropMark*>()) marked = marked || mark->isVisible();
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
        Close(d);
    });
    EXPECT_TRUE(marked);
    saved = SavedSalesChildren();
    EXPECT_EQ(at(saved, "2024年") + 1, at(saved, "2023年"));
    ExpectListed("2023年", rows);

    // The listed folder cut (ＯＫ) and pasted into 2024年 through the tree's pop-up: the title names the folder
    // selected now, wherever the selection went.
    const auto centre = [&](const char* text) {
        w->TreeView1->scrollToItem(Node(text));
        Settle();
        return w->TreeView1->visualItemRect(Node(text)).center();
    };
    answers = {Qt::Key_Return};
    ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), centre("2023年"), "切り取り"));
    Settle();
    ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), centre("2024年"), "貼り付け"));
    Settle();
    saved = SavedSalesChildren();
    EXPECT_EQ(at(saved, "2023年"), static_cast<std::ptrdiff_t>(saved.size()));
    ASSERT_NE(w->TreeView1->Selected(), nullptr);
    EXPECT_EQ(w->Caption(), w->BaseCaption + " - " + w->GetTreeNodeTitle(w->TreeView1->Selected()));
    std::unique_ptr<CTopRuleFolder> tree = SavedTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(ChildNamed(ChildNamed(ChildNamed(tree.get(), "売上"), "2024年"), "2023年"), nullptr);
}

TEST_F(FolEditCommand, CreateReachesTheDialogThroughTheFolderWithTheShortcutPresets) {
    struct Call {
        CRuleFolder* parent;
        int tag;
        AnsiString name, path;
    };
    std::vector<Call> calls;
    FolderHooks().CreateDialog = [&](CRuleFolder* parent, int tag, const AnsiString& name, const AnsiString& path) {
        calls.push_back({parent, tag, name, path});
        return 0;
    };
    CRuleFolder* year = Target("売上/2024年");
    ASSERT_NE(year, nullptr);
    w->FolCreate5->Execute();
    w->FolCreate3->Execute();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].parent, year);
    EXPECT_EQ(calls[0].tag, 5);
    EXPECT_EQ(calls[0].name, "2024年");
    EXPECT_EQ(calls[0].path, w->PopupFolder->GetFullName(true));
    EXPECT_EQ(calls[1].tag, 3);
    EXPECT_EQ(calls[1].name, "");  // only a shortcut is preset
    EXPECT_EQ(calls[1].path, "");
    FolderHooks().CreateDialog = nullptr;

    // A folder without a data handle cannot take a child.
    CRuleFolder lone(nullptr);
    EXPECT_EQ(lone.Create(nullptr, 2), -1);
}

TEST_F(FolEditCommand, FastEnumerationIsNeverOffered) {
    ASSERT_NE(Target("売上/2024年"), nullptr);
    EXPECT_FALSE(w->FolFast->Enabled());
}

}  // namespace
