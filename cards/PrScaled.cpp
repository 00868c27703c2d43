// A control's look scaled into a rectangle of any canvas.
#include "cards/PrScaled.h"

#include <QPainter>
#include <algorithm>

// Maps screen pixels onto a rectangle of the canvas for as long as the object lives. Both
// constructors end in Begin, which keeps copies of the font, pen and brush and sets up the
// painter; the destructor puts everything back.
TPrScaled::TPrScaled(TCanvas& canvas, const TRect& rect, int width, int height)
    : canvas_(canvas), width_(std::max(1, width)), height_(std::max(1, height)) {
    Begin(rect, static_cast<double>(rect.Width()) / width_, static_cast<double>(rect.Height()) / height_);
}

TPrScaled::TPrScaled(TCanvas& canvas, const TRect& rect, double sx, double sy)
    : canvas_(canvas),
      width_(sx > 0 ? std::max(1, static_cast<int>(rect.Width() / sx)) : 1),
      height_(sy > 0 ? std::max(1, static_cast<int>(rect.Height() / sy)) : 1) {
    Begin(rect, sx, sy);
}

void TPrScaled::Begin(const TRect& rect, double sx, double sy) {
    font_.Assign(canvas_.Font());
    pen_.Assign(canvas_.Pen());
    brush_.Assign(canvas_.Brush());
    QPainter* p = canvas_.Painter();
    // With active_ left false the destructor skips restore(), which would have no matching save().
    if (!p || rect.Width() <= 0 || rect.Height() <= 0 || sx <= 0 || sy <= 0) return;
    active_ = true;
    p->save();
    p->translate(rect.Left, rect.Top);
    p->scale(sx, sy);
    // Given in scaled coordinates: a rectangle 200 wide at sx 2 clips at 100.
    p->setClipRect(QRectF(0, 0, rect.Width() / sx, rect.Height() / sy), Qt::IntersectClip);
    canvas_.Font().SetPixelsPerInch(ScreenPixelsPerInch);
}

TPrScaled::~TPrScaled() {
    if (active_) canvas_.Painter()->restore();
    canvas_.Font().Assign(font_);
    canvas_.Pen().Assign(pen_);
    canvas_.Brush().Assign(brush_);
}
