// TCustomMemo over QPlainTextEdit.
#include "vcl/controls/Memo.h"

#include "rtl/CodePage.h"
#include "vcl/QtText.h"

// Keeps the text in the edit with LF alone and converts at the border: the setters pass through
// LfLineBreaks, and WideText puts the CR back. The AnsiString pair goes through the wide pair, so
// both follow the same line break rules.
TCustomMemo::TCustomMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this) {
    RouteInput(this, viewport(), false);
    QObject::connect(this, &QPlainTextEdit::textChanged, [this]() {
        if (OnChange) OnChange(this);
    });
}

UnicodeString TCustomMemo::WideText() const {
    UnicodeString out;
    // "a", LF, "b" is 3 characters in the edit and comes out as 4.
    for (char16_t c : ToUnicode(toPlainText())) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

AnsiString TCustomMemo::Text() const { return Utf16ToCp932(WideText()); }

UnicodeString TCustomMemo::LfLineBreaks(const UnicodeString& text) {
    UnicodeString lf;
    lf.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            lf += u'\n';
            // Skips the LF of a CR LF pair, which would otherwise give two breaks.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            lf += text[i];
        }
    }
    return lf;
}

void TCustomMemo::SetWideText(const UnicodeString& v) { setPlainText(ToQString(LfLineBreaks(v))); }

void TCustomMemo::SetText(const AnsiString& v) { SetWideText(Cp932ToUtf16(v)); }

void TCustomMemo::SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
