// The commands of the log, the about box and the help.
#include "app/log/AboutBox.h"
#include "app/log/LogForm.h"
#include "app/main/MainForm.h"

#include "app/looks/SetLooksDlg.h"
#include "app/records/EditDlg.h"
#include "editors/diagram/FlowBox.h"
#include "views/MavoGrid.h"
#include "query/select/RecSelect.h"
#include "recfile/engine/OxMaint.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

void TFormMain::FileLogExecute() {
    // The log window is made on the first call and kept in FormLog, so later calls show the same
    // one again.
    if (!FormLog) FormLog = new TFormLog(nullptr);
    FormLog->Show();
}

void TFormMain::HelpAboutExecute() {
    {
        TAboutBox box(this);
        box.ShowModal();
    }
    char buf[4096];
    GetStatic_OX(buf, sizeof buf);
    // The text goes through "%s" so that a percent sign in it is printed and not read as a format.
    PrintLog("%s", buf);
    PrintLog("%s", CRecSelect::GetStatistics().c_str());
}

// Drops each CR and LF and puts nothing in their place: "ab\r\ncd" becomes "abcd". AnsiString
// counts from 1, hence the loop's bounds.
AnsiString TFormMain::strip_crlf(const AnsiString& text) {
    AnsiString out;
    for (int i = 1; i <= text.Length(); ++i)
        if (text[i] != '\r' && text[i] != '\n') out += text[i];
    return out;
}

void TFormMain::SetLooksExecute() {
    // The trees' change handlers rest while the looks change.
    auto change1 = TreeView1->OnChange, change2 = TreeView2->OnChange;
    TreeView1->OnChange = nullptr;
    TreeView2->OnChange = nullptr;
    int changes = 0;
    {
        TSetLooksDlg dialog(this);
        dialog.FormTarget = this;
        dialog.TreeTarget = TreeView1;
        dialog.GridTarget = StringGridEx1;
        dialog.FlowTarget = FlowBox;
        dialog.ShowModal();
        // Read while the dialog still exists; the count outlives the block and decides below
        // whether the looks are passed on.
        changes = dialog.GetModCount();
    }
    TreeView1->OnChange = change1;
    TreeView2->OnChange = change2;
    if (changes > 0) {
        // The dialog was given only TreeView1 as its tree, so the second tree takes its font and
        // color from there.
        TreeView2->Font().Assign(TreeView1->Font());
        TreeView2->SetColor(TreeView1->Color());
        // The record editing sheet and the work grid follow the result grid's looks.
        if (EditDlg) TSetLooksDlg::SetGridFont(EditDlg->Grid(), StringGridEx1->Font());
        if (WorkGridFrame) SetWorkGrid(true);
    }
}
