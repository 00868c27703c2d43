// The folder definition tree frame: lazy expansion under the see right, refreshing, the edit actions with
// their rights, questions and messages, cut and paste, paste between tables and as a shortcut, shortcuts
// made from deep folders, and drag and drop by thirds of a row with Ctrl copying.
#include <gtest/gtest.h>

#include <QTimer>
#include <set>

#include "app/boxes/QvMessageDlg.h"
#include "app/tree/DbFolTreeFrame.h"
#include "app/tree/FolderDragObject.h"
#include "app/tree/RuleTreeFrame.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Button.h"
#include "views/QvDragObject.h"

namespace {

// A table folder of the given table.
class CFakeTable : public CRuleFolder {
public:
    CFakeTable(CRuleFolder* parent, const char* table) : CRuleFolder(parent), Table(table) { Name = table; }
    AnsiString GetClassNameW() const override { return "table"; }
    AnsiString GetTableName(int) const override { return Table; }
    AnsiString Table;
};

CRuleFolder* RuleTreeFrameAdd(CRuleFolder* parent, const char* name) {
    CRuleFolder* f = parent->CreateChild();
    f->Name = name;
    return f;
}

using Names = std::vector<AnsiString>;

// Talvenor: 本社 (営業 (東京, A/B)), 売上 [table] (月別 (一月), 週別, 日別), 受注 [table] (受注一覧), 秘密.
struct RuleTree : ::testing::Test {
    CRuleFolder root{nullptr};
    CRuleFolder *office, *sales_dept, *tokyo, *slashed, *monthly, *weekly, *daily, *orderList, *secret;
    CFakeTable *sales, *orders;
    CDbFolder runRoot{nullptr};
    TTreeView source;
    std::unique_ptr<TRuleTreeFrame> frame;
    std::set<CRuleFolder*> hidden;       // the user may not see these
    bool mayAdd = true, mayDelete = true;
    std::vector<AnsiString> logRows;     // table and operation of each log row
    // Message boxes: the caption and text of each, answered in turn (true: OK or Yes, false: Escape).
    std::vector<bool> answers;
    std::vector<AnsiString> boxCaptions, boxTexts;
    QTimer answerer;

    void SetUp() override {
        root.Name = "Talvenor";
        office = RuleTreeFrameAdd(&root, "本社");
        sales_dept = RuleTreeFrameAdd(office, "営業");
        tokyo = RuleTreeFrameAdd(sales_dept, "東京");
        slashed = RuleTreeFrameAdd(sales_dept, "A/B");
        sales = new CFakeTable(&root, "売上");
        root.AddChild(sales);
        monthly = RuleTreeFrameAdd(sales, "月別");
        monthly->Cond = "売上.金額 > 0";
        RuleTreeFrameAdd(monthly, "一月");
        weekly = RuleTreeFrameAdd(sales, "週別");
        daily = RuleTreeFrameAdd(sales, "日別");
        orders = new CFakeTable(&root, "受注");
        root.AddChild(orders);
        orderList = RuleTreeFrameAdd(orders, "受注一覧");
        secret = RuleTreeFrameAdd(&root, "秘密");
        FolderHooks().CheckAccess = [this](CRuleFolder* folder, int mode) {
            if (mode == 0x20) return !hidden.count(folder);
            if (mode == CRuleFolder::RightAddFolder) return mayAdd;
            if (mode == CRuleFolder::RightDeleteFolder) return mayDelete;
            return true;
        };
        FolderHooks().OperationLog = [this](const AnsiString&, const AnsiString& table, const AnsiString& op,
                                            const AnsiString&) { logRows.push_back(table + ":" + op); };
        runRoot.RuleFolder = &root;
        source.Items()->AddObject(nullptr, "Talvenor", &runRoot);
        frame = std::make_unique<TRuleTreeFrame>();
        frame->resize(300, 400);
        frame->SetTreeView(&source);
        ShowAndWait(frame.get());
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    boxCaptions.push_back(d->Caption());
                    boxTexts.push_back(d->Label1->Caption());
                    const bool yes = !answers.empty() && answers.front();
                    if (!answers.empty()) answers.erase(answers.begin());
                    TButton* b = d->FindButton("ＯＫ");
                    if (!b) b = d->FindButton("はい(&Y)");
                    if (yes && b) QTest::mouseClick(b, Qt::LeftButton);
                    else QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer.start(5);
    }
    void TearDown() override {
        answerer.stop();
        frame.reset();
        FolderHooks().CheckAccess = nullptr;
        FolderHooks().OperationLog = nullptr;
    }

