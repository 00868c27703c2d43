// Work closures run on a worker thread behind a small progress dialog with an abort button, so that the
// GUI thread keeps handling messages: the generic pair TDoingDlg / TDoingTh and the search progress dialog
// TSearchingDlg with its count.
//
// A dialog runs one closure: StartTh starts the worker and returns when it ended, showing the dialog only
// when the work outlasts about 400 ms (in batch mode the work runs to its end with no dialog). The closure
// gets the dialog as its sender, polls AbortCount to stop early and reports through Interrupted,
// ErrorState and ErrorText. The dialog owns its worker and frees it exactly once: when a later StartTh or
// WaitFor joins it, or at the dialog's end, which asks a running worker to stop and waits for it.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "folders/workers/ProgressView.h"
#include "rtl/AnsiString.h"
#include "rtl/Thread.h"
#include "rtl/UnicodeString.h"

class CCapInfoList;
class CDbFolder;
class CStringsList;
class TDoingDlg;

// A work closure; its sender is the dialog that runs it.
typedef std::function<void(TDoingDlg* sender)> TDoingProc;

class TDoingTh : public TThread {
public:
    explicit TDoingTh(TDoingDlg* owner) : Owner(owner) {}
    ~TDoingTh() override { WaitFor(); }

    // Runs method on the GUI thread and returns when it has run.
    void Synch(const std::function<void()>& method) { Synchronize(method); }
    // Shows a message box on the GUI thread (QvMessageBox) and answers the button pressed.
    int MsgBox(const AnsiString& text, const AnsiString& caption, int flags);

    TDoingDlg* const Owner;
    TDoingProc Proc;  // set before the start

protected:
    void Execute() override;
};

class TDoingDlg : public CProgressDialog {
public:
    // No worker; FollowCursor and ShowDialog on, every count 0.
    TDoingDlg() : TDoingDlg(TProgressKind::Doing) {}
    // Asks a running worker to stop, waits for it and frees it.
    ~TDoingDlg() override;

    // A new worker of this dialog, not started (the suspended argument is kept for derived dialogs).
    virtual TDoingTh* NewThread(bool suspended);
    // Runs work in a worker (see the header comment); in batch mode synchronously.
    virtual void StartTh(const TDoingProc& work);
    // Stops waiting on an asynchronous worker: waits for a worker that has not ended, then frees it.
    virtual void WaitFor();
    // From a work closure: the message box through the worker, or directly without one.
    int MsgBox(const AnsiString& text, const AnsiString& caption, int flags);
    // Off: the dialog goes where the last progress dialog closed, or is centred on its owner when none
    // closed yet.
    void SetFollowCursor(bool on);
    // The running worker; null before the start and once it ended.
    TDoingTh* Thread() const { return running_; }
    // Presses the abort button.
    void AbortBtnClick();

    void FormShow() override;
    bool FormCloseQuery() override;
    void ButtonClick() override { AbortBtnClick(); }

    std::atomic<bool> Interrupted{false};  // set by a closure that stopped early on abort
    std::atomic<int> AbortCount{0};        // presses of the abort button; closures stop when above 0
    bool FollowCursor = true;              // place the abort button under the mouse
    std::atomic<bool> Done{false};         // the worker has ended
    bool ShowDialog = true;                // false: StartTh returns at once, the end comes through OnDone
    std::function<void(TDoingDlg* sender)> OnDone;  // on the GUI thread when the worker ended
    UnicodeString ErrorText;               // set by a failing closure
    int ErrorState = 0;                    // non-zero after a failure

protected:
    explicit TDoingDlg(TProgressKind kind) : CProgressDialog(kind) {}
    // The worker's end, on the GUI thread.
    void ThreadDone();
    // Asks a running worker to stop, waits for it and frees it (the destructors' first step).
    void StopWorker();

private:
    void JoinRetired();

    std::unique_ptr<TDoingTh> thread_;  // the current worker, running or ended
    TDoingTh* running_ = nullptr;       // thread_ while it has not ended; GUI thread only
};

// The search progress dialog: "検索中・・・" with a count box. It keeps SilentPrintErr set for its whole
// life. Parameter slots are filled by the caller for its closure.
class TSearchingDlg : public TDoingDlg {
public:
    TSearchingDlg();
    ~TSearchingDlg() override;

    // Shows a count: from a worker at most once per 500 ms (the first call always shows); without one
    // at every call.
    void ShowCount(int n);
    // Shows a text as the label and the caption.
    void ShowLabel(const AnsiString& text);

    bool SavedQuiet;              // SilentPrintErr as it was before the dialog existed
    std::atomic<int> Count{0};    // the last count reported
    AnsiString LabelText;         // the last label reported
    uint32_t LastTick = 0;        // when the count was last shown
    bool CountShown = false;      // a count was shown through the worker once
    CDbFolder* SrcFolder = nullptr;
    CCapInfoList* SrcCaps = nullptr;
    CStringsList* SrcRows = nullptr;
    CCapInfoList* DstCaps = nullptr;
    CStringsList* DstRows = nullptr;
    int ResultCode = 0;

private:
    void DoShowCount();
    void DoShowLabel();
};
