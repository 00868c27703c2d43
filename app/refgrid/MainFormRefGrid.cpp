// The main window's side of the reference grid window: showing and hiding it, the rows it asks for, and
// its copy, which asks the output right and leaves a log row like the main grid's.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/refgrid/RefGridDlg.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "vcl/PopupParent.h"
#include "vcl/controls/ActionList.h"
#include "views/StringGridEx.h"

// Ties the reference grid window to the main form through callbacks. On each refresh the window
// calls back for its row lists, which are lent from the current result and summary, and on Ctrl+C
// it hands over the text to copy. The hide handler set here replaces the one from the window's
// constructor, so it has to call FormClose itself to empty the grid.
void TFormMain::BindRefGrid() {
    RefGridDlg = new TRefGridDlg(this);
    RefGridDlg->setWindowFlags(Qt::Tool);
    SetPopupWindow(RefGridDlg);  // modal editors keep it usable above themselves
    RefGridDlg->SetOnSetGridData([this](TRefGridDlg* dlg) { RefGridDlgSetGridData(dlg); });
    RefGridDlg->OnCopy = [this](const AnsiString& text) { RefGridCopy(text); };
    RefGridDlg->OnHide = [this](TObject*) {
        RefGridDlg->FormClose();
        ShowRefGrid->SetChecked(false);
    };
    ShowRefGrid->OnExecute = [this](TObject*) { ShowRefGridExecute(); };
}

void TFormMain::ShowRefGridExecute() {
    const bool show = !RefGridDlg->isVisible();
    ShowRefGrid->SetChecked(show);
    if (!show) {
        RefGridDlg->hide();
        return;
    }
    RefGridDlg->Show();
    // Hiding empties the grid, so every showing has to fill it again.
    RefGridDlg->SetRefGridData();
}

void TFormMain::RefGridDlgSetGridData(TRefGridDlg* dlg) {
    // Without a summary the second pair goes out as null, and a window in summary display then
    // clears its grid instead of showing search rows.
    if (dlg->ShowMode == 1 && SumMod && SumMod->GetCaps()) {
        // The remake comes before GetDst and GetCaps are read for the window.
        if (CurTab == 0) RemakeSumData(dlg->RefGrid);
        dlg->SetRecList(ResultList.get(), ResultCaps, SumMod->GetDst(), SumMod->GetCaps());
    } else {
        dlg->SetRecList(ResultList.get(), ResultCaps, nullptr, nullptr);
    }
}

void TFormMain::RefGridCopy(const AnsiString& text) {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    // With no folder listed there is no definition to check against, and the copy goes ahead.
    if (def && !QvUser->CheckAccess(def, AccClipOutput)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return;
    }
    Clipboard()->SetAsText(text);
    QvLog->Print("ログ", def ? def->GetTableName().c_str() : "", "CSV出力",
                 "フォルダー %s の参照用グリッドをクリップボードに出力。",
                 folder ? folder->GetFullName().c_str() : "");
}

void TFormMain::RefreshRefGrid(bool clear) {
    if (!RefGridDlg) return;
    // A hidden window is cleared rather than filled, as it asks for the lists anew when shown.
    if (!clear && RefGridDlg->isVisible()) RefGridDlg->SetRefGridData();
    else RefGridDlg->SetRefGridData(nullptr, nullptr);
}
