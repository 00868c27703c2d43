// TCheckAbortTh: running the shaping closure and its boxes on the GUI thread.
#include "charts/CheckAbortTh.h"

#include <chrono>

#include "rtl/ErrorReport.h"

// Runs a closure on a worker thread and hands its message boxes to the GUI thread, with the stop
// flag able to suppress both box and answer.
TCheckAbortTh::~TCheckAbortTh() {
    Terminate();
    WaitFor();
}

void TCheckAbortTh::Execute() {
    ThreadQuietErrors = true;
    if (Proc) Proc(this);
}

void TCheckAbortTh::MessageBoxW(const AnsiString& text, const AnsiString& caption) {
    Synchronize([&] {
        if (!Terminated()) QvMessageBox(text, caption, MB_OK);
    });
}

bool TCheckAbortTh::AskYesNo(const AnsiString& text, const AnsiString& caption) {
    bool yes = false;
    Synchronize([&] {
        if (!Terminated()) yes = QvMessageBox(text, caption, MB_YESNO) == IDYES;
    });
    // The flag is tested again because a stop may arrive while the box is open; a Yes given then
    // counts as No.
    return yes && !Terminated();
}

TShapeHooks TCheckAbortTh::ShapeHooks() {
    TShapeHooks h;
    h.Stopped = [this] { return CheckAbort(); };
    h.Ask = [this](const AnsiString& text, const AnsiString& caption, bool yesNo) {
        if (yesNo) return AskYesNo(text, caption);
        MessageBoxW(text, caption);
        return false;
    };
    h.Now = [] {
        using namespace std::chrono;
        // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; use it for
        // unsigned differences, not as a time.
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    return h;
}
