// TUpDown over QSpinBox.
#include "vcl/controls/UpDown.h"

TUpDown::TUpDown(QWidget* parent) : QSpinBox(parent), TControl(this) {
    RouteInput(this, this, false);
    connect(this, qOverload<int>(&QSpinBox::valueChanged), [this](int) {
        if (OnChange) OnChange(this);
    });
}
