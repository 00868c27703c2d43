// The main window's folder tree panel driven through the tree views: expansion of run-time folders (with
// the see-folder right, the refusal of a childless folder, the enumeration's notice), collapse with the
// selection inside, the mirror into the second view, the rebuild after definitions changed, and drawing.
#include <gtest/gtest.h>

#include "TreePanelFixture.h"
#include "app/workers/ProgressForm.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Splitter.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/defs/TopRuleFolder.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/StatusBar.h"


TEST_F(TreePanel, TheRootAndItsFirstLevelShowRunTimeFolders) {
    Open();
    TTreeNode* root = Root();
    EXPECT_EQ(NodeFolder(root), static_cast<CTopRuleFolder*>(w->TopFolder)->GetDbFolder());
    ASSERT_EQ(Texts(root), (Names{"売上", "在庫", "通知"}));
    EXPECT_EQ(NodeRuleFolder(Child(root, "売上")), sales);
    EXPECT_EQ(NodeFolder(Child(root, "売上"))->Parent, NodeFolder(root));
    EXPECT_TRUE(Child(root, "売上")->HasChildren());
    EXPECT_FALSE(Child(root, "在庫")->HasChildren());
}

TEST_F(TreePanel, ExpandingMakesANodePerChildTheUserMaySee) {
    for (bool hideTokyo : {false, true}) {
        SCOPED_TRACE(hideTokyo);
        if (hideTokyo) UserHooks().CheckAccess = [](CRuleFolder* f, int mode) { return !(mode == 32 && f->Name == "東京"); };
        Open();
        TTreeNode* node = Child(Root(), "売上");
        ClickButton(w->TreeView1, node);
        EXPECT_TRUE(node->Expanded());
        EXPECT_EQ(Texts(node), hideTokyo ? Names{"大阪"} : (Names{"東京", "大阪"}));
        TTreeNode* child = Child(node, "大阪");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(NodeRuleFolder(child), osaka);
        EXPECT_EQ(NodeFolder(child)->Parent, NodeFolder(node));
        EXPECT_TRUE(child->HasChildren());
        // Every child is counted, seen or not.
        EXPECT_EQ(w->StatusBar1->PanelText(1).SubString(1, 13), AnsiString("展開:2  検索:"));
        // The handlers are back and the tree is no longer busy.
        EXPECT_TRUE(w->TreeView1->OnExpanding && w->TreeView2->OnExpanding);
        EXPECT_FALSE(w->TreeBusy);
        EXPECT_EQ(w->TreeView1->DragMode, dmAutomatic);
        w.reset();
    }
}

TEST_F(TreePanel, ExpandingAChildlessFolderIsRefusedAndClearsItsButton) {
    Open();
    TTreeNode* node = Child(Root(), "売上");
    ASSERT_TRUE(node->HasChildren());
    // The definitions lost their children after the tree was shown.
    while (sales->Children.Count() > 0) sales->DeleteChild(sales->Children.Get(0));
    ClickButton(w->TreeView1, node);
    EXPECT_FALSE(node->Expanded());
    EXPECT_FALSE(node->HasChildren());
    EXPECT_EQ(node->Count(), 0);
    EXPECT_EQ(w->StatusBar1->PanelText(1).SubString(1, 13), AnsiString("展開:0  検索:"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TreePanel, TheEnumerationNoticeShowsOnceAfterItsExpansion) {
    Open();
    notice->Notice = true;
    ClickButton(w->TreeView1, Child(Root(), "通知"));
    for (int i = 0; i < 20 && boxes.empty(); ++i) QTest::qWait(10);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], AnsiString(CRuleFolder::EnumLimitMessage));
    EXPECT_EQ(Texts(Child(Root(), "通知")), (Names{"a", "b"}));
    ClickButton(w->TreeView1, Child(Root(), "売上"));
    QTest::qWait(30);
    EXPECT_EQ(boxTexts.size(), 1u);
}

