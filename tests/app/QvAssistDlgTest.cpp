// The folder set-up assistant: "次へ" waits for a parent with a table, a name and chosen columns; the
// lists offer text or numeric columns, reorder by dragging, and "作成" builds under the add right only.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/assist/FolAssist.h"
#include "app/assist/QvAssistDlg.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "AssistColumns.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"

namespace {

// Reports a table for any argument, which makes it acceptable as a parent; the plain CRuleFolder
// named 見出し is the counterpart that the assistant must refuse.
class CTableFolder : public CRuleFolder {
public:
    explicit CTableFolder(CRuleFolder* parent) : CRuleFolder(parent) { Name = "売上"; }
    AnsiString GetTableName(int) const override { return "売上"; }
};

// Builds a small definition tree (a root with a heading and a table folder), a source tree view
// whose one node leads to it through runRoot, and the dialog on top. sales and heading are bare
// pointers into root's tree, and the dialog works on source and root, so it has to go before them.
struct Assist : ::testing::Test {
    CRuleFolder root{nullptr};
    CTableFolder* sales = nullptr;
    CRuleFolder* heading = nullptr;
    CDbFolder runRoot{nullptr};
    TTreeView source;
    std::unique_ptr<TQvAssistDlg> dlg;
    bool mayAdd = true;
    std::vector<AnsiString> boxTexts;
    QTimer answerer;

    // srcType decides where a column is offered: 0 and 3 appear in ListBox1 for classifying, 1 and
    // 2 in ListBox2 for totals. sales->CapInfoList must already be set.
    void Column(const char* caption, int srcType) { AddTableColumn(sales->CapInfoList.get(), "売上", caption, srcType); }
    void SetUp() override {
        root.Name = "Talvenor";
        heading = root.CreateChild();
        heading->Name = "見出し";
        sales = new CTableFolder(&root);
        root.AddChild(sales);
        sales->CapInfoList = std::make_unique<CCapInfoList>();
        Column("担当者", 0);
        Column("金額", 1);
        Column("得意先コード", 3);
        Column("数量", 2);
        // The hook is shared beyond this fixture and captures this, hence the reset in TearDown.
        // Only RightAddFolder follows mayAdd, which is read at each call, so a test can take the
        // right away and give it back while the dialog is open.
        FolderHooks().CheckAccess = [this](CRuleFolder*, int mode) {
            return mode == CRuleFolder::RightAddFolder ? mayAdd : true;
        };
        runRoot.RuleFolder = &root;
        source.Items()->AddObject(nullptr, "Talvenor", &runRoot);
        dlg = std::make_unique<TQvAssistDlg>();
        dlg->SetTreeView(&source, nullptr);
        ShowAndWait(dlg.get());
        // A message box holds up the Execute that opened it, so a timer has to answer from inside
        // the box's event loop: it notes the text, then closes the box with Escape.
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    boxTexts.push_back(d->Label1->Caption());
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer.start(5);
    }
    void TearDown() override {
        // The timer stops first, the dialog goes while its trees still exist, and the hook is
        // cleared last, as its lambda would otherwise point at a destroyed fixture.
        answerer.stop();
        dlg.reset();
        FolderHooks().CheckAccess = nullptr;
    }
    // Searches the direct children of the top node and matches on the folder pointer in Data; a
    // folder deeper down or absent leaves the selection as it was.
    void SelectParent(CRuleFolder* folder) {
        TTreeNode* top = dlg->RuleTreeFrame1->TreeView1->Items()->GetFirstNode();
        top->Expand(false);
        for (int i = 0; i < top->Count(); ++i)
            if (top->Item(i)->Data == folder) dlg->RuleTreeFrame1->TreeView1->SetSelected(top->Item(i));
    }
    static std::vector<AnsiString> Items(TListBox* list) {
        std::vector<AnsiString> out;
        for (int i = 0; i < list->Count(); ++i) out.push_back(list->Items(i));
        return out;
    }
};

using V = std::vector<AnsiString>;

}  // namespace

