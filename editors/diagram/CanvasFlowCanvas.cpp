// The condition diagram drawn on a window canvas.
#include "editors/diagram/CanvasFlowCanvas.h"


namespace {
// Carries the diagram's measuring and drawing calls over to a window canvas. Each drawing method
// first sets the pen, brush or font properties it relies on, so the calls may come in any order.
// Measured widths go into a map the caller may lend.
TRect ToRect(const TLgRect& r) { return TRect{r.Left, r.Top, r.Right, r.Bottom}; }
}  // namespace

int TCanvasFlowCanvas::TextWidth(const AnsiString& text) {
    if (!widths_) return canvas_.TextWidth(text);
    auto found = widths_->find(text.str());
    if (found != widths_->end()) return found->second;
    // The map is emptied whole: with 20001 entries, the next unknown text leaves just itself.
    if (widths_->size() > 20000) widths_->clear();  // a bound for long sessions of changing values
    const int w = canvas_.TextWidth(text);
    widths_->emplace(text.str(), w);
    return w;
}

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
    // A clear brush keeps what is already drawn inside the frame.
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

bool TCanvasFlowCanvas::Visible(const TLgRect& r) {
    if (!canvas_.Painter()) return false;
    const TRect clip = canvas_.ClipRect();
    // An empty clip counts as no limit, so everything is drawn.
    if (clip.Width() <= 0 || clip.Height() <= 0) return true;
    // With a clip from 100 to 200, a box ending at 100 still counts as seen, one starting at 200
    // does not.
    return r.Left < clip.Right && clip.Left <= r.Right && r.Top < clip.Bottom && clip.Top <= r.Bottom;
}
