// TCanvasFlowCanvas: the condition diagram's drawing surface over a window canvas (a paint box's while it
// paints, or one without painter that only measures).
#pragma once
#include <string>
#include <unordered_map>

#include "editors/diagram/FlowCanvas.h"
#include "vcl/Canvas.h"

class TCanvasFlowCanvas : public TFlowCanvas {
public:
    // widths: text widths in the canvas font kept from earlier passes (null: none kept); the caller clears
    // it when the font changes.
    using TWidths = std::unordered_map<std::string, int>;
    explicit TCanvasFlowCanvas(TCanvas& canvas, TWidths* widths = nullptr) : canvas_(canvas), widths_(widths) {}

    int TextWidth(const AnsiString& text) override;
    int TextHeight(const AnsiString& text) override { return canvas_.TextHeight(text); }
    void Line(int x1, int y1, int x2, int y2) override;
    void RoundRect(const TLgRect& box, TColor fill) override;
    void DottedFrame(const TLgRect& box) override;
    void Text(int x, int y, const AnsiString& text, TColor colour, TColor fill) override;
    // Outside the painter's clip (and always without a painter) nothing is seen.
    bool Visible(const TLgRect& r) override;

private:
    TCanvas& canvas_;
    TWidths* widths_;
};
