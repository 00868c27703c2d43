// The settings file's font values: a window font written as a font string relative to the reference
// font (the default font at 9 points, written as the empty text), and read back from one.
#pragma once
#include "rtl/AnsiString.h"

class TFont;

// The reference font of the settings file: the default face at 9 points.
const TFont& IniReferenceFont();
// The font string of font; empty when it equals the reference font.
AnsiString FontToIniText(const TFont& font);
// The font string of font; empty when it equals ref.
AnsiString FontToText(const TFont& font, const TFont& ref);
// Applies a font string to font; false, font unchanged, for an empty text or one that cannot be converted.
bool FontFromIniText(TFont& font, const AnsiString& text);
