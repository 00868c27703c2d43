// The condition diagram drawn on a window canvas.
#include "editors/diagram/CanvasFlowCanvas.h"

namespace {
TRect ToRect(const TLgRect& r) { return TRect{r.Left, r.Top, r.Right, r.Bottom}; }
}  // namespace

void TCanvasFlowCanvas::Line(int x1, int y1, int x2, int y2) {
    canvas_.Pen().Color = clBlack;
    canvas_.Pen().Style = psSolid;
    canvas_.Pen().Mode = pmCopy;
    canvas_.MoveTo(x1, y1);
    canvas_.LineTo(x2, y2);
}

void TCanvasFlowCanvas::RoundRect(const TLgRect& box, TColor fill) {
    canvas_.Pen().Color = clBlack;
    canvas_.Pen().Style = psSolid;
    canvas_.Pen().Mode = pmCopy;
    canvas_.Brush().Style = bsSolid;
    canvas_.Brush().Color = fill;
    canvas_.RoundRect(ToRect(box), 10, 10);
}

void TCanvasFlowCanvas::DottedFrame(const TLgRect& box) {
    canvas_.Pen().Color = clBlack;
    canvas_.Pen().Style = psDot;
    canvas_.Pen().Mode = pmCopy;
    canvas_.Brush().Style = bsClear;
    canvas_.Rectangle(ToRect(box));
    canvas_.Pen().Style = psSolid;
    canvas_.Brush().Style = bsSolid;
}

void TCanvasFlowCanvas::Text(int x, int y, const AnsiString& text, TColor colour, TColor fill) {
    canvas_.Brush().Style = bsSolid;
    canvas_.Brush().Color = fill;
    canvas_.Font().SetColor(colour);
    canvas_.TextOut(x, y, text);
}
