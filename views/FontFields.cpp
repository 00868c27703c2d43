// The font-string conversion of the column descriptors, over plain font values.
#include "views/FontFields.h"

#include "folders/columns/CapInfo.h"

namespace {
// Pitch crosses by a plain cast, so the 0, 1 and 2 of TFontFields must stay the numbering of
// TFontPitch.
rtl::TFont ToModelFont(const TFontFields& f) {
    rtl::TFont m;
    m.Charset = f.Charset;
    m.Color = f.Color;
    m.Name = f.Name;
    m.Pitch = static_cast<TFontPitch>(f.Pitch);
    m.Size = f.Size;
    m.Style = f.Style;
    return m;
}
}  // namespace

AnsiString FontFieldsToStr(const TFontFields& font, const TFontFields& ref) {
    rtl::TFont m = ToModelFont(font), r = ToModelFont(ref);
    return CCapInfo::GetStrFromFont(&m, &r);
}

// The text is applied to a model copy of font, and the fields are copied back after SetFontFromStr
// has succeeded, which is why a rejected text leaves font as it was.
bool FontFieldsFromStr(TFontFields& font, const AnsiString& text) {
    rtl::TFont m = ToModelFont(font);
    if (!CCapInfo::SetFontFromStr(&m, text)) return false;
    font.Charset = m.Charset;
    font.Color = m.Color;
    font.Name = m.Name;
    font.Pitch = static_cast<int>(m.Pitch);
    font.Size = m.Size;
    font.Style = m.Style;
    return true;
}
