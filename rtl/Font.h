// TFont: a font as the model layers keep, compare and store it: character set, colour, face name, pitch,
// size in points and style bits. It holds no toolkit object; the window layer turns it into the toolkit's
// font where it draws.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"

// The pitch and the character sets are shared with the window layer's font (vcl/Font.h includes this).
enum TFontPitch { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

// The character set that means "the system's default".
constexpr int DEFAULT_CHARSET = 1;
// Shift_JIS.
constexpr int SHIFTJIS_CHARSET = 128;

// The model's font and its style bits live in a namespace of their own: the window layer has a class of
// the same name and a style enumeration with the same names, and one file (or one unity batch) may see
// both; the two fonts must not share linker symbols (constructors, destructors) either.
namespace rtl {
// Style bits (the class library's font style set).
constexpr int fsBold = 0x1;
constexpr int fsItalic = 0x2;
constexpr int fsUnderline = 0x4;
constexpr int fsStrikeOut = 0x8;
constexpr int fsAll = fsBold | fsItalic | fsUnderline | fsStrikeOut;

struct TFont {
    int Charset = DEFAULT_CHARSET;  // 0..255
    TColor Color = clWindowText;
    AnsiString Name;  // face name; empty: the window layer's default face
    TFontPitch Pitch = fpDefault;
    int Size = 9;   // points
    int Style = 0;  // fsBold | fsItalic | fsUnderline | fsStrikeOut

    friend bool operator==(const TFont& a, const TFont& b) {
        return a.Charset == b.Charset && a.Color == b.Color && a.Name == b.Name && a.Pitch == b.Pitch &&
               a.Size == b.Size && a.Style == b.Style;
    }
    friend bool operator!=(const TFont& a, const TFont& b) { return !(a == b); }
};
}  // namespace rtl
