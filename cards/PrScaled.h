// TPrScaled: draws a control's screen look into a rectangle of a page or a preview. While it lives, the
// canvas's painter is moved to the rectangle's top-left corner and scaled so that width x height screen
// pixels fill the rectangle; text, lines and pictures then keep their proportions on any device. Fonts are
// taken at the screen's resolution meanwhile. The painter, pen, brush and font come back afterwards.
#pragma once
#include "vcl/Canvas.h"

class TPrScaled {
public:
    // width, height: the control's size in screen pixels (below 1 counts as 1).
    TPrScaled(TCanvas& canvas, const TRect& rect, int width, int height);
    // Scaled by sx and sy output pixels per screen pixel; the area is the rectangle's size over them.
    TPrScaled(TCanvas& canvas, const TRect& rect, double sx, double sy);
    ~TPrScaled();
    TPrScaled(const TPrScaled&) = delete;
    TPrScaled& operator=(const TPrScaled&) = delete;

    // Whether there is anything to draw on (a painter and a rectangle with room).
    bool Active() const { return active_; }
    // The control's area in the scaled coordinates.
    TRect Area() const { return TRect{0, 0, width_, height_}; }

private:
    void Begin(const TRect& rect, double sx, double sy);

    TCanvas& canvas_;
    int width_, height_;
    bool active_ = false;
    TFont font_;
    TPen pen_;
    TBrush brush_;
};
