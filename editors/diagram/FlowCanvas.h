// TFlowCanvas: what the condition diagram's layout asks of a drawing surface: text extents in the current
// font, and lines, rounded boxes, frames and coloured text. The window draws on its paint box's canvas;
// tests and benchmarks give fixed metrics and record what is drawn.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "script/diagram/LgNode.h"

class TFlowCanvas {
public:
    virtual ~TFlowCanvas() = default;
    // The width and height of text in the diagram's font.
    virtual int TextWidth(const AnsiString& text) = 0;
    virtual int TextHeight(const AnsiString& text) = 0;
    // A black line from (x1, y1) to (x2, y2), the end point not drawn.
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // A black outline with corners rounded by a 10 x 10 ellipse, filled with fill.
    virtual void RoundRect(const TLgRect& box, TColor fill) = 0;
    // A dotted black outline, not filled.
    virtual void DottedFrame(const TLgRect& box) = 0;
    // text in colour with its top-left at (x, y), over a background of fill.
    virtual void Text(int x, int y, const AnsiString& text, TColor colour, TColor fill) = 0;
    // Whether anything drawn inside r can be seen (a surface that paints only a part of the figure skips the
    // rest); the layout is the same either way.
    virtual bool Visible(const TLgRect& r) { return true; }
};
