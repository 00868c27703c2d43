// TDoingTh and TDoingDlg: one work closure on a worker behind the progress dialog "処理中・・・".
#include "folders/workers/DoingUnit.h"

#include "folders/workers/WorkerFlags.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

namespace {
// Passes of message handling, 10 ms apart, before the dialog is shown: short work shows no window.
constexpr int kQuietPasses = 40;
constexpr unsigned kPassMs = 10;
}  // namespace

void TDoingTh::Execute() {
    if (Proc) Proc(Owner);
}

int TDoingTh::MsgBox(const AnsiString& text, const AnsiString& caption, int flags) {
    int result = 0;
    Synchronize([&] { result = QvMessageBox(text, caption, flags); });
    return result;
}

TDoingDlg::~TDoingDlg() { StopWorker(); }

void TDoingDlg::StopWorker() {
    if (!thread_) return;
    // Terminate only asks for a stop; a worker that has already ended has running_ null or Done
    // set and needs just the join below.
    if (running_ && !Done) thread_->Terminate();
    thread_.reset();  // waits, serving the worker's synchronised calls
    running_ = nullptr;
}

TDoingTh* TDoingDlg::NewThread(bool) { return new TDoingTh(this); }

// ThreadDone leaves the ended worker's object in thread_, as it is called from that worker's own
// OnTerminate. thread_ set with running_ null marks such a leftover, which is freed here before
// the next start.
void TDoingDlg::JoinRetired() {
    if (thread_ && !running_) thread_.reset();
}

void TDoingDlg::StartTh(const TDoingProc& work) {
    Interrupted = false;
    if (running_) return;  // one run at a time
    JoinRetired();
    thread_.reset(NewThread(true));
    thread_->Proc = work;
    running_ = thread_.get();
    // In batch mode no OnTerminate is set, so ThreadDone, and with it OnDone, does not run; Done
    // is set here once the work has ended.
    if (CommandMode) {
        thread_->Start();
        thread_->WaitFor();
        Done = true;
        thread_.reset();
        running_ = nullptr;
        return;
    }
    thread_->OnTerminate = [this](TThread*) { ThreadDone(); };
    Done = false;
    thread_->Start();
    if (!ShowDialog) return;
    for (int pass = 0; pass < kQuietPasses; ++pass) {
        // ThreadDone runs on this thread while messages are handled, so Done can turn true here;
        // work that ends within the 40 passes returns without a window.
        ProcessMessages();
        if (Done) return;
        SleepMs(kPassMs);
    }
    if (!Done) ShowModal();
}

void TDoingDlg::ThreadDone() {
    Done = true;
    // running_ is still set while OnDone runs, so a StartTh made from the callback returns without
    // starting anything.
    if (OnDone) OnDone(this);
    running_ = nullptr;
    if (Visible()) Close();
}

void TDoingDlg::WaitFor() {
    if (!thread_) return;
    thread_->WaitFor();
    thread_.reset();
    running_ = nullptr;
}

int TDoingDlg::MsgBox(const AnsiString& text, const AnsiString& caption, int flags) {
    if (running_) return running_->MsgBox(text, caption, flags);
    return QvMessageBox(text, caption, flags);
}

void TDoingDlg::SetFollowCursor(bool on) {
    FollowCursor = on;
    if (on || !View()) return;
    if (LastDoingTop != NoDoingPlace)
        View()->SetPlace(LastDoingLeft, LastDoingTop);
    else
        View()->CentreOnOwner();
}

void TDoingDlg::AbortBtnClick() {
    ++AbortCount;
    if (!running_ || Done) return;
    SetText(TProgressItem::Label, Cp932ToUtf16("中止中・・・"));
    running_->Terminate();
    ProcessMessages();
}

void TDoingDlg::FormShow() {
    // ThreadDone closes only a visible dialog, so a worker that ended before the show has to be
    // caught here.
    if (!running_ || Done) {
        Close();
        return;
    }
    if (!View()) return;
    if (FollowCursor)
        View()->PlaceButtonUnderCursor(false);
    else if (LastDoingTop != NoDoingPlace)
        View()->SetPlace(LastDoingLeft, LastDoingTop);
}

bool TDoingDlg::FormCloseQuery() {
    // A close during the run becomes a stop request and is refused. ThreadDone closes the dialog
    // later with Done already true, so this test then lets it through.
    if (running_ && !Done) {
        running_->Terminate();
        return false;
    }
    if (View()) View()->GetPlace(LastDoingLeft, LastDoingTop);
    return true;
}
