// TFont: a font as the system stores and assigns it (name, point size or pixel height, colour, style,
// character set, orientation), turned into a QFont where text is drawn or measured. Names the machine does
// not have fall back to a Japanese family, so Japanese text never shows as empty boxes.
#pragma once
#include <QFont>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "rtl/Font.h"
#include "vcl/Classes.h"
#include "vcl/Set.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
// TFontPitch, DEFAULT_CHARSET and SHIFTJIS_CHARSET: rtl/Font.h.

// Logical pixels per inch of the screen, as the class library's Screen->PixelsPerInch.
constexpr int ScreenPixelsPerInch = 96;

class TFont : public TObject {
public:
    TFont();

    AnsiString Name() const { return name_; }
    void SetName(const AnsiString& v);
    // Point size; setting it sets the height to -(size * PixelsPerInch / 72).
    int Size() const;
    void SetSize(int points);
    // Pixel height: negative is the character height without internal leading, as the platform has it.
    int Height() const { return height_; }
    void SetHeight(int v);
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles v);
    int Charset() const { return charset_; }
    void SetCharset(int v);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch v);
    // Direction of the text in tenths of a degree counter-clockwise; 2700 writes downwards (vertical
    // writing of Japanese headings).
    int Orientation() const { return orientation_; }
    void SetOrientation(int v);
    // Pixels per inch of the device the font is for (the screen unless a printer canvas sets another).
    int PixelsPerInch() const { return ppi_; }
    void SetPixelsPerInch(int v) { ppi_ = v; }

    // Copies every property (not the change handler) and reports a change.
    void Assign(const TFont& other);
    bool operator==(const TFont& o) const;
    bool operator!=(const TFont& o) const { return !(*this == o); }

    // Called after every change of a property.
    TNotifyEvent OnChange;

    // The QFont that draws this font at its pixel height, with a Japanese family behind the named one.
    // printed: for a PDF page or a printer, where the text must read back as the characters drawn: the
    // CJK families of the Noto kind give a Kangxi radical and its ideograph one glyph, and the PDF writer
    // names a glyph by the lowest character that maps to it, so such faces give way to PrintJapaneseFontName.
    QFont ToQFont(bool printed = false) const;

private:
    void Changed();

    AnsiString name_;
    int height_;
    TColor color_ = clWindowText;
    TFontStyles style_;
    int charset_ = SHIFTJIS_CHARSET;
    TFontPitch pitch_ = fpDefault;
    int orientation_ = 0;
    int ppi_ = ScreenPixelsPerInch;
};

// The family the window layer uses for Japanese text when a font names none the machine has: the first of
// the Noto CJK JP, IPA and other Japanese families that is installed.
AnsiString DefaultJapaneseFontName();
// The Japanese family of printed pages: one whose every glyph belongs to one character (the default family
// when the machine has none of the candidates).
AnsiString PrintJapaneseFontName();
