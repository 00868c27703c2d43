// TCheckBox over QCheckBox.
#include "vcl/controls/CheckBox.h"

#include "vcl/QtText.h"

// Turns Qt's clicked signal into Click; setChecked does not emit that signal, so SetChecked from
// code reports no click.
TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent), TControl(this) {
    RouteInput(this, this, false);
    QObject::connect(this, &QCheckBox::clicked, [this](bool) { Click(); });
}

AnsiString TCheckBox::Caption() const { return ToAnsi(text()); }
void TCheckBox::SetCaption(const AnsiString& v) { setText(ToQString(v)); }
