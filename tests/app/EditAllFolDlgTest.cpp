// The folder editing window on the offscreen platform: the updated folder as the deepest common folder of
// the changes, the questions before a switch and before closing with their check box, deleted and collapsed
// nodes, the copied path on the clipboard, the caption and the window memory.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "app/boxes/QvMessageDlg.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "tests/QtTestSupport.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/TreeView.h"

namespace {

const char* const SwitchQuestion = "フォルダを更新して別のフォルダに切替えます。よろしいですか？";
const char* const CloseQuestion = "フォルダを更新してウィンドウを閉じます。よろしいですか？";

CRuleFolder* Add(CRuleFolder* parent, const char* name) {
    CRuleFolder* f = parent->CreateChild();
    f->Name = name;
    f->Type = CRuleFolder::TypeHeading;
    return f;
}

// Talvenor: 本社 (営業 (東京, A/B), 経理), 支店.
struct EditAllFol : ::testing::Test {
    CRuleFolder root{nullptr};
    CRuleFolder *office, *salesDept, *tokyo, *slashed, *accounts, *branch;
    CDbFolder runRoot{nullptr};
    TTreeView source;
    std::unique_ptr<TEditAllFolDlg> dlg;
    // Message boxes, answered in turn by the caption of a button, with the check box set as told.
    struct Answer {
        const char* button;
        bool check;
    };
    std::vector<Answer> answers;
    std::vector<AnsiString> texts, captions;
    QTimer answerer;

