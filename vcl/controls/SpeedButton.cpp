// TSpeedButton over QToolButton, the group kept by Qt's auto-exclusive check.
#include "vcl/controls/SpeedButton.h"

#include "vcl/QtText.h"

// Maps the control's caption, group and down state onto a tool button's text and check state.
TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent), TControl(this) {
    RouteInput(this, this, false);
    setAutoRaise(true);
    resize(75, 22);
    // Qt sends clicked for a user's press but not for setChecked, so SetDown doesn't run Click.
    QObject::connect(this, &QToolButton::clicked, [this](bool) { Click(); });
}

AnsiString TSpeedButton::Caption() const { return ToAnsi(text()); }
void TSpeedButton::SetCaption(const AnsiString& v) { setText(ToQString(v)); }

void TSpeedButton::SetGroupIndex(int v) {
    groupIndex_ = v;
    // Group 0 makes it a plain push button.
    setCheckable(v != 0);
    setAutoExclusive(v != 0);
}

void TSpeedButton::SetBold(bool v) {
    QFont f = font();
    f.setBold(v);
    setFont(f);
}
