// The record listing worker TGetListTh behind the long-lived dialog TGetListDlg ("検索中・・・"): it fetches
// the rest of a folder's search into the result list, the record-id registry and the summary, with a live
// count every 250 ms, until the search ends, the row maximum is reached or the user stops it. In its
// second mode it deletes result rows by record id behind TDelListDlg (DelListUnit.h).
//
// The dialog owns the worker it is given and frees it exactly once (at the next SetThread or at its own
// end). While the dialog is shown only the worker touches the rows, the registry and the summary.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "folders/workers/ListPorts.h"
#include "folders/workers/ProgressView.h"
#include "rtl/AnsiString.h"
#include "rtl/Thread.h"
#include "rtl/UnicodeString.h"

class CCapInfoList;
class CRecIdQueue;
class CRuleFolder;
class CStringsList;
class TGetListDlg;
class TList;

class TGetListTh : public TThread {
public:
    // Count 0, MaxCount 10000; started by the dialog.
    TGetListTh() = default;
    ~TGetListTh() override { WaitFor(); }

    std::atomic<int> Count{0};  // rows taken; the caller sets the rows listed before
    int MaxCount = 10000;       // list mode stops at this count when above 0
    int LastCode = 0;           // last step of the fetch (TakeListedRow): 1 row taken, 0 none, negative end or error
    CListSource* Folder = nullptr;     // the node listed
    CStringsList* Rows = nullptr;      // the result list
    TGetListDlg* Dialog = nullptr;     // receives the error counts and the count displays
    CRecidRegistry* Recids = nullptr;  // the result view's registry (none: every row is new)
    CListRowSink* Summary = nullptr;   // the summary (none: rows go to the list alone)
    int RowLimit = 0;                  // from this many rows on the list is a ring

    // Delete mode (Mode 1): the records of the rows DelRows at the positions DelIndexes (ints) are deleted
    // from DelFolder's table in batches, the folder's delete-stage script running for each deleted row.
    // With DelIds the records of those ids are deleted instead, and no script runs (the ids come without
    // their rows: the caller takes that road only for a folder without a delete-stage script).
    static constexpr int ModeList = 0;
    static constexpr int ModeDelete = 1;
    // Record ids sent to the table at once: a batch of rows, whose scripts run after their batch, and a
    // batch of bare ids.
    static constexpr int GlthDelCountMax = 32;
    static constexpr int GlthDelIdCountMax = 4096;
    int Mode = ModeList;
    CRuleFolder* DelFolder = nullptr;  // not owned, nor the four below
    CCapInfoList* DelCaps = nullptr;
    TList* DelIndexes = nullptr;
    CStringsList* DelRows = nullptr;
    const CRecIdQueue* DelIds = nullptr;  // each id once
    bool Success = false;  // delete mode: no batch failed and nothing was thrown

    // Delete mode, GUI thread: the count into the dialog's count box.
    void ShowCount();
    // Shows the last error PrintErr kept (when there is one) in a box titled "エラー" through DoMsgBox.
    void ShowError();
    // GUI thread: MsgResult = the message box of MsgText, MsgCaption and MsgFlags (an empty text is none).
    void DoMsgBox();
    UnicodeString MsgText, MsgCaption;
    int MsgFlags = 0;
    int MsgResult = 0;

protected:
    // Saves SilentPrintErr, sets it, runs the delete run (Mode 1) or the list run and restores it.
    void Execute() override;

private:
    void ListRun();
    void DeleteRun();
    // Displays are throttled: one is due more than 250 ms after the last one ended (Displayed).
    bool DisplayDue() const;
    void Displayed();
    uint32_t deadline_ = 0;  // worker thread only
    // Counts an exception in the dialog and asks the run to stop.
    void CatchError(const AnsiString& text);
};

class TGetListDlg : public CProgressDialog {
public:
    // No worker; FollowCursor on, FinalCount -1.
    TGetListDlg() : TGetListDlg(TProgressKind::GetList) {}
    // Asks a running worker to stop and waits for it.
    ~TGetListDlg() override;

    // The decimal text of n with a "," before every group of three digits: 1234567 gives 1,234,567.
    static UnicodeString CommaNumStr(int n);
    // The worker to run at the next show (the dialog owns it); also makes this dialog the worker's.
    void SetThread(TGetListTh* worker);
    // The worker set and not yet ended.
    TGetListTh* Thread() const { return current_; }
    // The button: stops a running worker, or closes the dialog once it ended.
    void OKBtnClick();
    // List mode, GUI thread: the worker's count and, when shown, the extra figures.
    void ShowCount();

    void FormShow() override;
    bool FormCloseQuery() override;
    void ButtonClick() override { OKBtnClick(); }
    void FormPaint() override;

    bool Aborted = false;     // the user pressed the button or closed the window
    bool KeepPlace = false;   // the next show leaves the dialog where it is
    bool Success = false;     // the worker's Success at its end (delete mode)
    int FinalCount = -1;      // the worker's Count at its end
    int LastCode = 0;         // the worker's LastCode at its end
    bool FollowCursor = true; // place the button under the mouse
    bool ShowExtra = false;   // show the extra figures (a debugging setting)
    // List mode: after each count display, with the worker's count; the worker waits meanwhile, so the
    // rows, the registry and the summary hold still.
    std::function<void(int count)> OnShowCount;
    int ErrorCount = 0;       // exceptions the worker caught
    AnsiString ErrorText;     // the last one's message
    uint32_t StartTick = 0;   // when the dialog was shown

protected:
    explicit TGetListDlg(TProgressKind kind) : CProgressDialog(kind) {}
    // The worker's end, on the GUI thread.
    void ThreadDone();

private:
    std::unique_ptr<TGetListTh> thread_;  // the worker given last, running or ended
    TGetListTh* current_ = nullptr;       // thread_ until it ended
    bool pressed_ = false;                // the button was pressed since the show
};
