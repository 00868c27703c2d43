// TCsvImportSessionDlg: the folders' import session over TReadCsvDlg and TReadingDlg.
#include "app/import/CsvImportSessionDlg.h"

#include <QPushButton>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/import/ReadCsvDlg.h"
#include "folders/workers/WorkerFlags.h"
#include "io/ImportSettings.h"
#include "io/ReadingDlg.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "vcl/controls/CheckBox.h"

// Carries the folders' import calls over to two windows: dialog_ holds the user's choices for the
// whole call, and run_ reads one file with a copy of them. Prepare has to come before the methods
// that touch dialog_, and NewRun before the parameter, run and count methods, which use run_
// unchecked. NewRun copies the dialog's settings into a fresh worker, so later changes in the
// dialog count only for the next run. Failure, StopNote and ErrorText also answer without a run,
// with an empty text.
TCsvImportSessionDlg::TCsvImportSessionDlg(QWidget* owner) : owner_(owner) {}

// Defined here because the header only forward-declares both window classes, and deleting them
// through unique_ptr needs their full types.
TCsvImportSessionDlg::~TCsvImportSessionDlg() {
    run_.reset();
    dialog_.reset();
}

void TCsvImportSessionDlg::Prepare(CRuleFolder* settings, bool offerSummary) {
    dialog_ = std::make_unique<TReadCsvDlg>(owner_);
    // Detail is set before SetItems, which reads it to decide whether the folder's stored log kind
    // may be selected.
    dialog_->Detail = ReadCsvDetail;
    dialog_->SetItems(settings);
    dialog_->OperationBtn[5]->setEnabled(offerSummary);
    dialog_->OperationBtn[5]->setVisible(offerSummary);
    // A stored 集計 that cannot be handed back here falls back to 追加.
    if (!offerSummary && dialog_->Operation() == 5) dialog_->SetOperation(0);
}

void TCsvImportSessionDlg::SetFileCount(int count) { dialog_->FileCount = count; }
int TCsvImportSessionDlg::FileCount() const { return dialog_->FileCount; }
void TCsvImportSessionDlg::SetFileName(const AnsiString& file) { dialog_->SetFileName(file); }
AnsiString TCsvImportSessionDlg::FileName() const { return dialog_->GetFileName(); }
void TCsvImportSessionDlg::PreRead() { dialog_->PreRead(); }
bool TCsvImportSessionDlg::ShowModal() { return dialog_->ShowModal() == mrOk; }
CRuleFolder* TCsvImportSessionDlg::TargetFolder() const { return dialog_->GetRuleFolder(); }
void TCsvImportSessionDlg::StoreItems(CRuleFolder* folder) { dialog_->GetItems(folder); }
AnsiString TCsvImportSessionDlg::OperationStr() const { return dialog_->GetOperationStr(); }

// Replaces the run before it, so that one's counts and texts must have been read by now.
// KeepStored is passed separately because GetReadCsvParam does not fill it.
void TCsvImportSessionDlg::NewRun() {
    run_ = std::make_unique<TReadingDlg>();
    TReadingTh* worker = run_->Worker();
    dialog_->GetReadCsvParam(worker->Param.get());
    worker->KeepStored = dialog_->KeepStoredCheck->Checked() ? 1 : 0;
}

AnsiString TCsvImportSessionDlg::ParamText() const { return run_->Worker()->Param->ToStr(); }
AnsiString TCsvImportSessionDlg::ParamTable() const { return run_->Worker()->Param->TableName; }
int TCsvImportSessionDlg::ParamOperation() const { return run_->Worker()->Param->Operation; }
CRuleFolder* TCsvImportSessionDlg::ParamFolder() const { return run_->Worker()->Param->RuleFolder; }
void TCsvImportSessionDlg::SetExtra(const AnsiString& condition) { run_->Worker()->FolderCond = Cp932ToUtf16(condition); }

void TCsvImportSessionDlg::RunModal() {
    if (CommandMode)
        run_->RunWithoutShowing();
    else
        run_->ShowModal();
}

void TCsvImportSessionDlg::RunWait() { run_->RunWithoutShowing(); }
int TCsvImportSessionDlg::Succeeded() const { return run_->SuccessCount; }
int TCsvImportSessionDlg::Errors() const { return run_->ErrorCount; }
AnsiString TCsvImportSessionDlg::Failure() const { return run_ && run_->Worker() ? run_->Worker()->Failure : AnsiString(); }

// Empty unless the user stopped the run. Otherwise one of three endings: the rows were taken back,
// taking them back failed with a reason, or the rows read so far stay stored.
AnsiString TCsvImportSessionDlg::StopNote() const {
    if (!run_ || !run_->UserStopped || !run_->Worker()) return AnsiString();
    const TReadingTh* worker = run_->Worker();
    if (worker->TakenBack)
        return CFormat("取込を中止し、取り込んだ分を取り消しました（追加した %d 件を削除、変更・削除した %d 件を"
                       "元に戻しました）。表は取込前のままです。",
                       worker->TakenBackAdded, worker->TakenBackRestored);
    if (!worker->TakeBackError.IsEmpty())
        return "取込を中止しましたが、取り込んだ分を取り消せませんでした。" + worker->TakeBackError;
    return CFormat("取込を中止しました。中止までに取り込んだ %d 件は保存されています。", run_->SuccessCount);
}

AnsiString TCsvImportSessionDlg::ErrorText() const { return run_ && run_->Worker() ? run_->Worker()->LastError() : AnsiString(); }
// The caller owns the worker from here on, so what the Param methods need must be asked before
// this call.
std::unique_ptr<CCsvListSource> TCsvImportSessionDlg::TakeReader() { return run_->ReleaseWorker(); }
void TCsvImportSessionDlg::EndRun() { run_.reset(); }

void TCsvImportSessionDlg::Message(const AnsiString& text, const AnsiString& caption) {
    if (!CommandMode) QvMessageBox(text, caption, QvMbOk, owner_);
}

void InstallCsvImportSessions(bool on, QWidget* owner) {
    if (!on) {
        SetCsvImportSessionMaker(nullptr);
        return;
    }
    // The maker keeps the bare owner pointer for later sessions, so the window must outlive the
    // installation.
    SetCsvImportSessionMaker([owner]() -> std::unique_ptr<CCsvImportSession> {
        return std::make_unique<TCsvImportSessionDlg>(owner);
    });
}