    TTreeView* Tree() { return frame->TreeView1; }
    // The node of a path of names below the root, expanding the nodes on the way.
    TTreeNode* Node(std::initializer_list<const char*> names) {
        TTreeNode* node = Tree()->Items()->GetFirstNode();
        for (const char* name : names) {
            node->Expand(false);
            TTreeNode* next = nullptr;
            for (int i = 0; i < node->Count() && !next; ++i)
                if (node->Item(i)->Text() == name) next = node->Item(i);
            if (!next) return nullptr;
            node = next;
        }
        return node;
    }
    void Select(std::initializer_list<const char*> names) {
        TTreeNode* node = Node(names);
        ASSERT_NE(node, nullptr);
        Tree()->SetSelected(node);
    }
    static Names Texts(TTreeNode* node) {
        Names texts;
        for (int i = 0; i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
        return texts;
    }
    static Names FolderNames(CRuleFolder* folder) {
        Names names;
        for (int i = 0; i < folder->Children.Count(); ++i) names.push_back(folder->Children.Get(i)->Name);
        return names;
    }
};

}  // namespace

TEST_F(RuleTree, CuttingHoldsACloneAndPastingTwiceGivesTwoUniquelyNamedClones) {
    // Cancelled, the cut changes nothing.
    Select({"売上", "月別"});
    answers = {false};
    frame->FolCut->Execute();
    EXPECT_EQ(boxCaptions.back(), AnsiString("切り取りの確認"));
    EXPECT_EQ(boxTexts.back(), AnsiString("フォルダ 月別 を切り取ります。よろしいですか？"));
    EXPECT_EQ(frame->GetRuleFolderCopy(), nullptr);
    EXPECT_EQ(FolderNames(sales), (Names{"月別", "週別", "日別"}));

    // A folder with children is cut: held as a clone, gone from the tree and its node with it.
    answers = {true};
    frame->FolCut->Execute();
    ASSERT_NE(frame->GetRuleFolderCopy(), nullptr);
    EXPECT_EQ(frame->GetRuleFolderCopy()->Name, AnsiString("月別"));
    EXPECT_EQ(FolderNames(frame->GetRuleFolderCopy()), (Names{"一月"}));
    EXPECT_EQ(FolderNames(sales), (Names{"週別", "日別"}));
    EXPECT_EQ(Texts(Node({"売上"})), (Names{"週別", "日別"}));

    int updates = 0;
    frame->SetOnUpdate([&](CRuleFolder* f) { updates += f == sales; });
    Select({"売上"});
    ASSERT_TRUE(frame->FolPaste->Enabled());
    frame->FolPaste->Execute();
    Select({"売上"});
    frame->FolPaste->Execute();
    const Names names = FolderNames(sales);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[2], AnsiString("月別"));
    EXPECT_NE(names[3], names[2]);
    EXPECT_EQ(names[3].SubString(1, names[2].Length()), names[2]);
    EXPECT_EQ(Texts(Node({"売上"})), names);
    EXPECT_EQ(FolderNames(sales->Children.Get(3)), (Names{"一月"}));
    EXPECT_NE(sales->Children.Get(2), sales->Children.Get(3));
    EXPECT_EQ(updates, 2);
    EXPECT_NE(frame->GetRuleFolderCopy(), nullptr);  // still held
}

TEST_F(RuleTree, PastingIntoAnotherTableRenamesItsReferencesAndOutsideAnyTableOffersAShortcut) {
    Select({"売上", "月別"});
    frame->FolCopy->Execute();
    EXPECT_EQ(FolderNames(sales), (Names{"月別", "週別", "日別"}));  // copying changes nothing
    Select({"受注"});
    frame->FolPaste->Execute();
    ASSERT_EQ(orders->Children.Count(), 2);
    CRuleFolder* pasted = orders->Children.Get(1);
    EXPECT_EQ(pasted->Name, AnsiString("月別"));
    EXPECT_EQ(pasted->Cond, AnsiString("受注.金額 > 0"));
    EXPECT_EQ(monthly->Cond, AnsiString("売上.金額 > 0"));

    // Under a heading outside any table: a shortcut, once the question is answered yes.
    Select({"本社"});
    answers = {false};
    frame->FolPaste->Execute();
    EXPECT_EQ(boxCaptions.back(), AnsiString("貼り付けの確認"));
    EXPECT_EQ(FolderNames(office), (Names{"営業"}));
    answers = {true};
    frame->FolPaste->Execute();
    ASSERT_EQ(office->Children.Count(), 2);
    CRuleFolder* link = office->Children.Get(1);
    EXPECT_EQ(link->Name, AnsiString("月別のショートカット"));
    EXPECT_EQ(link->Type, CRuleFolder::TypeLink);
    EXPECT_EQ(link->LinkPath, AnsiString("/Talvenor/売上/月別"));

    // A folder copied outside any table always pastes as a clone.
    Select({"本社", "営業"});
    frame->FolCopy->Execute();
    Select({"受注"});
    frame->FolPaste->Execute();
    EXPECT_EQ(FolderNames(orders).back(), AnsiString("営業"));
}

