// TButton over QPushButton.
#include "vcl/controls/Button.h"

#include "vcl/Form.h"
#include "vcl/QtText.h"

// Turns Qt's clicked signal into Click, which runs the handler and then passes the modal result to
// the enclosing form.
TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(this) {
    RouteInput(this, this, false);
    resize(75, 25);
    QObject::connect(this, &QPushButton::clicked, [this](bool) { Click(); });
}

AnsiString TButton::Caption() const { return ToAnsi(text()); }
void TButton::SetCaption(const AnsiString& v) { setText(ToQString(v)); }

void TButton::SetDefault(bool v) { setDefault(v); }

void TButton::Click() {
    TControl::Click();
    // Read after the handler has run, so a handler can still set or withdraw the result.
    if (ModalResult == mrNone) return;
    if (auto* form = dynamic_cast<TForm*>(window())) form->SetModalResult(ModalResult);
}
