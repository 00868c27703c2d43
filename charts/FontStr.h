// StrFromFont and SetFontFromStr: a window font to and from its font text (recfile/values/FontText), for
// the chart style and the card layouts.
#pragma once
#include "vcl/Font.h"

AnsiString StrFromFont(const TFont& font);
// True when text held a font and font was set from it; false, font unchanged, otherwise.
bool SetFontFromStr(TFont& font, const AnsiString& text);
// The font styles of a font text's style bits (1 bold, 2 italic, 4 underline, 8 strike-out).
TFontStyles FontStylesFromBits(int bits);