    void SetUp() override {
        root.Name = "Talvenor";
        office = Add(&root, "本社");
        salesDept = Add(office, "営業");
        tokyo = Add(salesDept, "東京");
        slashed = Add(salesDept, "A/B");
        accounts = Add(office, "経理");
        branch = Add(&root, "支店");
        runRoot.RuleFolder = &root;
        source.Items()->AddObject(nullptr, "Talvenor", &runRoot);
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    texts.push_back(d->Label1->Caption());
                    captions.push_back(d->Caption());
                    const Answer a = answers.empty() ? Answer{nullptr, false} : answers.front();
                    if (!answers.empty()) answers.erase(answers.begin());
                    d->CheckBox1->SetChecked(a.check);
                    TButton* b = a.button ? d->FindButton(a.button) : nullptr;
                    if (b) QTest::mouseClick(b, Qt::LeftButton);
                    else QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer.start(5);
        Open();
    }
    void TearDown() override {
        answerer.stop();
        dlg.reset();
    }
    void Open() {
        dlg = std::make_unique<TEditAllFolDlg>();
        dlg->SetTreeView(&source);
        ShowAndWait(dlg.get());
    }
    TTreeView* Tree() { return dlg->TreeFrame->TreeView1; }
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
    void Show(std::initializer_list<const char*> names) {
        ASSERT_NE(Node(names), nullptr);
        dlg->SetRuleFolder(static_cast<CRuleFolder*>(Node(names)->Data));
    }
    // Selects a node as a click does; the questions run through the answerer.
    void Select(std::initializer_list<const char*> names) {
        TTreeNode* node = Node(names);
        ASSERT_NE(node, nullptr);
        Tree()->SetSelected(node);
        QApplication::processEvents();
    }
    // Types a name into the basic tab (changes count there only while it is shown).
    void Rename(const char* name) {
        dlg->EditFrame->Pages->SetActivePage(dlg->EditFrame->SheetBasic);
        dlg->EditFrame->EditName->SetText(name);
    }
    // Changes the shown folder's name and saves it, as 更新 does.
    void Save(const char* name) {
        Rename(name);
        ASSERT_TRUE(dlg->EditFrame->UpdateEnabled());
        dlg->EditFrame->ActUpdate->Execute();
    }
    CRuleFolder* Shown() { return dlg->EditFrame->ShownFolder(); }
    int Asked(const char* text) { return static_cast<int>(std::count(texts.begin(), texts.end(), AnsiString(text))); }
};

TEST_F(EditAllFol, UpdatedFolderIsTheDeepestCommonFolderOfTheChanges) {
    EXPECT_EQ(dlg->GetUpdatedRule(), nullptr);
    Show({"本社", "営業", "東京"});
    EXPECT_EQ(dlg->Caption(), "フォルダ編集 - /Talvenor/本社/営業/東京");
    Save("東京本店");
    EXPECT_EQ(tokyo->Name, "東京本店");
    EXPECT_EQ(Node({"本社", "営業"})->Item(0)->Text(), "東京本店");  // the node follows
    EXPECT_EQ(dlg->GetUpdatedRule(), tokyo);
    Show({"本社", "経理"});
    Save("経理部");
    EXPECT_EQ(dlg->GetUpdatedRule(), office);
    EXPECT_TRUE(texts.empty());

    // A change of the folder and then of its parent reports the parent.
    Open();
    Show({"本社", "営業", "東京本店"});
    Save("東京");
    Show({"本社", "営業"});
    Save("営業部");
    EXPECT_EQ(dlg->GetUpdatedRule(), salesDept);
}

TEST_F(EditAllFol, DeletingTheUpdatedFolderRecordsItsParentAndDropsItFromTheFrame) {
    Show({"本社", "営業", "東京"});
    Save("東京本店");
    ASSERT_EQ(dlg->GetUpdatedRule(), tokyo);
    Rename("未保存の名前");  // a change not saved yet
    answers = {{"ＯＫ", false}};
    dlg->TreeFrame->FolDelete->Execute();
    QApplication::processEvents();
    ASSERT_EQ(texts.size(), 1u);  // the deletion question only: nothing is saved into the folder that went
    EXPECT_EQ(texts[0], "フォルダ 東京本店 を削除します。よろしいですか？");
    EXPECT_EQ(salesDept->Children.Count(), 1);
    EXPECT_EQ(dlg->GetUpdatedRule(), salesDept);
    EXPECT_NE(Shown(), tokyo);
    EXPECT_FALSE(dlg->EditFrame->UpdateEnabled());
}

TEST_F(EditAllFol, CollapsingANodeIsNoChange) {
    Show({"本社", "経理"});
    ASSERT_NE(Node({"本社", "営業", "東京"}), nullptr);  // 営業 expanded
    Node({"本社", "営業"})->Collapse(false);
    QApplication::processEvents();
    EXPECT_EQ(Shown(), accounts);
    EXPECT_EQ(dlg->GetUpdatedRule(), nullptr);
}

TEST_F(EditAllFol, NoOnTheSwitchQuestionKeepsTheFolderAndAsksAgain) {
    Show({"本社", "営業", "東京"});
    Rename("変更A");
    answers = {{"いいえ(&N)", true}};
    Select({"本社", "経理"});
    ASSERT_EQ(Asked(SwitchQuestion), 1);
    EXPECT_EQ(captions.back(), "更新の確認");
    EXPECT_EQ(tokyo->Name, "東京");
    EXPECT_EQ(Shown(), accounts);
    EXPECT_EQ(dlg->EditFrame->EditName->Text(), "経理");
    EXPECT_TRUE(dlg->AskFlag());
    // The ticked box did not count: the next switch with changes asks again.
    Rename("変更B");
    answers = {{"いいえ(&N)", false}};
    Select({"支店"});
    EXPECT_EQ(Asked(SwitchQuestion), 2);
    EXPECT_EQ(accounts->Name, "経理");
    EXPECT_EQ(dlg->GetUpdatedRule(), nullptr);
}

TEST_F(EditAllFol, YesWithTheBoxTickedSavesAndLaterSwitchesSaveSilently) {
    Show({"本社", "営業", "東京"});
    Rename("東京本店");
    answers = {{"はい(&Y)", true}};
    Select({"本社", "経理"});
    EXPECT_EQ(Asked(SwitchQuestion), 1);
    EXPECT_EQ(tokyo->Name, "東京本店");
    EXPECT_EQ(Shown(), accounts);
    EXPECT_FALSE(dlg->AskFlag());
    Rename("経理部");
    Select({"支店"});
    EXPECT_EQ(Asked(SwitchQuestion), 1);
    EXPECT_EQ(accounts->Name, "経理部");
    EXPECT_EQ(Shown(), branch);
    EXPECT_EQ(dlg->GetUpdatedRule(), office);
    // Closing with changes saves without a question too.
    Rename("支社");
    dlg->ActClose->Execute();
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(branch->Name, "支社");
    EXPECT_EQ(dlg->GetUpdatedRule(), &root);
    EXPECT_TRUE(texts.size() == 1u);
}

TEST_F(EditAllFol, CancelOnTheSwitchQuestionKeepsTheNodeAndTheChanges) {
    Show({"本社", "営業", "東京"});
    TTreeNode* first = Tree()->Selected();
    Rename("変更中");
    answers = {{"キャンセル(&C)", true}};
    Select({"本社", "経理"});
    EXPECT_EQ(Asked(SwitchQuestion), 1);
    EXPECT_EQ(Tree()->Selected(), first);
    EXPECT_EQ(Shown(), tokyo);
    EXPECT_EQ(dlg->EditFrame->EditName->Text(), "変更中");
    EXPECT_TRUE(dlg->EditFrame->UpdateEnabled());
    EXPECT_EQ(tokyo->Name, "東京");
    EXPECT_TRUE(dlg->AskFlag());
}

TEST_F(EditAllFol, ClosingWithChangesAsksAndRefusesAnEmptyName) {
    Show({"本社", "営業", "東京"});
    Rename("");
    answers = {{"はい(&Y)", false}};
    dlg->ActClose->Execute();
    QApplication::processEvents();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], CloseQuestion);
    EXPECT_EQ(texts[1], "フォルダ名がありません。");
    EXPECT_EQ(captions[1], "注意");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(tokyo->Name, "東京");
    // Cancel keeps the window; No closes it without saving.
    answers = {{"キャンセル(&C)", false}};
    dlg->ActClose->Execute();
    QApplication::processEvents();
    EXPECT_TRUE(dlg->isVisible());
    Rename("東京本店");
    answers = {{"いいえ(&N)", false}};
    dlg->ActClose->Execute();
    QApplication::processEvents();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(tokyo->Name, "東京");
    EXPECT_EQ(dlg->GetUpdatedRule(), nullptr);
}