TEST_F(RuleTree, AShortcutGoesUnderTheRootNamedAfterTheFolderWithItsEscapedPath) {
    Select({"本社", "営業", "東京"});
    answers = {true};
    frame->FileCreate[4]->Execute();
    EXPECT_EQ(boxCaptions.back(), AnsiString("作成の確認"));
    CRuleFolder* link = root.Children.Get(root.Children.Count() - 1);
    EXPECT_EQ(link->Name, AnsiString("東京のショートカット"));
    EXPECT_EQ(link->Type, CRuleFolder::TypeLink);
    EXPECT_EQ(link->LinkPath, AnsiString("/Talvenor/本社/営業/東京"));
    EXPECT_EQ(static_cast<CRuleFolder*>(Tree()->Selected()->Data), link);
    // A "/" inside a name is doubled in the path.
    Select({"本社", "営業", "A/B"});
    answers = {true};
    frame->FileCreate[4]->Execute();
    EXPECT_EQ(root.Children.Get(root.Children.Count() - 1)->LinkPath, AnsiString("/Talvenor/本社/営業/A//B"));

    // A heading lists no records; a condition folder is made under a table folder.
    Select({"本社"});
    frame->FileCreate[0]->Execute();
    CRuleFolder* heading = office->Children.Get(office->Children.Count() - 1);
    EXPECT_EQ(heading->Type, CRuleFolder::TypeHeading);
    EXPECT_EQ(heading->MaxSearch, 0);
    EXPECT_EQ(heading->Name, AnsiString("名前なし"));
    EXPECT_FALSE(frame->FileCreate[1]->Enabled());  // the new heading lies outside any table
    Select({"受注"});
    ASSERT_TRUE(frame->FileCreate[1]->Enabled());
    frame->FileCreate[1]->Execute();
    EXPECT_EQ(orders->Children.Get(1)->Type, CRuleFolder::TypeCondition);
}

TEST_F(RuleTree, MissingRightsAndNonEmptyFoldersAreRefusedAndTableDeletionsLogged) {
    // No node for a folder the user may not see.
    hidden = {secret};
    frame->RefreshTreeView(nullptr);
    TTreeNode* top = Tree()->Items()->GetFirstNode();
    top->Collapse(false);
    top->Expand(false);
    EXPECT_EQ(Texts(top), (Names{"本社", "売上", "受注"}));

    Select({"本社"});
    mayAdd = false;
    frame->FileCreate[0]->Execute();
    frame->FolCopy->Execute();
    Select({"売上", "週別"});
    frame->FolPaste->Execute();
    EXPECT_EQ(boxTexts, (Names{"追加するアクセス権がありません。", "追加するアクセス権がありません。"}));
    EXPECT_EQ(boxCaptions.back(), AnsiString("アクセス権なし"));
    EXPECT_EQ(FolderNames(office), (Names{"営業"}));
    EXPECT_EQ(weekly->Children.Count(), 0);
    mayDelete = false;
    frame->FolDelete->Execute();
    EXPECT_EQ(boxTexts.back(), AnsiString("削除するアクセス権がありません。"));
    EXPECT_EQ(sales->Children.Count(), 3);
    mayDelete = true;

    // A folder outside any table with children is not deleted; inside a table it goes with its subtree.
    Select({"本社"});
    frame->FolDelete->Execute();
    EXPECT_EQ(boxTexts.back(), AnsiString("フォルダが空でないので削除できません。"));
    EXPECT_EQ(boxCaptions.back(), AnsiString("削除不可"));
    EXPECT_EQ(root.Children.Count(), 4);
    Select({"売上", "月別"});
    answers = {false};
    frame->FolDelete->Execute();
    EXPECT_EQ(boxCaptions.back(), AnsiString("削除の確認"));
    EXPECT_EQ(sales->Children.Count(), 3);
    answers = {true};
    frame->FolDelete->Execute();
    EXPECT_EQ(FolderNames(sales), (Names{"週別", "日別"}));
    EXPECT_TRUE(logRows.empty());
    // A table folder's deletion writes one log row.
    Select({"受注"});
    answers = {true};
    frame->FolDelete->Execute();
    EXPECT_EQ(logRows, (Names{"受注:表削除"}));
    EXPECT_EQ(Texts(Node({})), (Names{"本社", "売上"}));
    // The root is never deleted.
    Select({});
    answers = {true};
    frame->FolDelete->Execute();
    EXPECT_NE(Tree()->Items()->GetFirstNode(), nullptr);
}

