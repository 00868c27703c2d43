// CRecSelect: the cell style escapes. An escape is ESC, "!", a code ("C1" font colour, "C2" background
// colour, "C3" font style), the value in upper-case hexadecimal and "!"; colours are in the platform's
// order 0x00BBGGRR, styles a set of bits (1 bold, 2 italic, 4 underline, 8 strike-out). The grids read it.
#include <cstdint>
#include <cstring>

#include "query/select/RecSelect.h"

namespace {
struct NamedColor {
    const char* name;
    uint32_t value;
};
const NamedColor kColors[] = {
    {"clAqua", 0xFFFF00},   {"clBlack", 0x000000}, {"clBlue", 0xFF0000},   {"clDkGray", 0x808080},
    {"clFuchsia", 0xFF00FF}, {"clGray", 0x808080},  {"clGreen", 0x008000},  {"clLime", 0x00FF00},
    {"clLtGray", 0xC0C0C0}, {"clMaroon", 0x000080}, {"clNavy", 0x800000},  {"clOlive", 0x008080},
    {"clPurple", 0x800080}, {"clRed", 0x0000FF},   {"clSilver", 0xC0C0C0}, {"clTeal", 0x808000},
    {"clWhite", 0xFFFFFF},  {"clYellow", 0x00FFFF},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads text as "%x" does: blanks, an optional "0x", hexadecimal digits (the low 32 bits kept); false
// without a digit.
bool ScanHex(const char* p, uint32_t& value) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) p += 2;
    if (HexDigit(*p) < 0) return false;
    value = 0;
    for (; HexDigit(*p) >= 0; ++p) value = (value << 4) | static_cast<uint32_t>(HexDigit(*p));
    return true;
}

AnsiString Escape(const char* code, const char* format, uint32_t value) {
    AnsiString text;
    text.sprintf("\x1b!%s", code);
    text.cat_sprintf(format, value);
    return text + "!";
}
}  // namespace

AnsiString CRecSelect::QvFuncColorCom(TStringList* args, const char* code) {
    if (!args || args->Count() < 1) return AnsiString();
    const AnsiString& text = (*args)[0];
    if (text.Length() >= 2 && text[1] == 'c' && text[2] == 'l') {
        for (const NamedColor& c : kColors)
            if (text == c.name) return Escape(code, "%06X", c.value);
    }
    uint32_t rgb;
    if (!ScanHex(text.c_str(), rgb)) return AnsiString();
    const uint32_t color = (rgb & 0xFF00FF00u) | ((rgb & 0xFFu) << 16) | ((rgb >> 16) & 0xFFu);
    if (color == 0xFFFFFFFFu) return AnsiString();
    return Escape(code, "%06X", color);
}

AnsiString CRecSelect::QvFuncFontColor(TStringList* args) { return QvFuncColorCom(args, "C1"); }

AnsiString CRecSelect::QvFuncBgColor(TStringList* args) { return QvFuncColorCom(args, "C2"); }

AnsiString CRecSelect::QvFuncFontStyle(TStringList* args) {
    if (!args || args->Count() < 1) return AnsiString();
    const int style = (*args)[0].ToIntDef(0);
    return style > 0 ? Escape("C3", "%02X", static_cast<uint32_t>(style)) : AnsiString();
}

AnsiString CRecSelect::FontStyle(int style) {
    TStringList args;
    args.Add(AnsiString(style));
    return QvFuncFontStyle(&args);
}
