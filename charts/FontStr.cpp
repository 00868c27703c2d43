// StrFromFont and SetFontFromStr over the font text.
#include "charts/FontStr.h"

#include "recfile/values/FontText.h"

// Both directions pass through a TFontTextValues record: a font's fields are copied into it and
// written out by FontTextFrom, or ReadFontText fills it and the fields are applied to the font.
// Styles travel as a bit sum, so bold plus underline is 1 + 4 = 5.
AnsiString StrFromFont(const TFont& font) {
    TFontTextValues v;
    v.Charset = font.Charset();
    v.Color = font.Color();
    v.Name = font.Name();
    v.Pitch = font.Pitch();
    v.Size = font.Size();
    const TFontStyles st = font.Style();
    v.Style = (st.Contains(fsBold) ? 1 : 0) | (st.Contains(fsItalic) ? 2 : 0) | (st.Contains(fsUnderline) ? 4 : 0) |
              (st.Contains(fsStrikeOut) ? 8 : 0);
    return FontTextFrom(v);
}

bool SetFontFromStr(TFont& font, const AnsiString& text) {
    TFontTextValues v;
    v.Style = -1;  // unchanged unless the sixth field is there
    if (ReadFontText(text, v) == 0) return false;
    font.SetCharset(v.Charset);
    font.SetColor(v.Color);
    font.SetName(v.Name);
    // A pitch above 2 becomes 0 before the cast to the enum.
    font.SetPitch(static_cast<TFontPitch>(v.Pitch <= 2 ? v.Pitch : 0));
    font.SetSize(v.Size);
    if (v.Style >= 0) font.SetStyle(FontStylesFromBits(v.Style));
    return true;
}

TFontStyles FontStylesFromBits(int bits) {
    TFontStyles st;
    if (bits & 1) st << fsBold;
    if (bits & 2) st << fsItalic;
    if (bits & 4) st << fsUnderline;
    if (bits & 8) st << fsStrikeOut;
    return st;
}
