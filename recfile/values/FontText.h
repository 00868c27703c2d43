// The font text: a font kept in one field of a settings line, as the six values "charset|colour|face|
// pitch|size|style" escaped as a whole with CardEscapeStr (the face escaped once more before). Without
// fonts of the window layer, so that stored layouts and chart styles are read below the windows.
#pragma once
#include "rtl/AnsiString.h"

struct TFontTextValues {
    int Charset = 1;
    int Color = 0;       // the platform colour value (system colours negative)
    AnsiString Name;
    int Pitch = 0;       // 0 default, 1 variable, 2 fixed
    int Size = 0;        // points
    int Style = 0;       // 1 bold, 2 italic, 4 underline, 8 strike-out
};

// The stored text of a font; never empty.
AnsiString FontTextFrom(const TFontTextValues& font);
// Reads a font text into font and answers the number of fields found (5 or 6); 0 when the text holds
// fewer than five separators, font then unchanged. A field that is missing at the end leaves its value;
// a field that is not a number gives the value's default (charset 1, the others 0).
int ReadFontText(const AnsiString& text, TFontTextValues& font);