TEST_F(TreePanel, CollapsingTheNodeThatHoldsTheSelectionSelectsIt) {
    Open();
    std::vector<TTreeNode*> selections;
    std::vector<CDbFolder*> ended;
    w->TreeSearch.SelectionCore = [&](TTreeNode* node) { selections.push_back(node); };
    w->TreeSearch.ListEnd = [&](CDbFolder* folder) { ended.push_back(folder); };
    TTreeNode* node = Child(Root(), "売上");
    ClickButton(w->TreeView1, node);
    ClickButton(w->TreeView1, Child(node, "大阪"));
    TTreeNode* umeda = Child(Child(node, "大阪"), "梅田");
    ASSERT_NE(umeda, nullptr);
    CDbFolder* umedaFolder = NodeFolder(umeda);
    w->TreeView1->SetSelected(umeda);
    w->ListedTreeNode = umeda;
    w->Tv1NodeList->check_and_add(umeda);
    w->PreFolder = umedaFolder;

    // While the tree is busy the collapse is refused.
    w->TreeBusy = true;
    ClickButton(w->TreeView1, node);
    EXPECT_TRUE(node->Expanded());
    w->TreeBusy = false;

    ClickButton(w->TreeView1, node);
    EXPECT_FALSE(node->Expanded());
    EXPECT_EQ(node->Count(), 0);
    EXPECT_TRUE(node->HasChildren());
    EXPECT_EQ(NodeFolder(node)->Children.Count(), 0);
    EXPECT_EQ(w->TreeView1->Selected(), node);
    EXPECT_EQ(selections, std::vector<TTreeNode*>{node});
    // Nothing refers to the folders that went.
    EXPECT_EQ(w->ListedTreeNode, nullptr);
    EXPECT_EQ(w->Tv1NodeList->Count(), 0);
    EXPECT_EQ(w->PreFolder, nullptr);
    EXPECT_EQ(ended, std::vector<CDbFolder*>{umedaFolder});

    // A collapse that leaves the selection where it was runs no selection.
    ClickButton(w->TreeView1, node);
    ClickButton(w->TreeView1, node);
    EXPECT_FALSE(node->Expanded());
    EXPECT_EQ(selections.size(), 1u);
}

TEST_F(TreePanel, TheSecondViewMirrorsTheTreeOnceItIsOpened) {
    Open();
    EXPECT_EQ(w->TreeView2->Items()->Count(), 0);  // closed: no nodes
    ASSERT_TRUE(w->SplitTreeView->Enabled());
    w->SplitTreeView->Execute();
    EXPECT_EQ(w->TreeView2->Height(), 64);
    EXPECT_FALSE(w->SplitTreeView->Enabled());
    TTreeNode* root2 = Root(w->TreeView2);
    ASSERT_NE(root2, nullptr);
    EXPECT_EQ(MirroredNode(root2), Root());
    EXPECT_EQ(Texts(root2), Texts(Root()));
    EXPECT_EQ(w->TreeView2->Selected(), root2);

    // Opening a folder in the second view opens it in the working tree, and both show its children.
    ClickButton(w->TreeView2, Child(root2, "売上"));
    TTreeNode* sales1 = Child(Root(), "売上");
    EXPECT_TRUE(sales1->Expanded());
    EXPECT_EQ(Texts(Child(Root(w->TreeView2), "売上")), (Names{"東京", "大阪"}));
    EXPECT_EQ(MirroredNode(Child(Child(Root(w->TreeView2), "売上"), "大阪")), Child(sales1, "大阪"));
    // The selection follows the working tree at the next mirror.
    w->TreeView1->SetSelected(Child(sales1, "大阪"));
    w->SyncTreeView(w->TreeView1, w->TreeView2);
    EXPECT_EQ(MirroredNode(w->TreeView2->Selected()), Child(sales1, "大阪"));
    // Closing it in the second view closes it in the working tree.
    ClickButton(w->TreeView2, Child(Root(w->TreeView2), "売上"));
    EXPECT_FALSE(sales1->Expanded());
    EXPECT_EQ(sales1->Count(), 0);
    EXPECT_EQ(Child(Root(w->TreeView2), "売上")->Count(), 0);
    // Closed again, the mirror empties it.
    w->TreeView2->SetHeight(0);
    w->SyncTreeView(w->TreeView1, w->TreeView2);
    EXPECT_EQ(w->TreeView2->Items()->Count(), 0);
}