// Walks through pages 0 to 4: start, parent and name, classification columns, total columns,
// summary. Button2 and ActNext both lead forward.
TEST_F(Assist, NextWaitsForAParentWithATableANameAndChosenColumns) {
    EXPECT_EQ(dlg->PageIndex(), 0);
    EXPECT_FALSE(dlg->Button1->isEnabled());
    EXPECT_FALSE(dlg->Button4->isVisible());
    dlg->Button2->click();
    EXPECT_EQ(dlg->PageIndex(), 1);
    SelectParent(heading);
    EXPECT_FALSE(dlg->ActNext->Enabled());
    SelectParent(sales);
    EXPECT_EQ(dlg->Parent(), sales);
    EXPECT_TRUE(dlg->Button2->isEnabled());
    // Next was already open before a name was typed here, so the edit held one; emptying it under
    // a valid parent shows that the name alone closes the step.
    dlg->Edit1->SetText("");
    EXPECT_FALSE(dlg->ActNext->Enabled());
    dlg->Edit1->SetText("基本");
    EXPECT_TRUE(dlg->ActNext->Enabled());

    dlg->ActNext->Execute();
    EXPECT_EQ(Items(dlg->ListBox1), (V{"担当者", "得意先コード"}));
    EXPECT_FALSE(dlg->ActNext->Enabled());
    dlg->ListBox1->SetSelected(0, true);
    dlg->ListBox1->SetSelected(1, true);
    EXPECT_TRUE(dlg->ActNext->Enabled());
    // Dragging 得意先コード onto 担当者 puts it first.
    dlg->ListBox1->Tag = 1;
    // Tag was just set to 1, the row being dragged, and the handler is called directly with the
    // centre of row 0 as the drop point. Both rows stay chosen: the summary lists them in the new
    // order.
    const QPoint first = dlg->ListBox1->visualItemRect(dlg->ListBox1->item(0)).center();
    dlg->ListBox1->OnDragDrop(dlg->ListBox1, dlg->ListBox1, first.x(), first.y());
    EXPECT_EQ(Items(dlg->ListBox1), (V{"得意先コード", "担当者"}));

    dlg->ActNext->Execute();
    EXPECT_EQ(Items(dlg->ListBox2), (V{"金額", "数量"}));
    // 数量 stays unchosen and must be missing from the summary.
    dlg->ListBox2->SetSelected(0, true);
    dlg->ActNext->Execute();
    EXPECT_EQ(dlg->PageIndex(), 4);
    EXPECT_TRUE(dlg->Button4->isVisible());
    EXPECT_FALSE(dlg->Button2->isVisible());
    EXPECT_EQ(dlg->Memo5->Text(),
              "親フォルダ\r\n    " + sales->GetFullName() +
                  "\r\nフォルダ名\r\n    基本\r\n分類カラム\r\n    得意先コード\r\n    担当者\r\n集計の件数表示\r\n"
                  "    あり\r\n合計を求めるカラム\r\n    金額\r\n");

    // Without the right, finishing shows one box and makes nothing. The dialog keeps its entries,
    // so the second Execute succeeds without going through the pages again.
    mayAdd = false;
    dlg->ActFinish->Execute();
    EXPECT_EQ(dlg->GetRuleTop(), nullptr);
    EXPECT_EQ(sales->Children.Count(), 0);
    EXPECT_EQ(boxTexts, (V{"追加するアクセス権がありません。"}));

    mayAdd = true;
    dlg->ActFinish->Execute();
    CRuleFolder* base = dlg->GetRuleTop();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(dlg->ModalResult(), 1);
    EXPECT_EQ(base->Name, "基本");
    EXPECT_EQ(ColumnHeading(base->SumCapInfoList.get(), 0), "得意先コード");
    EXPECT_EQ(ColumnSortKey(base->SumCapInfoList.get(), 0), 1);
    EXPECT_EQ(ColumnHeading(base->SumCapInfoList.get(), 1), "担当者");
}

