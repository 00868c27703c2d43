// TRichEdit: a multi-line text box in plain-text mode, as the log and statistics windows use it: lines
// appended at the end, the caret moved to the end so that the last line shows, read-only if asked.
#pragma once
#include <QPlainTextEdit>

#include "vcl/Control.h"

class TRichEdit : public QPlainTextEdit, public TControl {
public:
    explicit TRichEdit(QWidget* parent = nullptr);

    // Appends one line (CP932) after the last.
    void AddLine(const AnsiString& line);
    // Appends text at the end without starting a new line.
    void AppendText(const AnsiString& text);
    AnsiString Text() const;
    int LineCount() const;
    AnsiString Line(int i) const;
    void Clear() { clear(); }
    // Puts the caret after the last character and scrolls it into view.
    void MoveCaretToEnd();
    // Keeps the selection shown when the box loses the focus.
    void SetHideSelection(bool v);
    void SetReadOnly(bool v) { setReadOnly(v); }
    void SetWordWrap(bool v);
};
