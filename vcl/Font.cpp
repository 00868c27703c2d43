// TFont properties and their QFont form.
#include "vcl/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include "vcl/QtText.h"

AnsiString DefaultJapaneseFontName() {
    static const char* const candidates[] = {"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "IPAGothic",
                                             "VL PGothic", "TakaoPGothic", "Noto Sans CJK SC"};
    // The font database needs the GUI application; before it exists the first choice stands in.
    if (!QGuiApplication::instance()) return AnsiString(candidates[0]);
    static const AnsiString name = [] {
        QStringList families = QFontDatabase::families();
        for (const char* c : candidates)
            if (families.contains(QString::fromLatin1(c), Qt::CaseInsensitive)) return AnsiString(c);
        return AnsiString(candidates[0]);
    }();
    return name;
}

AnsiString PrintJapaneseFontName() {
    static const char* const candidates[] = {"Droid Sans Fallback", "IPAPGothic", "IPAGothic", "VL PGothic"};
    if (!QGuiApplication::instance()) return AnsiString(candidates[0]);
    static const AnsiString name = [] {
        QStringList families = QFontDatabase::families();
        for (const char* c : candidates)
            if (families.contains(QString::fromLatin1(c), Qt::CaseInsensitive)) return AnsiString(c);
        return DefaultJapaneseFontName();
    }();
    return name;
}

TFont::TFont() : name_(DefaultJapaneseFontName()), height_(-MulDiv(9, ScreenPixelsPerInch, 72)) {}

void TFont::Changed() {
    if (OnChange) OnChange(this);
}

void TFont::SetName(const AnsiString& v) {
    if (v == name_) return;
    name_ = v;
    Changed();
}

int TFont::Size() const { return -MulDiv(height_, 72, ppi_); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ppi_, 72)); }

void TFont::SetHeight(int v) {
    if (v == height_) return;
    height_ = v;
    Changed();
}

void TFont::SetColor(TColor v) {
    if (v == color_) return;
    color_ = v;
    Changed();
}

void TFont::SetStyle(TFontStyles v) {
    if (v == style_) return;
    style_ = v;
    Changed();
}

void TFont::SetCharset(int v) {
    if (v == charset_) return;
    charset_ = v;
    Changed();
}

void TFont::SetPitch(TFontPitch v) {
    if (v == pitch_) return;
    pitch_ = v;
    Changed();
}

void TFont::SetOrientation(int v) {
    if (v == orientation_) return;
    orientation_ = v;
    Changed();
}

void TFont::Assign(const TFont& o) {
    name_ = o.name_;
    height_ = o.height_;
    color_ = o.color_;
    style_ = o.style_;
    charset_ = o.charset_;
    pitch_ = o.pitch_;
    orientation_ = o.orientation_;
    ppi_ = o.ppi_;
    Changed();
}

bool TFont::operator==(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && color_ == o.color_ && style_ == o.style_ &&
           charset_ == o.charset_ && pitch_ == o.pitch_ && orientation_ == o.orientation_;
}

QFont TFont::ToQFont(bool printed) const {
    QFont f;
    // An at sign names the vertical variant of a Japanese face; the drawing code writes vertically by the
    // orientation, so the face itself is the plain one.
    AnsiString face = name_;
    if (face.Length() > 0 && face[1] == '@') face = face.SubString(2, face.Length() - 1);
    QStringList families;
    const bool sharedGlyphs = printed && face.Pos(" CJK") > 0;
    if (!face.IsEmpty() && !sharedGlyphs) families << ToQString(face);
    if (printed) families << ToQString(PrintJapaneseFontName());
    families << ToQString(DefaultJapaneseFontName());
    f.setFamilies(families);
    // A positive height includes the internal leading; the em size is about four fifths of it.
    int px = height_ < 0 ? -height_ : (height_ * 4 + 2) / 5;
    f.setPixelSize(px > 0 ? px : 12);
    f.setBold(style_.Contains(fsBold));
    f.setItalic(style_.Contains(fsItalic));
    f.setUnderline(style_.Contains(fsUnderline));
    f.setStrikeOut(style_.Contains(fsStrikeOut));
    if (pitch_ == fpFixed) f.setFixedPitch(true);
    return f;
}