// Driven by clicks only, page by page: on the last page "作成" has the focus, so Return creates.
TEST_F(Assist, ReturnOnTheLastPageCreates) {
    QApplication::setActiveWindow(dlg.get());
    // A null point means the widget's centre. The 500 ms wait keeps successive clicks on Button2
    // from being taken for a double click.
    auto click = [](QWidget* w, QPoint at = {}) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at, 500);
        QApplication::processEvents();
    };
    click(dlg->Button2);
    ASSERT_EQ(dlg->PageIndex(), 1);
    TTreeView* tree = dlg->RuleTreeFrame1->TreeView1;
    TTreeNode* top = tree->Items()->GetFirstNode();
    click(tree->viewport(), tree->visualItemRect(top).center());
    // The click gave the tree the focus, so Right expands the top node; a row under a collapsed
    // parent has no rectangle to click.
    TypeKey(Qt::Key_Right);
    TTreeNode* salesNode = nullptr;
    for (int i = 0; i < top->Count(); ++i)
        if (top->Item(i)->Data == sales) salesNode = top->Item(i);
    ASSERT_NE(salesNode, nullptr);
    click(tree->viewport(), tree->visualItemRect(salesNode).center());
    ASSERT_EQ(dlg->Parent(), sales);
    click(dlg->Button2);
    click(dlg->ListBox1->viewport(), dlg->ListBox1->visualItemRect(dlg->ListBox1->item(0)).center());
    click(dlg->Button2);
    click(dlg->ListBox2->viewport(), dlg->ListBox2->visualItemRect(dlg->ListBox2->item(0)).center());
    click(dlg->Button2);
    ASSERT_EQ(dlg->PageIndex(), 4);
    EXPECT_EQ(QApplication::focusWidget(), dlg->Button4);
    TypeKey(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dlg->ModalResult(), 1);
    ASSERT_NE(dlg->GetRuleTop(), nullptr);
    EXPECT_EQ(dlg->GetRuleTop()->Parent, sales);
}

// The nodes carry run-time folders while SelectMadeFolder gets the definition, so the match has to
// go through each node's RuleFolder.
TEST_F(Assist, TheMadeFolderIsExpandedAndSelectedInTheMainTree) {
    TTreeView tree;
    CDbFolder runSales(&runRoot), runBase(&runSales);
    CRuleFolder* base = sales->CreateChild();
    runSales.RuleFolder = sales;
    runBase.RuleFolder = base;
    TTreeNode* top = tree.Items()->AddObject(nullptr, "Talvenor", &runRoot);
    TTreeNode* salesNode = tree.Items()->AddChildObject(top, "売上", &runSales);
    TTreeNode* baseNode = tree.Items()->AddChildObject(salesNode, "基本", &runBase);
    SelectMadeFolder(&tree, base);
    EXPECT_EQ(tree.Selected(), baseNode);
    EXPECT_TRUE(salesNode->Expanded());
}

// Five text columns can be opened in any order, so the count adds up the ordered choices of one to
// five of them: 5 + 20 + 60 + 120 + 120 = 325.
TEST_F(Assist, ManyClassificationsAskBeforeBuildingTheExpandableFolders) {
    // Added after the dialog was made, yet listed: ListBox1 is filled from the table later, giving
    // 担当者, 得意先コード and these three.
    for (const char* name : {"地域", "商品", "年度"}) Column(name, 0);
    std::vector<long long> asked;
    bool goOn = false;
    dlg->ConfirmLarge = [&](long long count) {
        asked.push_back(count);
        return goOn;
    };
    dlg->ActNext->Execute();
    SelectParent(sales);
    dlg->ActNext->Execute();
    ASSERT_EQ(dlg->ListBox1->Count(), 5);
    for (int i = 0; i < 5; ++i) dlg->ListBox1->SetSelected(i, true);
    dlg->ActNext->Execute();
    // Passes the totals page with nothing chosen there.
    dlg->ActNext->Execute();
    dlg->ActFinish->Execute();
    EXPECT_EQ(asked, (std::vector<long long>{325}));
    EXPECT_EQ(dlg->GetRuleTop(), nullptr);
    EXPECT_EQ(sales->Children.Count(), 0);
    goOn = true;
    dlg->ActFinish->Execute();
    EXPECT_NE(dlg->GetRuleTop(), nullptr);
}
