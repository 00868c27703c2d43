// TUpDown: a number box with up and down arrows between a least and a greatest value (the class
// library's edit with its up-down control, as one control).
#pragma once
#include <QSpinBox>

#include "vcl/Control.h"

class TUpDown : public QSpinBox, public TControl {
public:
    explicit TUpDown(QWidget* parent = nullptr);
    int Position() const { return value(); }
    void SetPosition(int v) { setValue(v); }
    void SetRange(int least, int greatest) { setRange(least, greatest); }
    TNotifyEvent OnChange;
};
