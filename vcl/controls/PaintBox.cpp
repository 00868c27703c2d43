// TPaintBox over a plain QWidget.
#include "vcl/controls/PaintBox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), TControl(this) {
    RouteInput(this, this, true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    canvas_.Font().Assign(Font());
    canvas_.SetPainter(&painter);
    if (OnPaint) OnPaint(this);
    canvas_.SetPainter(nullptr);
}

void TPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && rect().contains(X, Y)) Click();
    TControl::MouseUp(Button, Shift, X, Y);
}
