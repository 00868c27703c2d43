// The process-wide reporters every layer calls: PrintErr for an error the user should see, PrintLog for a
// time-stamped debug trace. The windows behind them belong to the GUI, which installs hooks later; until
// then an error goes to the last-error text, the operation-log hook (when installed) and standard error,
// and a trace goes nowhere.
#pragma once
#include <atomic>

#include "rtl/AnsiString.h"

// While true, PrintErr raises no message box (nor writes to standard error): batch commands and worker
// threads set it.
extern std::atomic<bool> SilentPrintErr;

// Keeps SilentPrintErr set while it lives and gives back the value it found, also when an exception passes.
class QuietErrorsScope {
public:
    QuietErrorsScope() : saved_(SilentPrintErr.exchange(true)) {}
    ~QuietErrorsScope() { SilentPrintErr = saved_; }
    QuietErrorsScope(const QuietErrorsScope&) = delete;
    QuietErrorsScope& operator=(const QuietErrorsScope&) = delete;

private:
    bool saved_;
};

// Errors quiet on the calling thread only. A worker sets it for its run instead of the process-wide
// switch, so that two workers running at once keep their own state and never give each other's back.
extern thread_local bool ThreadQuietErrors;
// Whether PrintErr on the calling thread is quiet: the process-wide switch or the thread's own.
bool ErrorsQuiet();

// Keeps the calling thread's errors quiet while it lives and gives back the value it found.
class ThreadQuietScope {
public:
    ThreadQuietScope() : saved_(ThreadQuietErrors) { ThreadQuietErrors = true; }
    ~ThreadQuietScope() { ThreadQuietErrors = saved_; }
    ThreadQuietScope(const ThreadQuietScope&) = delete;
    ThreadQuietScope& operator=(const ThreadQuietScope&) = delete;

private:
    bool saved_;
};

// Shows an error text to the user (the GUI's message box titled "エラー").
typedef void (*PrintErrBoxHook)(const AnsiString& text);
// Writes one row to the operation log with a category word ("エラー" for PrintErr) and the text.
typedef void (*OperationLogHook)(const char* category, const AnsiString& text);
// Appends one line to the debug log window; false when the window does not exist or is hidden.
typedef bool (*LogWindowHook)(const AnsiString& line);
// Shows a modal message box (the GUI's QvMessageBox) and answers the id of the button pressed.
typedef int (*MessageBoxHook)(const AnsiString& text, const AnsiString& caption, int buttons);

// Buttons of a message box, and the ids of the buttons pressed.
constexpr int MB_OK = 0;
constexpr int MB_YESNO = 4;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Installs a hook (null removes it). The caller keeps the function valid while it is installed.
void SetPrintErrBoxHook(PrintErrBoxHook hook);
void SetOperationLogHook(OperationLogHook hook);
void SetLogWindowHook(LogWindowHook hook);
void SetMessageBoxHook(MessageBoxHook hook);

// Formats like printf (C locale), keeps the text as the last error, writes it to the operation log and,
// unless SilentPrintErr is set, shows it (message-box hook, else standard error). Returns the text's
// length in bytes.
int PrintErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like printf and appends "<date time>" and the text to the debug log window; the text's length,
// or -1 when no log window shows it (the text is then lost).
int PrintLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows text in a message box titled caption with the buttons asked for and answers the button pressed.
// Without a message-box hook (batch and headless runs) the caption and text go to standard error unless
// SilentPrintErr is set, and the answer is 0: no button was pressed.
int QvMessageBox(const AnsiString& text, const AnsiString& caption, int buttons);
// The text of the last PrintErr (a copy: PrintErr may run on several threads).
AnsiString PrintErrStr();
// Empties the last error text (a run that reports what it met clears it first).
void ClearPrintErrStr();
