// TCustomMemo over QPlainTextEdit.
#include "vcl/controls/Memo.h"

#include "rtl/CodePage.h"
#include "vcl/QtText.h"

TCustomMemo::TCustomMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this) {
    RouteInput(this, viewport(), false);
    QObject::connect(this, &QPlainTextEdit::textChanged, [this]() {
        if (OnChange) OnChange(this);
    });
}

UnicodeString TCustomMemo::WideText() const {
    UnicodeString out;
    for (char16_t c : ToUnicode(toPlainText())) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

AnsiString TCustomMemo::Text() const { return Utf16ToCp932(WideText()); }

void TCustomMemo::SetWideText(const UnicodeString& v) {
    UnicodeString lf;
    lf.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == u'\r') {
            lf += u'\n';
            if (i + 1 < v.size() && v[i + 1] == u'\n') ++i;
        } else {
            lf += v[i];
        }
    }
    setPlainText(ToQString(lf));
}

void TCustomMemo::SetText(const AnsiString& v) { SetWideText(Cp932ToUtf16(v)); }

void TCustomMemo::SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
