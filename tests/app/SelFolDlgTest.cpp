// The folder selection dialog over the main window's tree (the copy of the expanded tree, lazy expansion
// of further folders, paths, the caption, the buttons and the remembered place) and the main window guard.
#include <gtest/gtest.h>

#include "TreePanelFixture.h"
#include "app/tree/DbFolTreeFrame.h"
#include "app/tree/FormDisable.h"
#include "app/tree/QvSelFolDlg.h"
#include "tests/QtTestSupport.h"
#include "vcl/Application.h"
#include "vcl/Menus.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"

namespace {
struct FolderPicker : TreePanel {
    void SetUp() override {
        TreePanel::SetUp();
        SelFolDlgTop = -321;
    }
    // The main tree with 売上 open and 大阪 closed.
    void OpenSales() {
        Open();
        ClickButton(w->TreeView1, Child(Root(), "売上"));
    }
    // Runs the dialog modally and clicks a button once it shows; the dialog's answer.
    static int ClickWhenShown(TQvSelFolDlg& dialog, TButton* button) {
        QTimer::singleShot(20, [&] { QTest::mouseClick(button, Qt::LeftButton); });
        return dialog.ShowModal();
    }
    static AnsiString PathOf(std::initializer_list<const char*> names) {
        TStringList lines;
        for (const char* n : names) lines.Add(n);
        return lines.Text();
    }
};
}  // namespace

TEST_F(FolderPicker, ShowsACopyOfTheExpandedTreeAndExpandsFurtherFoldersLazily) {
    OpenSales();
    TTreeNode* mainSales = Child(Root(), "売上");
    TQvSelFolDlg dialog(w.get());
    dialog.SetTreeView(w->TreeView1);
    TTreeView* tree = dialog.DbFolTreeFrame1->TreeView1;
    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NodeFolder(root), NodeFolder(Root()));
    EXPECT_EQ(Texts(root), (Names{"売上", "在庫", "通知"}));
    TTreeNode* sales = Child(root, "売上");
    EXPECT_TRUE(sales->Expanded());
    EXPECT_EQ(Texts(sales), (Names{"東京", "大阪"}));
    EXPECT_EQ(NodeFolder(Child(sales, "大阪")), NodeFolder(Child(mainSales, "大阪")));
    EXPECT_FALSE(Child(sales, "大阪")->Expanded());
    EXPECT_TRUE(Child(sales, "大阪")->HasChildren());
    EXPECT_FALSE(Child(root, "通知")->Expanded());
    EXPECT_EQ(tree->Images(), w->TreeView1->Images());

    ShowAndWait(&dialog);
    // A folder the main tree has open is shown again from its run-time children.
    CDbFolder* tokyoFolder = NodeFolder(Child(mainSales, "東京"));
    ClickButton(tree, sales);
    EXPECT_FALSE(sales->Expanded());
    EXPECT_EQ(sales->Count(), 0);
    EXPECT_EQ(NodeFolder(mainSales)->Children.Count(), 2);  // the run-time children stay
    ClickButton(tree, sales);
    EXPECT_EQ(NodeFolder(Child(sales, "東京")), tokyoFolder);
    // A folder the main tree has closed is expanded for the dialog.
    ClickButton(tree, Child(sales, "大阪"));
    TTreeNode* umeda = Child(Child(sales, "大阪"), "梅田");
    ASSERT_NE(umeda, nullptr);
    EXPECT_EQ(NodeFolder(umeda)->Parent, NodeFolder(Child(mainSales, "大阪")));
    // The main tree itself is not changed by the dialog.
    EXPECT_EQ(Texts(mainSales), (Names{"東京", "大阪"}));
    EXPECT_FALSE(Child(mainSales, "大阪")->Expanded());
}

TEST_F(FolderPicker, PathsSelectTheLastOfEqualNamesAndTheCaptionFollows) {
    OpenSales();
    // Two siblings of one name (names given as the enumeration gives them, not made unique).
    CRuleFolder* twin = sales->CreateChild();
    twin->Name = "大阪";
    tokyo->Name = "大阪";
    w->RefreshTreeView(nullptr);
    TQvSelFolDlg dialog(w.get());
    dialog.SetTreeView(w->TreeView1);
    const AnsiString top = Root()->Text();
    dialog.SetFolderName(PathOf({top.c_str(), "売上", "大阪"}));
    TTreeNode* selected = dialog.DbFolTreeFrame1->TreeView1->Selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(NodeRuleFolder(selected), twin);
    EXPECT_EQ(dialog.GetFolderName(), PathOf({top.c_str(), "売上", "大阪"}));
    EXPECT_EQ(dialog.Caption(), "/" + top + "/売上/大阪");
    // Deeper levels are expanded on the way.
    dialog.SetFolderName(PathOf({"", top.c_str(), "売上", "", "大阪"}));
    EXPECT_EQ(dialog.DbFolTreeFrame1->TreeView1->Selected(), selected);
    // A path the tree does not have selects nothing new; a wrong root nothing at all.
    dialog.DbFolTreeFrame1->TreeView1->SetSelected(nullptr);
    for (const AnsiString& path : {PathOf({top.c_str(), "売上", "京都"}), PathOf({"別", "売上"}), AnsiString()}) {
        dialog.SetFolderName(path);
        EXPECT_EQ(dialog.DbFolTreeFrame1->TreeView1->Selected(), nullptr) << path.c_str();
        EXPECT_EQ(dialog.GetFolderName(), AnsiString());
    }
}

