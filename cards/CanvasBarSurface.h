// TQvCanvasBarSurface: a window, picture or printer canvas as the surface of a bar-code painter - black
// bars, and the glyphs in the canvas font on a white ground.
#pragma once

#include "cards/core/BarSurface.h"
#include "vcl/Canvas.h"

class TQvCanvasBarSurface : public TQvBarSurface {
public:
    // The caller keeps ownership of canvas, which must outlive the surface.
    explicit TQvCanvasBarSurface(TCanvas* canvas) : canvas_(canvas) {}
    int DpiX() const override { return canvas_->PixelsPerInch(); }
    int DpiY() const override { return canvas_->PixelsPerInch(); }
    void FillBar(int left, int top, int right, int bottom) override;
    void WriteGlyph(int x, int y, char ch) override;
    int GlyphHeight() const override { return canvas_->TextHeight("0"); }

private:
    TCanvas* canvas_;
};
