// TEdit over QLineEdit.
#include "vcl/controls/Edit.h"

#include "vcl/QtText.h"

// Converts texts between the program's strings and Qt's, and hands each textChanged to OnChange,
// so SetText and SetWideText run it too when the text really changes.
TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {
    RouteInput(this, this, false);
    QObject::connect(this, &QLineEdit::textChanged, [this](const QString&) {
        if (OnChange) OnChange(this);
    });
}

AnsiString TEdit::Text() const { return ToAnsi(text()); }
void TEdit::SetText(const AnsiString& v) { setText(ToQString(v)); }
UnicodeString TEdit::WideText() const { return ToUnicode(text()); }
void TEdit::SetWideText(const UnicodeString& v) { setText(ToQString(v)); }
