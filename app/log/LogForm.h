// TFormLog: the debug log window "ログ", one plain-text box that PrintLog appends time-stamped lines to.
// The window exists from start-up, hidden; its close button hides it, and PrintLog writes only while it
// is shown, so a trace costs nothing unless the user opened the log.
#pragma once
#include <atomic>

#include "vcl/Form.h"

class TRichEdit;

class TFormLog : public TForm {
public:
    explicit TFormLog(QWidget* owner = nullptr);
    ~TFormLog() override;

    TRichEdit* RichEdit1;

    // Appends one line and moves the caret to the end, so the last line shows. Any thread: a line from
    // another thread is handed to the GUI thread. False when the window is not shown (the line is lost).
    bool AppendLine(const AnsiString& line);
    // Shown on the screen now (readable from any thread).
    bool Showing() const { return showing_; }

private:
    std::atomic<bool> showing_{false};
};

// The process-wide log window; null once it has been destroyed (it is then made again on demand).
extern TFormLog* FormLog;
