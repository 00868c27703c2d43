// TReadingDlg ("読み込み中・・・"): the small modal dialog behind which one TReadingTh runs. It owns the
// worker from its creation, starts it when shown, shows the running count, lets the user abort (中止),
// takes the counts and timings when the worker ends and closes itself. The window comes from the progress
// window factory (kind Reading); batch runs have none: RunWithoutShowing starts the worker and waits.
//
// Use: construct; fill Worker() (parameters, or the mode fields of a summary save or table copy); for
// those set the caption "保存中・・・"; ShowModal (or RunWithoutShowing); read SuccessCount, ErrorCount
// and Timings.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "folders/workers/ProgressView.h"
#include "io/ReadingTh.h"
#include "rtl/AnsiString.h"

class TReadingDlg : public CProgressDialog {
public:
    // The worker, created suspended, with Edit1 (the count) as its progress control and counts 0.
    TReadingDlg();
    // Asks a running worker to stop and waits for it.
    ~TReadingDlg() override;

    // The worker (owned; it stays, ended, until the dialog goes).
    TReadingTh* Worker() const { return worker_.get(); }
    // Hands the unstarted worker over (an import that only reads, 集計): it no longer reports to this
    // dialog. Null once started or handed over.
    std::unique_ptr<TReadingTh> ReleaseWorker();
    // The worker has ended and the counts are copied.
    bool Done() const { return done_; }
    // The caption of the window.
    void SetCaption(const AnsiString& caption);
    // Batch mode: starts the worker and waits for it; the counts are copied as after a shown run.
    void RunWithoutShowing();

    void FormShow() override;
    bool FormCloseQuery() override;
    void ButtonClick() override { OKBtnClick(); }
    void FormPaint() override;
    // 中止: asks the worker to stop at its next row; without one, closes.
    void OKBtnClick();

    int SuccessCount = 0;
    int ErrorCount = 0;
    bool UserStopped = false;  // the user stopped the running worker (中止, or closing the window)
    std::vector<uint64_t> Timings;  // 0 the whole run (ms); mode 2: 1 reading, 2 storing

private:
    // The worker's end (GUI thread).
    void ThreadDone();
    void StartWorker();

    std::unique_ptr<TReadingTh> worker_;
    bool started_ = false;
    bool done_ = false;
};