TEST_F(RuleTree, ARefreshFollowsTheFoldersAndLeavesNoStaleChildren) {
    TTreeNode* dept = Node({"本社", "営業"});
    dept->Expand(false);
    EXPECT_EQ(Texts(dept), (Names{"東京", "A/B"}));
    // Folders added, reordered and hidden elsewhere.
    RuleTreeFrameAdd(sales_dept, "大阪");
    sales_dept->Children.Exchange(0, 1);
    frame->RuleFolderChange(sales_dept);
    EXPECT_EQ(Texts(dept), (Names{"A/B", "東京", "大阪"}));
    hidden = {tokyo};
    frame->RefreshTreeView(nullptr);
    EXPECT_EQ(Texts(dept), (Names{"A/B", "大阪"}));
    // The last visible child disappears: the node keeps no stale child.
    hidden = {tokyo, slashed, sales_dept->Children.Get(2)};
    frame->RefreshTreeView(nullptr);
    EXPECT_EQ(dept->Count(), 0);
    EXPECT_FALSE(dept->HasChildren());
    // Refused when nothing is visible.
    dept->Expand(false);
    EXPECT_FALSE(dept->Expanded());
    // SetRuleFolder selects an existing node.
    frame->SetRuleFolder(sales_dept);
    EXPECT_EQ(Tree()->Selected(), dept);
}

TEST_F(RuleTree, TheActionsFollowTheSelectionAndTheFoldersFlags) {
    Tree()->SetSelected(nullptr);
    frame->SetEditEnabled();
    for (TAction* a : {frame->FolCopy, frame->FolPaste, frame->FolCut, frame->FolDelete, frame->FolUp})
        EXPECT_FALSE(a->Enabled()) << a->Name.c_str();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame->FileCreate[i]->Enabled());
    EXPECT_TRUE(frame->FileCreate[5]->Enabled());
    EXPECT_TRUE(frame->FileCreate[6]->Enabled());

    Select({"売上"});
    EXPECT_FALSE(frame->FolCopy->Enabled());  // a table folder
    EXPECT_FALSE(frame->FolPaste->Enabled());  // nothing held
    Select({"売上", "週別"});
    EXPECT_TRUE(frame->FolCopy->Enabled());
    EXPECT_TRUE(frame->FolUp->Enabled());
    weekly->ActionFlags = CRuleFolder::ActNewFolder | CRuleFolder::ActNoCopy | CRuleFolder::ActNoDelete;
    frame->SetEditEnabled();
    EXPECT_FALSE(frame->FolCopy->Enabled());
    EXPECT_TRUE(frame->FolCut->Enabled());
    EXPECT_FALSE(frame->FolDelete->Enabled());
    frame->FolUp->Execute();
    EXPECT_EQ(Tree()->Selected(), Node({"売上"}));
    // The keys of the popup menu work in the tree.
    Select({"本社", "営業"});
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_NE(frame->GetRuleFolderCopy(), nullptr);
    EXPECT_EQ(frame->GetRuleFolderCopy()->Name, AnsiString("営業"));
}

namespace {
// Drags the node's row in the tree to a point by pressing, moving and releasing the mouse.
void DragTo(TTreeView* tree, TTreeNode* from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPoint start = tree->visualItemRect(from).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(tree->viewport(), start + QPoint(0, 8));
    QTest::mouseMove(tree->viewport(), to);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, keys, to);
    QApplication::processEvents();
}
}  // namespace

