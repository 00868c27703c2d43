// DrawFrameText: the drawing format of a text frame's text.
#include "cards/FrameText.h"

void DrawFrameText(TCanvas& canvas, const AnsiString& text, TRect r, TAlignment alignment, bool wordBreak,
                   bool singleLineBottom) {
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX;
    flags |= alignment == taCenter ? DT_CENTER : alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (wordBreak) flags |= DT_WORDBREAK;
    if (singleLineBottom) flags |= DT_SINGLELINE | DT_BOTTOM;
    canvas.Brush().Style = bsClear;
    DrawText(canvas, text, r, flags);
}
