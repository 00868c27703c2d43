// Window fonts to and from the settings file's font strings, through the plain font values.
#include "views/FontText.h"

#include "views/FontFields.h"
#include "vcl/Font.h"

namespace {
TFontFields FieldsOf(const TFont& f) {
    TFontFields r;
    r.Charset = f.Charset();
    r.Color = f.Color();
    r.Name = f.Name();
    r.Pitch = static_cast<int>(f.Pitch());
    r.Size = f.Size();
    int style = 0;
    // Bit n of Style stands for the TFontStyle whose value is n, so bold with underline becomes 1
    // | 4 = 5. FontFromIniText reverses the same mapping; reordering the enum would change the
    // meaning of stored styles.
    for (int bit = 0; bit < 4; ++bit)
        if (f.Style().Contains(static_cast<TFontStyle>(bit))) style |= 1 << bit;
    r.Style = style;
    return r;
}
}  // namespace

const TFont& IniReferenceFont() {
    // Built at the first call and kept for the rest of the program, so the returned reference does
    // not go stale.
    static const TFont* reference = [] {
        auto* f = new TFont;
        f->SetSize(9);
        return f;
    }();
    return *reference;
}

AnsiString FontToIniText(const TFont& font) { return FontToText(font, IniReferenceFont()); }

AnsiString FontToText(const TFont& font, const TFont& ref) { return FontFieldsToStr(FieldsOf(font), FieldsOf(ref)); }

bool FontFromIniText(TFont& font, const AnsiString& text) {
    TFontFields fields = FieldsOf(font);
    if (!FontFieldsFromStr(fields, text)) return false;
    // The new settings are gathered in a separate font, so font changes in one Assign instead of
    // passing through half-changed states.
    TFont result;
    result.Assign(font);
    result.SetName(fields.Name);
    result.SetCharset(fields.Charset);
    result.SetColor(fields.Color);
    result.SetPitch(static_cast<TFontPitch>(fields.Pitch));
    result.SetSize(fields.Size);
    TFontStyles style;
    for (int bit = 0; bit < 4; ++bit)
        if (fields.Style & (1 << bit)) style << static_cast<TFontStyle>(bit);
    result.SetStyle(style);
    font.Assign(result);
    return true;
}
