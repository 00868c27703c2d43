// The HTML table element dialog: which switches an expandable and a summary table offer, the flags taken
// back after OK, Cancel keeping flags and folder, and the folder path as shown.
#include <gtest/gtest.h>

#include "cards/QvStrGrid.h"
#include "cards/htmldlg/HtmlGridDlg.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/Edit.h"

using namespace HtmlPage;

TEST(HtmlGridDlg, SwitchesFollowTheTableKind) {
    TQvStrGrid table;
    THtmlGridDlg expandable;
    // The kind bits decide which boxes are enabled. The wrap box is the inverse of tfNoWrap, so
    // flags without that bit leave it checked.
    expandable.SetQvStrGrid(&table, tkExpandable | tfKeep);
    EXPECT_FALSE(expandable.ExchColRowCB->isEnabled());
    EXPECT_FALSE(expandable.LineNumCB->isEnabled());
    EXPECT_TRUE(expandable.ExpandCB->isEnabled());
    EXPECT_TRUE(expandable.FixedColWidthCB->Checked());
    EXPECT_TRUE(expandable.CheckListBox1->isHidden());
    THtmlGridDlg summary;
    // A summary table greys the expand box but still shows its flag, so tfExpandTotal arrives
    // checked and disabled.
    summary.SetQvStrGrid(&table, tkSummary | tfNoWrap | tfExpandTotal);
    EXPECT_TRUE(summary.ExchColRowCB->isEnabled());
    EXPECT_TRUE(summary.LineNumCB->isEnabled());
    EXPECT_FALSE(summary.ExpandCB->isEnabled());
    EXPECT_TRUE(summary.ExpandCB->Checked());
    EXPECT_FALSE(summary.FixedColWidthCB->Checked());
}

TEST(HtmlGridDlg, FlagsAndFolderAreTakenBackAfterOk) {
    TQvStrGrid table;
    table.FolFullName = "売上\n担当者別";
    THtmlGridDlg dlg;
    dlg.SetQvStrGrid(&table, tkSummary | tfKeep);
    // The path is held with line feeds between folders and shown with slashes. One leading slash
    // appears whether or not the stored path begins with a line feed, as the second path below
    // does.
    EXPECT_EQ(dlg.FolFullNameEdit->Text(), AnsiString("/売上/担当者別"));
    dlg.CapRowCB->click();        // heading row hidden at once
    EXPECT_TRUE(table.GetHideCapRow());
    dlg.ExchColRowCB->click();    // transposed at once
    EXPECT_TRUE(table.ExchColRow);
    dlg.LineNumCB->click();
    EXPECT_TRUE(table.LineNum);
    dlg.FixedColWidthCB->click();  // not wrapped
    // The hook is static, shared by every dialog, so it is cleared right after the click. It gets
    // the current path in its stored form and replaces it in place.
    THtmlGridDlg::SelectFolderHook = [](AnsiString& path) {
        EXPECT_EQ(path, AnsiString("売上\n担当者別"));
        path = "\n得意先";
        return true;
    };
    dlg.SelFolBtn->click();
    THtmlGridDlg::SelectFolderHook = nullptr;
    EXPECT_EQ(dlg.FolFullNameEdit->Text(), AnsiString("/得意先"));
    EXPECT_EQ(table.FolFullName, AnsiString("売上\n担当者別"));  // not before OK
    // This call returns the flags and also writes the folder to the table. tfKeep has no click
    // here: it is carried over from SetQvStrGrid.
    EXPECT_EQ(dlg.GetQvStrGrid(&table), tkSummary | tfHideHeading | tfTransposed | tfLineNumbers | tfNoWrap | tfKeep);
    EXPECT_EQ(table.FolFullName, AnsiString("\n得意先"));
}

TEST(HtmlGridDlg, CancelRestoresTheHeadingRow) {
    TQvStrGrid table;
    THtmlGridDlg dlg;
    dlg.SetQvStrGrid(&table, tkSummary);
    dlg.show();
    dlg.CapRowCB->click();
    EXPECT_TRUE(table.GetHideCapRow());
    // The click has already changed the table, so closing with mrCancel has to undo it.
    dlg.SetModalResult(mrCancel);
    dlg.Close();
    EXPECT_FALSE(table.GetHideCapRow());
}
