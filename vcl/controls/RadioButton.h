// TRadioButton: one choice among the radio buttons of the same parent; OnClick runs when the user picks it.
#pragma once
#include <QRadioButton>

#include "vcl/Control.h"

class TRadioButton : public QRadioButton, public TControl {
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    AnsiString Caption() const;
    void SetCaption(const AnsiString& v);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool v) { setChecked(v); }
};
