// TFolExpandDlg: a folder expansion behind the dialog "実行中…".
#include "folders/workers/FolExpandUnit.h"

#include "folders/workers/WorkerFlags.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

TFolExpandDlg::~TFolExpandDlg() {
    if (thread_) {
        if (running_) {
            // The enumeration loops poll AbortExpand, so it returns to 0 only after the join
            // below; cleared earlier, a loop could miss it and the wait would last until the
            // expansion ended.
            AbortExpand = 1;
            thread_->Terminate();
        }
        thread_.reset();  // waits, serving the worker's synchronised calls
        running_ = nullptr;
    }
    AbortExpand = 0;
    // A dialog released without being shown never closed: its quiet switch is restored here.
    if (quietSet_) SilentPrintErr = SavedQuiet;
}

void TFolExpandDlg::StartTh(const TFolExpandProc& work, CDbFolder* node) {
    if (running_) return;
    thread_.reset(new TFolExpandTh);
    thread_->OnTerminate = [this](TThread*) { ThreadDone(); };
    thread_->Proc = work;
    thread_->Node = node;
    AbortExpand = 0;
    ExpandNotice = nullptr;
    SavedQuiet = SilentPrintErr;
    SilentPrintErr = true;
    quietSet_ = true;
    running_ = thread_.get();
    thread_->Start();
}

void TFolExpandDlg::Expand(const TFolExpandProc& work, CDbFolder* node) {
    TFolExpandDlg dialog;
    dialog.StartTh(work, node);
    for (int pass = 0; pass < 40; ++pass) {
        dialog.ProcessMessages();
        // A null Thread() means ThreadDone has run during the message handling. Returning destroys
        // the local dialog, whose destructor frees the worker and restores SilentPrintErr if no
        // close has.
        if (!dialog.Thread()) return;
        SleepMs(10);
    }
    if (dialog.Thread()) dialog.ShowModal();
}

void TFolExpandDlg::ThreadDone() {
    AbortExpand = 0;
    // Cleared before Close, because FormCloseQuery refuses while running_ is set and would raise
    // AbortExpand again.
    running_ = nullptr;
    Close();
    ShakeCursor(5);
}

void TFolExpandDlg::AbortBtnClick() {
    if (!running_) return;
    SetText(TProgressItem::Label, Cp932ToUtf16("中止中・・・"));
    ProcessMessages();
    AbortExpand = 1;
    // ProcessMessages may have let ThreadDone run and clear running_, hence the second test.
    if (running_) running_->Terminate();
}

void TFolExpandDlg::FormShow() {
    if (!running_) {
        Close();
        return;
    }
    if (View()) View()->PlaceButtonUnderCursor(false);
}

void TFolExpandDlg::FormPaint() {
    if (!running_) Close();
}

bool TFolExpandDlg::FormCloseQuery() {
    if (running_) {
        AbortBtnClick();
        return false;
    }
    // quietSet_ lets the saved switch be put back once, by this close or by the destructor,
    // whichever comes first.
    if (quietSet_) {
        SilentPrintErr = SavedQuiet;
        quietSet_ = false;
    }
    return true;
}
