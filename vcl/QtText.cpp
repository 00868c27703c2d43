// CP932 <-> UTF-16 at the Qt edge, through the code-page helpers, and colour conversion.
#include "vcl/QtText.h"

#include "rtl/CodePage.h"

QString ToQString(const AnsiString& s) { return ToQString(Cp932ToUtf16(s)); }

QString ToQString(const UnicodeString& s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

AnsiString ToAnsi(const QString& s) { return Utf16ToCp932(ToUnicode(s)); }

UnicodeString ToUnicode(const QString& s) {
    return UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

QColor ToQColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
