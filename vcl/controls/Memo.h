// TCustomMemo and TMemo: a multi-line plain edit whose text, as the class library's memo gives it, has CR LF
// between lines (a line break counts two characters in its positions). OnChange runs after every change.
#pragma once
#include <QPlainTextEdit>

#include "rtl/UnicodeString.h"
#include "vcl/Control.h"

class TCustomMemo : public QPlainTextEdit, public TControl {
public:
    explicit TCustomMemo(QWidget* parent = nullptr);
    // The lines joined by CR LF.
    AnsiString Text() const;
    UnicodeString WideText() const;
    // CR LF, a lone CR and LF all break lines.
    void SetText(const AnsiString& v);
    void SetWideText(const UnicodeString& v);
    void SetWordWrap(bool v);
    void SetReadOnly(bool v) { setReadOnly(v); }
    // text with every CR LF and lone CR as LF, the one line break the edit holds.
    static UnicodeString LfLineBreaks(const UnicodeString& text);
    TNotifyEvent OnChange;
};

class TMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;
};
