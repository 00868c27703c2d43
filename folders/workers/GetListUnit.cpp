// TGetListTh's list run and the list dialog TGetListDlg.
#include "folders/workers/GetListUnit.h"

#include <exception>

#include "folders/base/StringsList.h"
#include "folders/workers/ResultRing.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "rtl/Tick.h"

namespace {
// Counts are shown at most this often: every display stalls the worker for a synchronised call.
constexpr uint32_t kShowIntervalMs = 250;
}  // namespace

// ---- TGetListTh

void TGetListTh::Execute() {
    // The worker's own errors are quiet on its thread only: workers running at once (the views of a
    // board) never give each other's switch back. Given back also when an exception passes.
    ThreadQuietScope quiet;
    if (Mode == ModeDelete)
        DeleteRun();
    else
        ListRun();
}

void TGetListTh::CatchError(const AnsiString& text) {
    if (Dialog) {
        ++Dialog->ErrorCount;
        Dialog->ErrorText = text;
    }
    Terminate();
}

bool TGetListTh::DisplayDue() const { return static_cast<int32_t>(TickCount32() - deadline_) > 0; }

void TGetListTh::Displayed() { deadline_ = TickCount32() + kShowIntervalMs; }

void TGetListTh::ListRun() {
    LastCode = 0;
    ClearPrintErrStr();
    Displayed();
    try {
        while (!Terminated() && Folder && Rows) {
            // A row listed before is dropped.
            LastCode = TakeListedRow(Folder, Recids, Rows, Count, RowLimit, Summary);
            if (LastCode < 0) break;
            if (LastCode == 1) ++Count;
            if (MaxCount > 0 && Count >= MaxCount) break;
            if (Dialog && DisplayDue()) {
                Synchronize([this] { Dialog->ShowCount(); });
                Displayed();
            }
        }
    } catch (const Exception& e) {
        CatchError(e.Message);
    } catch (...) {
        CatchError("エラー");
    }
    if (Folder) Folder->ListTerminate();
}

// ---- TGetListDlg

UnicodeString TGetListDlg::CommaNumStr(int n) {
    std::string text = CFormat("%i", n).str();
    // A comma before every third digit from the right, never right after the sign.
    const int digitsStart = n < 0 ? 1 : 0;
    for (int p = static_cast<int>(text.size()) - 3; p > digitsStart; p -= 3) text.insert(static_cast<size_t>(p), ",");
    return Cp932ToUtf16(AnsiString(text));
}

TGetListDlg::~TGetListDlg() {
    if (!thread_) return;
    if (current_) thread_->Terminate();
    thread_.reset();  // waits, serving the worker's synchronised calls
    current_ = nullptr;
}

void TGetListDlg::SetThread(TGetListTh* worker) {
    if (current_ == worker) return;
    if (current_) {
        // A worker still runs: it is stopped before the dialog takes another.
        current_->Terminate();
        thread_.reset();
    }
    thread_.reset(worker);
    current_ = worker;
    if (worker) worker->Dialog = this;
}

void TGetListDlg::FormShow() {
    if (CProgressView* view = View()) {
        if (ShowExtra != view->ExtrasVisible()) view->SetExtrasVisible(ShowExtra);
    }
    SetText(TProgressItem::Button, Cp932ToUtf16("中止"));
    Aborted = false;
    LastCode = 0;
    ErrorCount = 0;
    pressed_ = false;
    if (!current_) {
        Close();
        return;
    }
    if (KeepPlace)
        KeepPlace = false;
    else if (FollowCursor && View())
        View()->PlaceButtonUnderCursor(true);
    StartTick = TickCount32();
    SetText(TProgressItem::Count, CommaNumStr(current_->Count));
    if (View()) View()->SetButtonEnabled(true);
    current_->OnTerminate = [this](TThread*) { ThreadDone(); };
    current_->Start();
}

void TGetListDlg::ShowCount() {
    if (!current_) return;
    SetText(TProgressItem::Count, CommaNumStr(current_->Count));
    SetText(TProgressItem::Elapsed, CommaNumStr(static_cast<int>(TickCount32() - StartTick)));
    if (OnShowCount) OnShowCount(current_->Count);
}

void TGetListDlg::ThreadDone() {
    if (current_) {
        FinalCount = current_->Count;
        Success = current_->Success;
        LastCode = current_->LastCode;
    }
    current_ = nullptr;
    SetText(TProgressItem::Button, Cp932ToUtf16("閉じる"));
    Close();
    ShakeCursor(5);
}

void TGetListDlg::OKBtnClick() {
    pressed_ = true;
    if (View()) View()->SetButtonEnabled(false);
    Aborted = true;
    if (current_)
        current_->Terminate();
    else
        Close();
}

void TGetListDlg::FormPaint() {
    if (!current_) Close();
}

bool TGetListDlg::FormCloseQuery() {
    if (current_) {
        // Closing only asks the worker to stop; its end closes the dialog.
        current_->Terminate();
        Aborted = true;
        return false;
    }
    // With the extra figures shown the dialog stays open with them until its button is pressed.
    if (View() && View()->ExtrasVisible()) return pressed_;
    return true;
}
