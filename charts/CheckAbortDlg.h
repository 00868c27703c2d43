// TCheckAbortDlg: the small progress window "処理中・・・" with its button "中止" that starts and owns a
// shaping worker. While the worker runs, error reports are quiet (the previous state comes back when
// the window closes or is freed); closing it or pressing 中止 tells the worker to stop.
// RunShaping is the rebuild's way to use it: 40 passes of 10 ms of message pumping, then the window.
#pragma once
#include <functional>
#include <memory>

#include "charts/CheckAbortTh.h"
#include "vcl/Form.h"

class TLabel;
class TButton;
class QTimer;

class TCheckAbortDlg : public TForm {
public:
    explicit TCheckAbortDlg(QWidget* owner = nullptr);
    ~TCheckAbortDlg() override;

    // Starts the worker with proc (once).
    void StartTh(std::function<void(TCheckAbortTh*)> proc);
    // Tells a running worker to stop and waits for its end.
    void AbortTh();
    bool IsThRunning() const { return Running; }
    TCheckAbortTh* Worker() const { return th_.get(); }

    TLabel* Label1;
    TButton* AbortBtn;

    // Runs proc in a worker: pumps messages up to 40 times 10 ms, then shows the window modally until the
    // worker ends; pump false: waits for the worker (serving its boxes). current, when given, points at
    // the running window meanwhile, so that a new request can abort it.
    static void RunShaping(QWidget* owner, std::function<void(TCheckAbortTh*)> proc, bool pump = true,
                           TCheckAbortDlg** current = nullptr);

private:
    void ThreadDone();
    void AbortBtnClick();
    void RestoreQuiet();

    std::unique_ptr<TCheckAbortTh> th_;
    QTimer* serve_;  // serves the worker's synchronised calls (its boxes, its end) while the window is up
    bool Running = false;  // written on the GUI thread only
    bool SavedQuiet = false;
    bool quietSet_ = false;
};
