// TQvCanvasBarSurface: bars and glyphs on a TCanvas.
#include "cards/CanvasBarSurface.h"

// Sets the brush anew on each call, because WriteGlyph leaves it white on the same canvas and a
// bar after a glyph would come out white.
void TQvCanvasBarSurface::FillBar(int left, int top, int right, int bottom) {
    canvas_->Brush().Style = bsSolid;
    canvas_->Brush().Color = clBlack;
    canvas_->FillRect(TRect{left, top, right, bottom});
}

void TQvCanvasBarSurface::WriteGlyph(int x, int y, char ch) {
    canvas_->Brush().Style = bsSolid;
    canvas_->Brush().Color = clWhite;
    canvas_->Font().SetColor(clBlack);
    canvas_->TextOut(x, y, AnsiString(ch));
}
