// Showing or hiding columns at once: summary columns through their shown flag, card columns through the
// card's hidden bit, each change raising the change event; 編集 opening the summary's column editor.
#include <gtest/gtest.h>

#include <QApplication>

#include "CapEditTestData.h"
#include "HeadingGrid.h"
#include "editors/columns/CapEditRules.h"
#include "editors/columns/SelectSumCapDlg.h"
#include "editors/columns/SumColRules.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "summary/SumColumnHooks.h"
#include "summary/SummaryMod.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"

// Fills the dialog in three ways: from a plain descriptor list, from a grid with descriptors on
// its headings and from a summary. A lambda counts change events in each test, so a count that
// stands still shows that a call did nothing. The results are read back from the descriptors as
// well as the list box, since a ticked box alone would not show that the column itself changed.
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
    // Exactly 1 also shows that SetAllCaps raised nothing while filling the list, as the handler
    // was already in place.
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
    // Hidden before the dialog is filled, so the unticked second row below can only come from the
    // descriptor's bit.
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

TEST(SelectSumCapDlg, EditOpensTheColumnEditorAndRefillsOnlyAfterAChange) {
    CRuleFolderTbl table(nullptr);
    // The table is declared before the summary and the dialog that use it, so it is destroyed
    // after them.
    table.TableName = "売上";
    table.CapInfoList = MakeDisplayList({"売上.担当", "売上.金額"});
    table.SumCapInfoList = MakeDisplayList({"売上.担当", "売上.金額"});
    CStringsList rows;
    CSummaryMod sum;
    sum.SetRuleFolder(&table, UnicodeString());
    sum.Reset(&rows, table.SumCapInfoList.get(), table.CapInfoList.get());
    ASSERT_NE(sum.GetAllCaps(), nullptr);
    // The hooks are shared by the whole program, so a copy is kept to put back at the end.
    const TSumColumnHooks saved = SumColumnHooks();
    int answer = 0;
    CCapInfo* asked = nullptr;
    SumColumnHooks().EditSumCapInfo = [&](CRuleFolder* folder, CCapInfo* cap) {
        EXPECT_EQ(folder, &table);
        asked = cap;
        // Plays the user's edit: the heading changes in the summary's own descriptor, not in the
        // list box, so the new text can appear there only through a refill.
        if (answer > 0) SetHeading(sum.GetAllCaps(), 1, "金額の合計");
        return answer;
    };
    TSelectSumCapDlg dialog;
    int changes = 0;
    dialog.SetOnChangeCaps([&](TObject*) { ++changes; });
    dialog.SetSummaryMod(&sum);
    ASSERT_EQ(dialog.CheckListBox1->Count(), 2);
    dialog.CheckListBox1->SetItemIndex(1);
    dialog.Button1Click();  // cancelled: nothing raised, the list as it was
    EXPECT_EQ(asked, CapEditRules::ListAt(sum.GetAllCaps(), 1));
    EXPECT_EQ(changes, 0);
    answer = 1;
    dialog.Button1Click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dialog.CheckListBox1->Items(1), "金額の合計");
    // The refill keeps the row selected, so 編集 can be pressed again for the same column.
    EXPECT_EQ(dialog.CheckListBox1->ItemIndex(), 1);
    // The lambda refers to locals of this test, so it must not stay installed once they are gone.
    SumColumnHooks() = saved;
}