TEST_F(RuleTree, DropsGoBeforeIntoAndAfterByThirdsAndCtrlCopies) {
    EXPECT_EQ(TRuleTreeFrame::DropPosition(0, 18, 6), CRuleFolder::DropBefore);
    EXPECT_EQ(TRuleTreeFrame::DropPosition(0, 18, 7), CRuleFolder::DropInto);
    EXPECT_EQ(TRuleTreeFrame::DropPosition(0, 18, 11), CRuleFolder::DropInto);
    EXPECT_EQ(TRuleTreeFrame::DropPosition(0, 18, 12), CRuleFolder::DropAfter);

    Node({"売上"})->Expand(false);
    auto row = [&](const char* name) { return Tree()->visualItemRect(Node({"売上", name})); };
    int updates = 0;
    frame->SetOnUpdate([&](CRuleFolder*) { ++updates; });
    // 日別 onto the upper third of 月別: before it.
    DragTo(Tree(), Node({"売上", "日別"}), QPoint(row("月別").center().x(), row("月別").top() + 1));
    EXPECT_EQ(FolderNames(sales), (Names{"日別", "月別", "週別"}));
    EXPECT_EQ(Texts(Node({"売上"})), (Names{"日別", "月別", "週別"}));
    EXPECT_EQ(updates, 1);
    // 日別 onto the lower third of 週別: after it.
    DragTo(Tree(), Node({"売上", "日別"}), QPoint(row("週別").center().x(), row("週別").bottom() - 1));
    EXPECT_EQ(FolderNames(sales), (Names{"月別", "週別", "日別"}));
    // 日別 onto the middle of 週別: into it.
    DragTo(Tree(), Node({"売上", "日別"}), row("週別").center());
    EXPECT_EQ(FolderNames(sales), (Names{"月別", "週別"}));
    EXPECT_EQ(FolderNames(weekly), (Names{"日別"}));
    // With Ctrl the drop copies, under the copy cursor.
    DragTo(Tree(), Node({"売上", "月別"}), QPoint(row("週別").center().x(), row("週別").bottom() - 1),
           Qt::ControlModifier);
    EXPECT_EQ(FolderNames(sales).size(), 3u);
    EXPECT_EQ(FolderNames(sales)[0], AnsiString("月別"));
    EXPECT_EQ(FolderNames(sales)[2].SubString(1, 4), AnsiString("月別"));
    // A drop on empty space, and one DropFolder refuses (a table folder into another table), change nothing.
    DragTo(Tree(), Node({"売上", "月別"}), QPoint(5, Tree()->viewport()->height() - 3));
    DragTo(Tree(), Node({"受注"}), row("月別").center());
    EXPECT_EQ(FolderNames(sales).size(), 3u);
    EXPECT_EQ(FolderNames(&root), (Names{"本社", "売上", "受注", "秘密"}));
}

TEST_F(RuleTree, TheCopyCursorShowsWhileCtrlIsHeld) {
    TFolderDragObject drag(Tree());
    EXPECT_EQ(drag.GetDragCursor(false, 0, 0), crNoDrop);
    QTest::keyPress(Tree(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), crDragPlus);
    QTest::keyRelease(Tree(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), crDrag);
}

TEST_F(RuleTree, ThePickerOnTheFrameStaysReadOnly) {
    TDbFolTreeFrame picker;
    EXPECT_EQ(picker.TreeView1->PopupMenu, nullptr);
    EXPECT_EQ(picker.TreeView1->DragMode, dmManual);
    EXPECT_TRUE(picker.TreeView1->actions().isEmpty());
    EXPECT_FALSE(picker.TreeView1->OnDragDrop);
    for (int i = 0; i < picker.ActionList1->Count(); ++i) EXPECT_FALSE(picker.ActionList1->Actions(i)->Enabled());
}

TEST_F(RuleTree, TheDropPositionIsMarkedWhileDragging) {
    Node({"売上"})->Expand(false);
    const QRect target = Tree()->visualItemRect(Node({"売上", "週別"}));
    const QPoint start = Tree()->visualItemRect(Node({"売上", "日別"})).center();
    auto dark = [&](const QRect& r) { return CountPixels(Picture(Tree()->viewport()), r, IsDark); };
    const QRect topBar(target.left(), target.top(), target.width(), 2);
    const int plainBar = dark(topBar);
    QTest::mousePress(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(Tree()->viewport(), start + QPoint(0, 8));
    // Into: the row filled with the font colour.
    QTest::mouseMove(Tree()->viewport(), target.center());
    QApplication::processEvents();
    EXPECT_GT(dark(target), target.width() * target.height() / 2);
    // Before: a bar along the top edge, the row itself plain.
    QTest::mouseMove(Tree()->viewport(), QPoint(target.center().x(), target.top() + 1));
    QApplication::processEvents();
    EXPECT_GT(dark(topBar), plainBar + target.width());
    EXPECT_LT(dark(target), target.width() * target.height() / 2);
    // Cancelled: the mark goes and nothing moved.
    QTest::keyClick(Tree(), Qt::Key_Escape);
    QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(target.center().x(), target.top() + 1));
    QApplication::processEvents();
    EXPECT_EQ(dark(topBar), plainBar);
    EXPECT_EQ(FolderNames(sales), (Names{"月別", "週別", "日別"}));
}