TEST_F(FolderPicker, ClearAnswersOkWithoutAFolderAndThePlaceIsRemembered) {
    OpenSales();
    const AnsiString top = Root()->Text();
    QPoint closedAt;
    {
        TQvSelFolDlg dialog(w.get());
        // The first dialog opens centred over its owner.
        const QPoint centre = w->frameGeometry().center();
        EXPECT_LE(std::abs(dialog.x() + dialog.width() / 2 - centre.x()), 2);
        EXPECT_LE(std::abs(dialog.y() + dialog.height() / 2 - centre.y()), 2);
        dialog.SetTreeView(w->TreeView1);
        dialog.SetFolderName(PathOf({top.c_str(), "売上"}));
        EXPECT_EQ(ClickWhenShown(dialog, dialog.Button3), mrOk);
        EXPECT_EQ(dialog.GetFolderName(), AnsiString());
        dialog.move(40, 50);
        closedAt = dialog.pos();
    }
    // The next dialog opens where this one closed, not centred.
    EXPECT_NE(SelFolDlgTop, -321);
    EXPECT_LE(std::abs(SelFolDlgLeft - closedAt.x()) + std::abs(SelFolDlgTop - closedAt.y()), 4);
    TQvSelFolDlg second(w.get());
    EXPECT_EQ(second.pos(), QPoint(SelFolDlgLeft, SelFolDlgTop));
    second.SetTreeView(w->TreeView1);
    second.SetFolderName(PathOf({top.c_str(), "在庫"}));
    EXPECT_EQ(ClickWhenShown(second, second.Button2), mrCancel);
    TQvSelFolDlg third(w.get());
    third.SetTreeView(w->TreeView1);
    third.SetFolderName(PathOf({top.c_str(), "在庫"}));
    EXPECT_EQ(ClickWhenShown(third, third.Button1), mrOk);
    EXPECT_EQ(third.GetFolderName(), PathOf({top.c_str(), "在庫"}));
}

// The choice does not follow a mouse moved with its button held: it stays where the button was pressed; a
// click chooses.
TEST_F(FolderPicker, AHeldButtonMovedOverTheTreeLeavesTheChoiceWhereItWasPressed) {
    OpenSales();
    const AnsiString top = Root()->Text();
    TQvSelFolDlg dialog(w.get());
    dialog.SetTreeView(w->TreeView1);
    ShowAndWait(&dialog);
    TTreeView* tree = dialog.DbFolTreeFrame1->TreeView1;
    TTreeNode* sales = Child(tree->Items()->GetFirstNode(), "売上");
    TTreeNode* tokyo = Child(sales, "東京");
    TTreeNode* osaka = Child(sales, "大阪");
    const QPoint from = tree->visualItemRect(tokyo).center();
    const QPoint to = tree->visualItemRect(osaka).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(tree->viewport(), (from + to) / 2);
    QTest::mouseMove(tree->viewport(), to);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(tree->Selected(), tokyo);
    EXPECT_EQ(dialog.GetFolderName(), PathOf({top.c_str(), "売上", "東京"}));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, to, 500);
    EXPECT_EQ(tree->Selected(), osaka);
    EXPECT_EQ(dialog.Caption(), "/" + top + "/売上/大阪");
}

TEST_F(TreePanel, TheGuardDisablesTheWindowOnceAndRestoresTheMenuAsItWas) {
    Open();
    TMenuItem* menu = w->MainMenu2->Items();
    ASSERT_GE(menu->Count(), 2);
    menu->Items(1)->SetEnabled(false);
    const TCursor before = Screen->Cursor();
    auto enabled = [&] { return w->Panel1->Enabled() || w->TabControl1->Enabled() || w->CoolBar1->Enabled(); };
    {
        CFormDisable outer(w.get());
        EXPECT_FALSE(enabled());
        for (int i = 0; i < menu->Count(); ++i) EXPECT_FALSE(menu->Items(i)->Enabled());
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        {
            CFormDisable inner(w.get());
            CFormDisable none(nullptr);
        }
        // The inner guards restored nothing.
        EXPECT_FALSE(enabled());
        EXPECT_FALSE(menu->Items(0)->Enabled());
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
    }
    EXPECT_TRUE(w->Panel1->Enabled() && w->TabControl1->Enabled() && w->CoolBar1->Enabled());
    EXPECT_TRUE(menu->Items(0)->Enabled());
    EXPECT_FALSE(menu->Items(1)->Enabled());
    EXPECT_EQ(Screen->Cursor(), before);
}
