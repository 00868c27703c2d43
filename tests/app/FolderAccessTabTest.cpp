// The folder access tab with the user management on: root edits 大口取引（10万円以上） in the folder editing
// window, reached through the フォルダ menu, and grants a group extra rights with clicks; what the window
// stores is read back from the saved folder tree.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>

#include <functional>
#include <memory>

#include "SampleUsersFixture.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"

namespace {

struct FolderAccessTab : SampleUsers {
    static TTreeNode* Node(TFormMain* w, const char* text) {
        std::function<TTreeNode*(TTreeNode*)> find = [&](TTreeNode* node) -> TTreeNode* {
            if (!node || node->Text() == text) return node;
            for (int i = 0; i < node->Count(); ++i)
                if (TTreeNode* found = find(node->Item(i))) return found;
            return nullptr;
        };
        return find(w->TreeView1->Items()->GetFirstNode());
    }
    // The folder editing window on 大口取引（10万円以上）, opened with the フォルダ menu's 編集, driven by drive.
    static void EditBigSales(TFormMain* w, const std::function<void(TEditAllFolDlg*)>& drive) {
        TTreeNode* sales = Node(w, "売上");
        ASSERT_NE(sales, nullptr);
        sales->Expand(false);
        QApplication::processEvents();
        TTreeNode* big = Node(w, "大口取引（10万円以上）");
        ASSERT_NE(big, nullptr);
        w->TreeView1->SetSelected(big);
        QApplication::processEvents();
        bool ran = false;
        ChooseMenu(w->MainMenu2, "フォルダ", "編集", [&] {
            auto* d = WaitForModal<TEditAllFolDlg>();
            ASSERT_NE(d, nullptr);
            ran = true;
            drive(d);
        });
        ASSERT_TRUE(ran);
    }
    static void ClickTab(TPageControl* pages, TTabSheet* sheet) {
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(pages->indexOf(sheet)).center());
        QApplication::processEvents();
    }
    static void CloseWindow(TEditAllFolDlg* d) {
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
    }
    // Picks an entry of a drop-down list with the keyboard: the box takes the focus, Down moves to name.
    static void Pick(TComboBox* box, const char* name) {
        Activate(box->window());
        box->setFocus();
        QApplication::processEvents();
        if (box->ItemIndex() < 0) TypeKey(Qt::Key_Down);
        while (box->ItemIndex() > 0) TypeKey(Qt::Key_Up);
        for (int i = 0; i < box->ItemCount() && box->Text() != name; ++i) TypeKey(Qt::Key_Down);
        ASSERT_EQ(box->Text(), AnsiString(name));
    }
    // A click on the check box of a check list's item, where the list draws it.
    static void ClickCheckOf(TCheckListBox* list, int item) {
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(item));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect check = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        Activate(list->window());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, check.center());
        QApplication::processEvents();
    }
};

// Ticking a group in the extra rights list shows that group's rights beside it, so the right ticked next is
// that group's: 一般 (id 2) ticked by its check box, then 更新可, stores 2=64 after the three masks.
TEST_F(FolderAccessTab, TickingAGroupShowsItsRightsForTheNextClick) {
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    AnsiString caption;
    EditBigSales(w.get(), [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f->Pages, f->SheetAccess);
        // The rights are stored for a folder with an owner and an owner group.
        Pick(f->OwnerCombo, "root");
        Pick(f->GroupCombo, "root");
        TCheckListBox* groups = f->GroupCLBox;
        ASSERT_GE(groups->Count(), 3);
        ASSERT_EQ(groups->Items(2), AnsiString("一般"));
        ClickCheckOf(groups, 2);
        EXPECT_TRUE(groups->Checked(2));
        caption = ToAnsi(f->GroupGBox->title());
        QTest::mouseClick(f->GroupRightBoxes[1], Qt::LeftButton);  // 更新可
        QApplication::processEvents();
        QTest::mouseClick(d->ToolBar1->widgetForAction(f->ActUpdate->QtAction()), Qt::LeftButton);
        QApplication::processEvents();
        CloseWindow(d);
    });
    EXPECT_EQ(caption, "一般");
    ASSERT_TRUE(w->TopFolder->WriteToFile());
    CTopRuleFolder saved;
    saved.SetIniFileName("talvenor-sample", "talvenor-sample");
    ASSERT_TRUE(saved.ReadFromFile());
    CRuleFolder* folder = nullptr;
    for (int i = 0; i < saved.Children.Count(); ++i)
        if (saved.Children.Get(i)->Name == "売上")
            for (int j = 0; j < saved.Children.Get(i)->Children.Count(); ++j)
                if (saved.Children.Get(i)->Children.Get(j)->Name == "大口取引（10万円以上）")
                    folder = saved.Children.Get(i)->Children.Get(j);
    ASSERT_NE(folder, nullptr);
    AnsiString extra;
    folder->GetAccModeEx(extra);
    EXPECT_EQ(extra, "2=64");
}

// The next folder editing window opens on the tab the last one was closed on, アクセス制御 included (a tab
// that only the folder's load shows).
TEST_F(FolderAccessTab, TheNextWindowOpensOnTheAccessTab) {
    answers = {LogInAs("root", &rootPassword)};
    auto w = Start();
    ASSERT_EQ(dialogs, 1);
    EditBigSales(w.get(), [&](TEditAllFolDlg* d) {
        ClickTab(d->EditFrame->Pages, d->EditFrame->SheetAccess);
        CloseWindow(d);
    });
    bool onAccess = false;
    EditBigSales(w.get(), [&](TEditAllFolDlg* d) {
        onAccess = d->EditFrame->Pages->ActivePage() == d->EditFrame->SheetAccess;
        CloseWindow(d);
    });
    EXPECT_TRUE(onAccess);
}

}  // namespace
