// DrawFrameText: the drawing format of a text frame's text; DrawShownFrameText: as the card shows it.
#include "cards/FrameText.h"

#include <algorithm>
#include <string>

#include "views/StringGridEx.h"

void DrawFrameText(TCanvas& canvas, const AnsiString& text, TRect r, TAlignment alignment, bool wordBreak,
                   bool singleLineBottom) {
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX;
    flags |= alignment == taCenter ? DT_CENTER : alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    if (wordBreak) flags |= DT_WORDBREAK;
    if (singleLineBottom) flags |= DT_SINGLELINE | DT_BOTTOM;
    canvas.Brush().Style = bsClear;
    DrawText(canvas, text, r, flags);
}

void DrawShownFrameText(TCanvas& canvas, const AnsiString& text, TRect r, TAlignment alignment, bool wordBreak) {
    // A figure stays on one line and whole: cut or broken, it would read as another number. Too wide for
    // the frame, it shows as "#" marks across it.
    if (!IsFigure(text)) {
        DrawFrameText(canvas, text, r, alignment, wordBreak, false);
    } else if (r.Width() > 0 && canvas.TextWidth(text) > r.Width()) {
        const int mark = std::max(1, canvas.TextWidth("#"));
        const std::string marks(static_cast<size_t>(std::max(1, r.Width() / mark)), '#');
        DrawFrameText(canvas, AnsiString(marks.c_str()), r, alignment, false, false);
    } else {
        DrawFrameText(canvas, text, r, alignment, false, false);
    }
}
