// TRadioButton over QRadioButton.
#include "vcl/controls/RadioButton.h"

#include "vcl/QtText.h"

// Runs Click() on Qt's clicked signal, which a user's click raises and setChecked does not, so
// SetChecked stays silent.
TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent), TControl(this) {
    RouteInput(this, this, false);
    QObject::connect(this, &QRadioButton::clicked, [this](bool) { Click(); });
}

AnsiString TRadioButton::Caption() const { return ToAnsi(text()); }
void TRadioButton::SetCaption(const AnsiString& v) { setText(ToQString(v)); }
