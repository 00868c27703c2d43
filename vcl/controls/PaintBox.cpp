// TPaintBox over a plain QWidget.
#include "vcl/controls/PaintBox.h"

#include <QPaintEvent>
#include <QPainter>

// Lends canvas_ a painter for the length of one paint event: paintEvent sets the font, painter and
// clip, runs OnPaint, and takes painter and clip back before the painter dies.
TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), TControl(this) {
    RouteInput(this, this, true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPaintBox::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    canvas_.Font().Assign(Font());
    canvas_.SetPainter(&painter);
    const QRect r = e->rect();
    // QRect's right and bottom are the last pixels inside: left 10 and width 20 give right 29, so
    // 30 is passed.
    canvas_.SetClipRect(TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    if (OnPaint) OnPaint(this);
    canvas_.SetPainter(nullptr);
    canvas_.SetClipRect(TRect{});
}

void TPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && rect().contains(X, Y)) Click();
    TControl::MouseUp(Button, Shift, X, Y);
}
