// TShape over a plain widget that paints its rectangle.
#include "vcl/controls/Shape.h"

#include <QPainter>

#include "vcl/QtText.h"

TShape::TShape(QWidget* parent) : QWidget(parent), TControl(this) { RouteInput(this, this, false); }

void TShape::SetBrushColor(TColor c) {
    brush_ = c;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(brush_));
}
