// TCanvasFlowCanvas: the condition diagram's drawing surface over a window canvas (a paint box's while it
// paints, or one without painter that only measures).
#pragma once
#include "editors/diagram/FlowCanvas.h"
#include "vcl/Canvas.h"

class TCanvasFlowCanvas : public TFlowCanvas {
public:
    explicit TCanvasFlowCanvas(TCanvas& canvas) : canvas_(canvas) {}

    int TextWidth(const AnsiString& text) override { return canvas_.TextWidth(text); }
    int TextHeight(const AnsiString& text) override { return canvas_.TextHeight(text); }
    void Line(int x1, int y1, int x2, int y2) override;
    void RoundRect(const TLgRect& box, TColor fill) override;
    void DottedFrame(const TLgRect& box) override;
    void Text(int x, int y, const AnsiString& text, TColor colour, TColor fill) override;

private:
    TCanvas& canvas_;
};
