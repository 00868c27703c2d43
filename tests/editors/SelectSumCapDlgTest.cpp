// Showing or hiding columns at once: summary columns through their shown flag, card columns through the
// card's hidden bit, each change raising the change event.
#include <gtest/gtest.h>

#include <QApplication>

#include "CapEditTestData.h"
#include "HeadingGrid.h"
#include "editors/columns/CapEditRules.h"
#include "editors/columns/SelectSumCapDlg.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfoList.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"

TEST(SelectSumCapDlg, SummaryColumnsShownAndHiddenAtOnce) {
    auto list = MakeDisplayList({"売上.担当", "売上.金額"});
    SetHeading(list.get(), 0, "担当");
    TSelectSumCapDlg dialog;
    int changes = 0;
    dialog.SetOnChangeCaps([&](TObject*) { ++changes; });
    dialog.SetAllCaps(list.get());
    ASSERT_EQ(dialog.CheckListBox1->Count(), 2);
    EXPECT_EQ(dialog.CheckListBox1->Items(0), "担当");
    dialog.CheckListBox1->SetItemIndex(0);
    dialog.CheckListBox1->SetChecked(0, false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ShownAt(list.get(), 0));
    dialog.CheckListBox1ClickCheck();  // unchanged: nothing raised
    EXPECT_EQ(changes, 1);
    dialog.Button1Click();  // no summary: 編集 does nothing
    EXPECT_EQ(changes, 1);
}

TEST(SelectSumCapDlg, CardModeListsTheRecordColumns) {
    auto list = MakeDisplayList({"売上.担当", "売上.金額"});
    TStringGridEx grid;
    PutOnHeadings(grid, list.get());
    SumColRules::SetCardHidden(CapEditRules::ListAt(list.get(), 1), true);
    TSelectSumCapDlg dialog;
    int changes = 0;
    dialog.SetOnChangeCaps([&](TObject*) { ++changes; });
    dialog.SetCardCaps(&grid);
    EXPECT_EQ(dialog.Caption(), "カラムの表示・非表示");
    EXPECT_TRUE(dialog.Button1->isHidden());
    ASSERT_EQ(dialog.CheckListBox1->Count(), 2);
    EXPECT_TRUE(dialog.CheckListBox1->Checked(0));
    EXPECT_FALSE(dialog.CheckListBox1->Checked(1));
    dialog.CheckListBox1->SetItemIndex(1);
    dialog.CheckListBox1->SetChecked(1, true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(SumColRules::IsCardHidden(CapEditRules::ListAt(list.get(), 1)));
}
