// TFont properties and their QFont form.
#include "vcl/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>

#include <initializer_list>

#include "vcl/QtText.h"

namespace {
// Whether the machine has the family, case aside: named as the font list names it (a family that two
// foundries make is listed only as "Family [Foundry]"), or without the foundry in brackets. The families are
// listed once. Requires: the GUI application.
bool Installed(const QString& family) {
    static const QSet<QString> installed = [] {
        QSet<QString> names;
        for (const QString& f : QFontDatabase::families()) names.insert(f.toCaseFolded());
        return names;
    }();
    const qsizetype bracket = family.indexOf(QLatin1Char('['));
    return installed.contains(family.trimmed().toCaseFolded()) ||
           installed.contains((bracket < 0 ? family : family.left(bracket)).trimmed().toCaseFolded());
}

// The first of the families that the machine has; empty when it has none.
AnsiString FirstInstalled(std::initializer_list<const char*> candidates) {
    for (const char* c : candidates)
        if (Installed(QString::fromLatin1(c))) return AnsiString(c);
    return AnsiString();
}
}  // namespace

AnsiString DefaultJapaneseFontName() {
    const char* const first = "Noto Sans CJK JP";
    // The font database needs the GUI application; before it exists the first choice stands in.
    if (!QGuiApplication::instance()) return AnsiString(first);
    static const AnsiString name = [first] {
        const AnsiString found = FirstInstalled(
            {first, "Noto Sans JP", "IPAPGothic", "IPAGothic", "VL PGothic", "TakaoPGothic", "Noto Sans CJK SC"});
        return found.IsEmpty() ? AnsiString(first) : found;
    }();
    return name;
}

AnsiString PrintJapaneseFontName() {
    if (!QGuiApplication::instance()) return AnsiString("Droid Sans Fallback");
    static const AnsiString name = [] {
        const AnsiString found = FirstInstalled({"Droid Sans Fallback", "IPAPGothic", "IPAGothic", "VL PGothic"});
        return found.IsEmpty() ? DefaultJapaneseFontName() : found;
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
    if (printed) {
        // The printed face may lack Latin letters and digits: they come from a Latin face, never from the
        // Noto CJK faces, whose shaped digits the PDF writer cannot name.
        families << ToQString(PrintJapaneseFontName()) << QStringLiteral("DejaVu Sans");
    } else {
        // A face the machine lacks is left out when the Japanese family behind it is installed: Qt would
        // draw with that family all the same, after first sorting every installed font against the missing
        // name for each script and style it is asked for.
        const QString japanese = ToQString(DefaultJapaneseFontName());
        if (!families.isEmpty() && QGuiApplication::instance() && !Installed(families.first()) && Installed(japanese))
            families.clear();
        families << japanese;
    }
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
