// TReadingDlg: the import progress dialog's model.
#include "io/ReadingDlg.h"

#include "folders/workers/WorkerFlags.h"
#include "rtl/CodePage.h"

// Runs one import worker behind a progress window, creating it unstarted so that the caller can
// fill its parameters first. The worker reports through two callbacks, the running count and its
// end; at the end ThreadDone copies the results and closes the window. The flags started_ and
// done_ decide whether a stop request goes to the worker or the window simply closes.
TReadingDlg::TReadingDlg() : CProgressDialog(TProgressKind::Reading), worker_(std::make_unique<TReadingTh>(true)) {
    worker_->ProgressControl = [this](const AnsiString& text) { SetText(TProgressItem::Count, Cp932ToUtf16(text)); };
    worker_->SuccessCount = 0;
    worker_->ErrorCount = 0;
    worker_->OnTerminate = [this](TThread*) { ThreadDone(); };
}

TReadingDlg::~TReadingDlg() {
    if (started_ && !done_) worker_->Terminate();
    worker_.reset();  // waits, serving the worker's synchronised calls
}

std::unique_ptr<TReadingTh> TReadingDlg::ReleaseWorker() {
    if (started_ || !worker_) return nullptr;
    // Both callbacks capture this dialog, so they are cleared before the worker can outlive it.
    worker_->OnTerminate = nullptr;
    worker_->ProgressControl = nullptr;
    done_ = true;
    return std::move(worker_);
}

void TReadingDlg::SetCaption(const AnsiString& caption) { SetText(TProgressItem::Caption, Cp932ToUtf16(caption)); }

void TReadingDlg::StartWorker() {
    if (started_) return;
    started_ = true;
    worker_->Start();
}

void TReadingDlg::RunWithoutShowing() {
    StartWorker();
    worker_->WaitFor();  // serves the synchronised calls, ThreadDone among them
}

void TReadingDlg::FormShow() {
    SetText(TProgressItem::Button, Cp932ToUtf16("中止"));
    if (View()) View()->PlaceButtonUnderCursor(false);
    SetText(TProgressItem::Count, Cp932ToUtf16("0"));
    const int mode = worker_->Mode;
    SetText(TProgressItem::Label, Cp932ToUtf16(mode == TReadingTh::ModeSaveSum || mode == TReadingTh::ModeUpdTbl
                                                   ? "保存したレコード数"
                                                   : "読み込んだレコード数"));
    // A worker that ended before the window was shown sends no further end call, so the window
    // closes here.
    if (done_) {
        Close();
        return;
    }
    StartWorker();
}

void TReadingDlg::OKBtnClick() {
    if (started_ && !done_) {
        UserStopped = true;
        worker_->Terminate();
    } else {
        Close();
    }
}

bool TReadingDlg::FormCloseQuery() {
    if (started_ && !done_) {
        UserStopped = true;
        worker_->Terminate();
        // The window stays until the worker has stopped; ThreadDone then closes it.
        return false;
    }
    return true;
}

void TReadingDlg::FormPaint() {
    if (done_) Close();
}

void TReadingDlg::ThreadDone() {
    SuccessCount = worker_->SuccessCount;
    ErrorCount = worker_->ErrorCount;
    Timings = worker_->Timings;
    // Set before Close, because FormCloseQuery refuses while the worker counts as running.
    done_ = true;
    SetText(TProgressItem::Button, Cp932ToUtf16("閉じる"));
    Close();
    ShakeCursor(5);
}
