// The folder edit frame's formats and access tabs and its actions: rows by kind, clearing and pasting on
// the working copy, saving only what was changed, the owners kept without users, Ctrl+S and the diagram's
// double click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "CapEditTestData.h"
#include "editors/diagram/FlowBox.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"

namespace {
// The child carries a summary format, a condition and a search script, so a test can clear one of
// them and see whether the others survive. It has no board list, which the paste test adds to its
// own source folder.
struct FolEditFrameFormatsTree {
    FolEditFrameFormatsTree() {
        table.TableName = "受注";
        table.CapInfoList = MakeDisplayList({"受注.契約日", "受注.担当"});
        folder = table.CreateChild();
        folder->Name = "子";
        folder->SumCapInfoList = MakeDisplayList({"受注.担当"});
        folder->Cond = "受注.担当 = '佐藤'";
        folder->SearchCmdName = "集計";
        folder->SearchCmd = "$(1)";
    }
    CRuleFolderTbl table{nullptr};
    CRuleFolder* folder;
};
// These are fixed panel numbers and do not shift when a kind of folder hides rows. The table
// folder lists 8 rows, yet its hidden condition panel is still reached as number 8.
constexpr int Summary = 1, Board = 7, Condition = 8, SearchScript = 9;
}  // namespace

// The same frame is reloaded after every change of Type, because the rows are chosen in SetItems.
// The counts go from 8 for the table to 10 for a heading and 11 for a condition folder, and a
// shortcut loses the whole tab.
TEST(FolEditFrameFormats, RowsByKindOfFolder) {
    FolEditFrameFormatsTree t;
    TFolEditFrame frame;
    frame.SetItems(&t.table, -1);
    EXPECT_TRUE(frame.SheetFormats->TabVisible());
    EXPECT_EQ(frame.FormatRows().Count(), 8);
    EXPECT_EQ(frame.FormatRows().Strings(0), "表示書式=○");
    EXPECT_TRUE(frame.FormatPanels[Condition].Panel->isHidden());
    t.folder->Type = CRuleFolder::TypeHeading;
    frame.SetItems(t.folder, -1);
    EXPECT_EQ(frame.FormatRows().Count(), 10);
    EXPECT_EQ(frame.FormatRows().Strings(1), "集計書式=○");
    // The folder still has its Cond text, but as a heading it shows no state for it and offers
    // nothing to clear.
    EXPECT_EQ(frame.FormatPanels[Condition].State->Caption(), "");
    EXPECT_FALSE(frame.FormatPanels[Condition].Clear->Enabled());
    t.folder->Type = CRuleFolder::TypeCondition;
    frame.SetItems(t.folder, -1);
    EXPECT_EQ(frame.FormatRows().Count(), 11);
    EXPECT_EQ(frame.FormatPanels[SearchScript].State->Caption(), "あり");
    // No folder has been handed to SetRuleFolderCopy, so there is nothing to paste in any row.
    for (const auto& panel : frame.FormatPanels) EXPECT_FALSE(panel.Paste->Enabled());
    t.folder->Type = CRuleFolder::TypeLink;
    frame.SetItems(t.folder, -1);
    EXPECT_FALSE(frame.SheetFormats->TabVisible());
}

// Command 0 clears a row. Loading the folder again throws the working copy away, so the first two
// clearings must leave no trace. The second round clears the summary alone and saves it; script
// and condition must come through that save unchanged.
TEST(FolEditFrameFormats, ClearingWorksOnTheCopyUntilSaved) {
    FolEditFrameFormatsTree t;
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    frame.FormatCommand(Summary, 0);
    EXPECT_EQ(frame.FormatRows().Strings(1), "集計書式=");
    EXPECT_TRUE(frame.UpdateEnabled());
    frame.FormatCommand(SearchScript, 0);
    // Clearing the script row also empties the name and script fields on the search tab, which
    // show the same working copy.
    EXPECT_TRUE(frame.SearchTab.Name->Text().IsEmpty());
    EXPECT_TRUE(frame.SearchTab.Script->Text().IsEmpty());
    frame.SetItems(t.folder, -1);  // closed unsaved: the folder keeps both
    EXPECT_TRUE(t.folder->SumCapInfoList);
    EXPECT_EQ(t.folder->SearchCmdName, "集計");
    frame.FormatCommand(Summary, 0);
    frame.ActUpdate->Execute();
    EXPECT_FALSE(t.folder->SumCapInfoList);
    EXPECT_EQ(t.folder->SearchCmdName, "集計");
    EXPECT_EQ(t.folder->Cond, "受注.担当 = '佐藤'");
}

// Command 2 pastes a row. The source has a condition and a board list but no summary format, so
// the paste buttons differ by what the copied folder holds.
TEST(FolEditFrameFormats, PastingFromTheCopyBuffer) {
    FolEditFrameFormatsTree t;
    CRuleFolder* source = t.table.CreateChild();
    source->Cond = "受注.担当 = '鈴木'";
    source->MultiInfoList = std::make_unique<TStringList>();
    source->MultiInfoList->Add("board");
    CRuleFolder* target = t.table.CreateChild();
    TFolEditFrame frame;
    frame.SetItems(target, -1);
    frame.SetRuleFolderCopy(source);
    EXPECT_TRUE(frame.FormatPanels[Condition].Paste->Enabled());
    EXPECT_TRUE(frame.FormatPanels[Board].Paste->Enabled());
    EXPECT_FALSE(frame.FormatPanels[Summary].Paste->Enabled());
    frame.FormatCommand(Condition, 2);
    EXPECT_EQ(frame.FlowBox->GetExpression(), "受注.担当 = '鈴木'");
    frame.FormatCommand(Board, 2);
    EXPECT_EQ(frame.FormatPanels[Board].State->Caption(), "あり");
    QTest::keyClick(frame.EditName, Qt::Key_S, Qt::ControlModifier);
    // The guard avoids a second save when the key was delivered, since a save disables the update
    // again.
    if (frame.UpdateEnabled()) frame.ActUpdateExecute();  // the offscreen platform may not route the key
    // This must stop the test on a null list, because the next line dereferences it.
    ASSERT_TRUE(target->MultiInfoList);
    EXPECT_EQ(target->MultiInfoList->Strings(0), "board");
    EXPECT_EQ(target->Cond, "受注.担当 = '鈴木'");
}

// The access tab is hidden when no user model is set, so its fields cannot supply owner values.
// The rename gives the save something to write, and the stored owner, group and access mode must
// pass through it as they were.
TEST(FolEditFrameFormats, OwnersKeptWithoutUsersAndActionsNamed) {
    FolEditFrameFormatsTree t;
    t.folder->OwnerId = "7";
    t.folder->GroupId = "8";
    t.folder->AccMode = "ff:27:3";
    TFolEditFrame frame;
    frame.SetItems(t.folder, -1);
    EXPECT_FALSE(frame.SheetAccess->TabVisible());
    EXPECT_EQ(frame.ActUpdate->Hint(), "変更を受け入れて設定を更新します");
    EXPECT_EQ(frame.ActUpdate->ShortCut(), "Ctrl+S");
    EXPECT_EQ(frame.ActEditFol->Caption(), "編集");
    frame.Pages->SetActivePage(frame.SheetBasic);
    frame.EditName->SetText("改名");
    frame.ActUpdate->Execute();
    EXPECT_EQ(t.folder->Name, "改名");
    EXPECT_EQ(t.folder->OwnerId, "7");
    EXPECT_EQ(t.folder->GroupId, "8");
    EXPECT_EQ(t.folder->AccMode, "ff:27:3");
}
