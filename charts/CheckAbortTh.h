// TCheckAbortTh: the worker that shapes charts. It runs Proc, which polls CheckAbort; its message boxes
// are shown on the GUI thread while it waits for the answer. A question asked once the worker was told to
// stop is answered No without a box, so closing the host never waits for the user.
#pragma once
#include <functional>

#include "charts/ChartShaper.h"
#include "rtl/AnsiString.h"
#include "rtl/Thread.h"

class TCheckAbortDlg;

class TCheckAbortTh : public TThread {
public:
    TCheckAbortTh() = default;
    ~TCheckAbortTh() override;

    std::function<void(TCheckAbortTh*)> Proc;
    TCheckAbortDlg* Dialog = nullptr;  // not owned

    // Whether the worker was told to stop.
    bool CheckAbort() const { return Terminated(); }
    // A box with one OK button, shown on the GUI thread.
    void MessageBoxW(const AnsiString& text, const AnsiString& caption);
    // A Yes/No question shown on the GUI thread; true for Yes.
    bool AskYesNo(const AnsiString& text, const AnsiString& caption);
    // Shaping's hooks on this worker: its stop flag, its boxes and the millisecond clock.
    TShapeHooks ShapeHooks();

protected:
    void Execute() override;
};