TEST_F(TreePanel, ARebuildKeepsNodesExpansionAndTheListedFolderWhereTheirDefinitionsSurvive) {
    Open();
    int refreshes = 0, gone = 0, ended = 0;
    w->TreeSearch.RefreshResult = [&] { ++refreshes; };
    w->TreeSearch.ListedFolderGone = [&] { ++gone; };
    w->TreeSearch.ListEnd = [&](CDbFolder*) { ++ended; };
    TTreeNode* node = Child(Root(), "売上");
    ClickButton(w->TreeView1, node);
    TTreeNode* osakaNode = Child(node, "大阪");
    ClickButton(w->TreeView1, osakaNode);
    TTreeNode* tokyoNode = Child(node, "東京");
    w->ListedTreeNode = osakaNode;
    w->Tv1NodeList->check_and_add(osakaNode);
    w->TreeView1->SetSelected(osakaNode);

    // 東京 is renamed and the two change places.
    tokyo->Name = "名古屋";
    sales->Children.Move(0, 1);
    w->RefreshTreeView(nullptr);
    EXPECT_EQ(Child(Root(), "売上"), node);
    EXPECT_TRUE(node->Expanded());
    EXPECT_EQ(Texts(node), (Names{"大阪", "名古屋"}));
    EXPECT_EQ(Child(node, "大阪"), osakaNode);  // the same node, still open, its child rebuilt
    EXPECT_TRUE(osakaNode->Expanded());
    EXPECT_EQ(Texts(osakaNode), (Names{"梅田"}));
    EXPECT_NE(Child(node, "名古屋"), tokyoNode);
    EXPECT_EQ(NodeRuleFolder(Child(node, "名古屋")), tokyo);
    EXPECT_EQ(NodeFolder(osakaNode)->Parent, NodeFolder(node));
    EXPECT_EQ(NodeFolder(Child(osakaNode, "梅田"))->Parent, NodeFolder(osakaNode));
    EXPECT_EQ(w->TreeView1->Selected(), osakaNode);
    EXPECT_EQ(w->ListedTreeNode, osakaNode);  // found again by its definition
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(refreshes, 1);  // the listed node lay in the rebuilt tree
    EXPECT_FALSE(w->TreeBusy);
    EXPECT_TRUE(w->TreeView1->Enabled());

    // The listed folder's definition goes: nothing is listed any more.
    sales->DeleteChild(osaka);
    w->RefreshTreeView(nullptr);
    EXPECT_EQ(Texts(node), (Names{"名古屋"}));
    EXPECT_EQ(w->ListedTreeNode, nullptr);
    EXPECT_EQ(w->Tv1NodeList->Count(), 0);
    EXPECT_EQ(gone, 2);
    EXPECT_EQ(refreshes, 2);
    // The mirror follows the rebuild.
    w->SplitTreeView->Execute();
    EXPECT_EQ(Texts(Child(Root(w->TreeView2), "売上")), (Names{"名古屋"}));
}

TEST_F(TreePanel, TableFoldersDrawBoldAndFoldersTheirOwnColours) {
    Open();
    TTreeNode* node = Child(Root(), "通知");
    w->TreeView1->SetSelected(Root());
    auto rowOf = [&](TTreeNode* n) { return w->TreeView1->visualItemRect(n).translated(w->TreeView1->viewport()->pos()); };
    auto ink = [&] { return CountPixels(Picture(w->TreeView1), rowOf(node), IsDark); };
    const int plain = ink();
    notice->AsTable = true;
    w->TreeView1->viewport()->update();
    const int bold = ink();
    EXPECT_GT(bold, plain);
    notice->FontColor = clRed;
    notice->BackColor = clYellow;
    w->TreeView1->viewport()->update();
    const QImage picture = Picture(w->TreeView1);
    EXPECT_GT(CountPixels(picture, rowOf(node), IsReddish), 10);
    EXPECT_GT(CountPixels(picture, rowOf(node), [](const QColor& c) { return c == QColor(255, 255, 0); }), 50);
    // A selected table folder is drawn in the window-text colour, not the selection's text colour.
    notice->FontColor = clNone;
    notice->BackColor = clNone;
    w->TreeView1->SetSelected(node);
    EXPECT_GT(CountPixels(Picture(w->TreeView1), rowOf(node), IsDark), plain);
}

