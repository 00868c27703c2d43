// TFolExpandDlg and TFolExpandTh: a folder expansion on a worker behind the dialog "実行中…". Abort sets
// AbortExpand, which the enumeration loops of the folder definitions and the record layer poll.
//
// Expand runs the whole protocol for a caller: start, up to 400 ms of message handling, then the dialog
// until the worker ended. SilentPrintErr stays set from StartTh until the dialog closes or ends.
#pragma once
#include <functional>
#include <memory>

#include "folders/workers/ProgressView.h"
#include "rtl/Thread.h"

class CDbFolder;

// The expansion of one run-time node.
typedef std::function<void(CDbFolder* node)> TFolExpandProc;

class TFolExpandTh : public TThread {
public:
    ~TFolExpandTh() override { WaitFor(); }
    TFolExpandProc Proc;
    CDbFolder* Node = nullptr;

protected:
    void Execute() override {
        if (Proc) Proc(Node);
    }
};

class TFolExpandDlg : public CProgressDialog {
public:
    TFolExpandDlg() : CProgressDialog(TProgressKind::FolExpand) {}
    // Aborts a running expansion and waits for it; restores SilentPrintErr when the dialog never closed.
    ~TFolExpandDlg() override;

    // Starts the expansion of node on a worker: AbortExpand 0, no notice, errors quiet.
    void StartTh(const TFolExpandProc& work, CDbFolder* node);
    // Runs an expansion as callers do: StartTh, up to 40 passes of message handling 10 ms apart, then the
    // dialog until the worker ended. The caller shows ExpandNotice afterwards when it is set.
    static void Expand(const TFolExpandProc& work, CDbFolder* node);
    // The running worker; null before the start and once it ended.
    TFolExpandTh* Thread() const { return running_; }
    void AbortBtnClick();

    void FormShow() override;
    bool FormCloseQuery() override;
    void ButtonClick() override { AbortBtnClick(); }
    void FormPaint() override;

    bool SavedQuiet = false;

private:
    void ThreadDone();

    std::unique_ptr<TFolExpandTh> thread_;
    TFolExpandTh* running_ = nullptr;
    bool quietSet_ = false;  // SilentPrintErr is set for this dialog and not yet restored
};