TEST_F(EditAllFol, CopyPutsTheEscapedPathOnTheClipboard) {
    Clipboard()->SetAsText("前の内容");
    Show({"本社", "営業", "A/B"});
    dlg->TreeFrame->FolCopy->Execute();
    EXPECT_EQ(Clipboard()->AsText(), "/Talvenor/本社/営業/A//B");
    ASSERT_NE(dlg->TreeFrame->GetRuleFolderCopy(), nullptr);
    EXPECT_EQ(dlg->TreeFrame->GetRuleFolderCopy()->Name, "A/B");
}

TEST_F(EditAllFol, ToolBarAndNoSearchBox) {
    // 閉じる, 上へ, 更新 (Ctrl+S), 作成 with the seven kinds, 切り取り, コピー, 貼り付け, 削除.
    EXPECT_EQ(dlg->EditFrame->ActUpdate->ShortCut(), "Ctrl+S");
    ASSERT_NE(dlg->CreateButton->menu(), nullptr);
    EXPECT_EQ(dlg->CreateButton->menu()->actions().size(), 7);
    Show({"本社", "営業", "東京"});
    EXPECT_TRUE(dlg->CreateButton->isEnabled());
    Rename("東京本店");
    QTest::keyClick(dlg.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(tokyo->Name, "東京本店");
    dlg->TreeFrame->FolUp->Execute();
    QApplication::processEvents();
    EXPECT_EQ(Shown(), salesDept);
    const bool before = NoSearchRefresh;
    QTest::mouseClick(dlg->NoSearchBox, Qt::LeftButton);
    EXPECT_EQ(NoSearchRefresh, !before);
    QTest::mouseClick(dlg->NoSearchBox, Qt::LeftButton);
    EXPECT_EQ(NoSearchRefresh, before);
}

TEST_F(EditAllFol, TheNextWindowOpensWhereTheLastOneWas) {
    dlg->resize(760, 420);
    dlg->TreeFrame->SetWidth(310);
    dlg->EditFrame->Pages->SetActivePage(dlg->EditFrame->SheetBasic);
    QApplication::processEvents();
    ASSERT_EQ(dlg->EditFrame->Pages->ActivePage(), dlg->EditFrame->SheetBasic);
    const QSize size = dlg->size();
    dlg.reset();
    Open();
    EXPECT_EQ(dlg->size(), size);
    EXPECT_EQ(dlg->TreeFrame->width(), 310);
    EXPECT_EQ(dlg->EditFrame->Pages->ActivePage(), dlg->EditFrame->SheetBasic);
}

}  // namespace
