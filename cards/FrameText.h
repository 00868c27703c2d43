// The text of a card frame as the designers and the card printer draw it.
#pragma once
#include "vcl/Canvas.h"

// Draws text in r as a text frame shows it: aligned left, centred or right, broken at words or set on one
// line at the bottom, no prefix characters, over what is already there (the brush is left clear; the
// caller puts its own back).
void DrawFrameText(TCanvas& canvas, const AnsiString& text, TRect r, TAlignment alignment, bool wordBreak,
                   bool singleLineBottom);
// The text as a card frame shows it on screen: as DrawFrameText, except that a figure is never broken or
// cut (it would read as another number): too wide for r, it shows as "#" marks across r.
void DrawShownFrameText(TCanvas& canvas, const AnsiString& text, TRect r, TAlignment alignment, bool wordBreak);