TEST_F(TreePanel, ASlowExpansionShowsTheWaitDialogWhoseAbortStopsIt) {
    InstallProgressWindows();
    Open();
    notice->Slow = true;
    std::vector<AnsiString> captions;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TProgressForm*>(widget); form && form->isVisible()) {
                captions.push_back(form->Caption());
                QTest::mouseClick(form->AbortBtn, Qt::LeftButton);
            }
    });
    watcher.start(20);
    TTreeNode* node = Child(Root(), "通知");
    ClickButton(w->TreeView1, node);
    watcher.stop();
    SetProgressViewFactory(nullptr);
    EXPECT_TRUE(notice->SawAbort);  // the worker stopped because of the abort, not its own limit
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions[0], AnsiString("実行中…"));
    // The children made until the abort are shown.
    EXPECT_EQ(Texts(node), (Names{"a", "b"}));
    EXPECT_EQ(AbortExpand.load(), 0);
    EXPECT_FALSE(w->TreeBusy);
}

TEST_F(TreePanel, AChangedFolderRebuildsTheNodeOfItsParent) {
    Open();
    TTreeNode* node = Child(Root(), "売上");
    ClickButton(w->TreeView1, node);
    CRuleFolder* kyoto = sales->CreateChild();
    kyoto->Name = "京都";
    sales->CloseImage = 7;
    // Searched from the root: the open node of the changed folder's parent is rebuilt.
    w->HirRefreshTV(Root(), kyoto);
    EXPECT_EQ(Texts(node), (Names{"東京", "大阪", "京都"}));
    EXPECT_EQ(node->ImageIndex(), 7);
    EXPECT_TRUE(node->Expanded());
}

TEST_F(TreePanel, ThePanelCanBeHiddenAndTheSecondViewDraggedOpen) {
    Open();
    w->ShowTreeView->Execute();
    EXPECT_FALSE(w->Panel1->Visible());
    EXPECT_FALSE(w->ShowTreeView->Checked());
    w->ShowTreeView->Execute();
    EXPECT_TRUE(w->Panel1->Visible());
    // The user drags the splitter: the opened second view is filled and the split command disabled.
    w->TreeView2->SetHeight(40);
    w->Splitter3->OnMoved(w->Splitter3);
    EXPECT_EQ(Texts(Root(w->TreeView2)), Texts(Root()));
    EXPECT_FALSE(w->SplitTreeView->Enabled());
}

TEST_F(TreePanel, ClosingTheDefinitionsLeavesNothingOnTheirRunTimeFolders) {
    Open();
    TTreeNode* node = Child(Root(), "売上");
    ClickButton(w->TreeView1, node);
    w->Tv1NodeList->check_and_add(Child(node, "東京"));
    w->PreFolder = NodeFolder(Child(node, "東京"));
    // The definitions (with the run-time tree) go first, then the window is cleared.
    w->CloseTalvenor();
    EXPECT_EQ(w->TreeView1->Items()->Count(), 0);
    EXPECT_EQ(w->Tv1NodeList->Count(), 0);
    EXPECT_EQ(w->PreFolder, nullptr);
}

TEST_F(TreePanel, ADerivedFolderGetsItsBaseFolderAndRowsOrNone) {
    Open();
    CDbFolder* base = NodeFolder(Root());
    CDbFolder* folder = NodeFolder(Child(Root(), "売上"));
    bool fetched = true;
    w->TreeSearch.UpSearchBase = [&](CDbFolder*) { return base; };
    w->TreeSearch.GetRecs = [&](CDbFolder* from, CStringsList* rows) {
        EXPECT_EQ(from, base);
        rows->Add(new TStringList);
        return fetched;
    };
    w->CheckPluralFol(folder);
    EXPECT_EQ(w->PluralFol, nullptr);  // an ordinary folder has no base
    sales->ActionFlags |= CRuleFolder::ActAllChildren;
    w->CheckPluralFol(folder);
    EXPECT_EQ(w->PluralFol, base);
    ASSERT_NE(w->PluralFolList, nullptr);
    EXPECT_EQ(w->PluralFolList->Count(), 1);
    fetched = false;
    w->CheckPluralFol(folder);
    EXPECT_EQ(w->PluralFol, nullptr);
    EXPECT_EQ(w->PluralFolList, nullptr);
}
