// The process command "処理の実行": the listed folder's process over the rows shown on the list or summary
// tab, through the confirm-and-run dialog. The dialog reads the main grid's selection through the grid's
// data indexes, so a sorted or paged grid chooses the rows it shows.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/workers/CmdYesNoForm.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "vcl/controls/ActionList.h"

bool TFormMain::FolDoCmdExecute() {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    CDbFolder* listed = ListedFolder();
    if (!listed || (CurTab != 0 && CurTab != 1) || !GetGridInfo(caps, rows)) return false;
    CDbFolder* folder = listed->GetDbFolder();
    CRuleFolder* def = folder->RuleFolder;
    if (!def) return false;
    // A folder's process may change data and open files and programs: it asks the right to change the
    // folder, whichever road started it (tool button, menu, tree pop-up, batch).
    if (!QvUserCheckAccess(def, AccEditFolder)) {
        const AnsiString text = "フォルダ " + folder->GetFullName() + " を変更するアクセス権がありません。処理は実行できません。";
        if (CommandMode) CommandFailure(text);
        else QvMessageBox(text, AnsiString("アクセス権なし"), QvMbOk, this);
        return false;
    }
    const RfCmdStage stage = CurTab == 1 ? RfCmdSumMenu : RfCmdMenu;
    // A batch run says why nothing can run: no process for the tab, or no row to run it on.
    if (CommandMode && !def->DoCommand(stage, caps, rows, 0, nullptr, false)) {
        CommandFailure("フォルダ " + folder->GetFullName() + " の" + ShownTabCaption() +
                       "には実行できる処理がありません（処理が定められていないか、行がありません）。");
        return false;
    }
    def->SetCommandMode(CommandMode);
    const bool ran = folder->DoCommand(stage, caps, rows, 0, StringGridEx1);
    def->SetCommandMode(false);
    if (ran) {
        if (QvLog)
            QvLog->Print("ログ", def->GetTableName().c_str(), "処理の実行", "フォルダー %s の%sの処理実行。",
                         folder->GetFullName().c_str(),
                         ShownTabCaption().c_str());
        RefreshTreeView(nullptr);
    }
    // A folder the script chose (selefol) is shown now that the process is over: its message came while
    // the process's window was up and left the path waiting.
    if (!SeleFolPath.empty()) PostMessage(WM_SELEFOLDER);
    return ran;
}

void TFormMain::BindProcessCommand(bool on) {
    if (!on) {
        SetCmdGridRowMapper(nullptr);
        return;
    }
    FolDoCmd->OnExecute = [this](TObject*) { FolDoCmdExecute(); };
    SetCmdGridRowMapper([this](TStringGridEx* grid, int row) {
        return grid == StringGridEx1 ? GridRowToDataIndex(grid, row) : row - 1;
    });
}
