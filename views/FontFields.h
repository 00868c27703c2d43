// TFontFields: the stored properties of a font as plain values, so that the window's fonts and the font
// strings of the column descriptors (two font types that never meet in one source file) can be converted.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/Color.h"

struct TFontFields {
    int Charset = 1;
    TColor Color = clWindowText;
    AnsiString Name;
    int Pitch = 0;  // 0 default, 1 variable, 2 fixed
    int Size = 9;   // points
    int Style = 0;  // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
};

// The font string of font, empty when it equals ref (the descriptors' comma text).
AnsiString FontFieldsToStr(const TFontFields& font, const TFontFields& ref);
// Applies a font string to font; false, font unchanged, when the text cannot be converted.
bool FontFieldsFromStr(TFontFields& font, const AnsiString& text);
