// PrintErr and PrintLog over the hooks the GUI and the operation log install.
#include "rtl/ErrorReport.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "rtl/CFormat.h"
#include "rtl/DateTime.h"

// Routes error texts, traces and message boxes to hooks that can be installed or replaced at run
// time, with standard error as the fallback for errors and boxes. PrintErr stores its text as the
// last error, passes it to the operation log, and then shows it unless the process-wide or the
// thread's own switch is on. One mutex guards the hooks and the last text, and hooks are called
// after it is released.
std::atomic<bool> SilentPrintErr{false};
thread_local bool ThreadQuietErrors = false;

bool ErrorsQuiet() { return SilentPrintErr || ThreadQuietErrors; }

namespace {
std::mutex g_mutex;  // guards the hooks and the last error text
AnsiString g_lastError;
// True while g_lastError holds a text; written under g_mutex. A clear of an empty text (every imported row
// clears it before its change) then takes no lock.
std::atomic<bool> g_errorHeld{false};
PrintErrBoxHook g_box = nullptr;
OperationLogHook g_oplog = nullptr;
LogWindowHook g_logWindow = nullptr;
MessageBoxHook g_messageBox = nullptr;
const char kErrorCategory[] = "エラー";
}  // namespace

void SetPrintErrBoxHook(PrintErrBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_box = hook;
}
void SetOperationLogHook(OperationLogHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_oplog = hook;
}
void SetLogWindowHook(LogWindowHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_logWindow = hook;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messageBox = hook;
}

int QvMessageBox(const AnsiString& text, const AnsiString& caption, int buttons) {
    MessageBoxHook box;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock and called outside it, so a hook may itself call PrintErr or
        // install a hook without deadlock. A thread holding a copy can still call a hook that was
        // just replaced.
        box = g_messageBox;
    }
    if (box) return box(text, caption, buttons);
    if (!ErrorsQuiet()) {
        AnsiString line = caption + ": " + text + "\n";
        std::fwrite(line.c_str(), 1, static_cast<size_t>(line.Length()), stderr);
    }
    return 0;
}

AnsiString PrintErrStr() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The copy is made before the lock is released.
    return g_lastError;
}

int PrintErr(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    AnsiString text = CVFormat(format, ap);
    va_end(ap);
    PrintErrBoxHook box;
    OperationLogHook oplog;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_lastError = text;
        g_errorHeld.store(!text.IsEmpty(), std::memory_order_release);
        box = g_box;
        oplog = g_oplog;
    }
    // Quiet mode does not reach this far: a silenced error is still logged and kept as the last
    // text.
    if (oplog) oplog(kErrorCategory, text);
    if (!ErrorsQuiet()) {
        if (box) {
            box(text);
        } else {
            std::fwrite(text.c_str(), 1, static_cast<size_t>(text.Length()), stderr);
            std::fputc('\n', stderr);
        }
    }
    return text.Length();
}

int PrintLog(const char* format, ...) {
    LogWindowHook window;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        window = g_logWindow;
    }
    // Checked before formatting, so a trace without a window costs only the lock.
    if (!window) return -1;
    va_list ap;
    va_start(ap, format);
    AnsiString text = CVFormat(format, ap);
    va_end(ap);
    AnsiString line = "<" + DateTimeToStr(Now()) + ">" + text;
    return window(line) ? text.Length() : -1;
}

void ClearPrintErrStr() {
    // A text that another thread stores just after this look stays, as if it had come after the
    // clear.
    if (!g_errorHeld.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lastError = AnsiString();
    g_errorHeld.store(false, std::memory_order_release);
}
