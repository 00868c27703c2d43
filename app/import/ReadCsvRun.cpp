// The import command of the main window.
#include "app/import/ReadCsvRun.h"

#include <QPushButton>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/import/ReadCsvDlg.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "io/ImportSettings.h"
#include "io/ReadingDlg.h"
#include "query/util/QvuText.h"
#include "rtl/ErrorReport.h"
#include "users/OperationLogHooks.h"
#include "users/QvLog.h"
#include "vcl/controls/CheckBox.h"

// Shows the import dialog without blocking and, when its start handler fires, runs the one-shot
// import behind a progress dialog. The handler hides the dialog, hands it to RunCsvImport, which
// still reads its controls, and closes it last, which also frees it. The folder the command came
// from travels along with its search condition, because the user may choose another table in
// between.
TReadCsvDlg* OpenCsvImport(CRuleFolder* folder, QWidget* owner, const UnicodeString& folderCond) {
    auto* dialog = new TReadCsvDlg(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Detail = ReadCsvDetail;
    dialog->SetItems(folder);
    // A source shown as a folder's table (集計) is not offered from here: the main window lists tables only.
    dialog->OperationBtn[5]->setEnabled(false);
    dialog->OperationBtn[5]->setVisible(false);
    // The captures are copies because the handler runs after this function has returned; folder is
    // a bare pointer and must stay valid until then.
    dialog->OnStart = [folder, folderCond](TReadCsvDlg* d) {
        d->hide();
        RunCsvImport(*d, folder, folderCond);
        d->close();
    };
    dialog->Show();
    return dialog;
}

bool RunCsvImport(TReadCsvDlg& dialog, CRuleFolder* origin, const UnicodeString& folderCond) {
    CRuleFolder* target = dialog.GetRuleFolder();
    if (!target) return false;
    dialog.GetItems(target);
    TReadingDlg progress;
    TReadingTh* worker = progress.Worker();
    // The worker's parameters, and the condition below, have to be in place before the progress
    // dialog runs.
    dialog.GetReadCsvParam(worker->Param.get());
    worker->KeepStored = dialog.KeepStoredCheck->Checked() ? 1 : 0;
    dialog.StoreParamText();
    const AnsiString table = target->GetTableName();
    if (CQvLog* log = InstalledOperationLog())
        log->Print(CQvLog::CategoryLog, table.c_str(), "CSV取込", "CSV取込(%s)を開始します。ファイル名は %s。",
                   dialog.GetOperationStr().c_str(), dialog.GetFileName().c_str());
    // The condition was written for the origin folder, so it is left out when the user has
    // switched to another table.
    if (target == origin) worker->FolderCond = folderCond;
    // In command mode neither the progress dialog nor the closing message is shown; the log lines
    // are still written.
    if (CommandMode)
        progress.RunWithoutShowing();
    else
        progress.ShowModal();
    // The totals are added up, not replaced, so a caller that runs several files through one
    // dialog gets their sums.
    dialog.TotalSuccess += progress.SuccessCount;
    dialog.TotalErrors += progress.ErrorCount;
    const uint64_t ms = progress.Timings.empty() ? 0 : progress.Timings[0];
    dialog.TotalMs += ms;
    const AnsiString text = "取込成功 " + QvuCommaIntStr(progress.SuccessCount) + " 件、エラー " +
                            QvuCommaIntStr(progress.ErrorCount) + " 件、取込時間 " +
                            QvuCommaIntStr(static_cast<int>(ms)) + " ミリ秒";
    if (CQvLog* log = InstalledOperationLog()) log->Print(CQvLog::CategoryLog, table.c_str(), "CSV取込", "%s", text.c_str());
    if (!CommandMode) QvMessageBox(text, "取込終了", QvMbOk, dialog.parentWidget());
    // Only errors count: a run that imported 0 rows without an error also returns true.
    return progress.ErrorCount == 0;
}
