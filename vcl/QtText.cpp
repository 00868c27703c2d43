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

char32_t FirstCharWithoutCp932(const QString& s) {
    for (int i = 0; i < s.size();) {
        const int n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QString one = s.mid(i, n);
        // The converter writes '?' for what CP932 lacks; a typed '?' stays itself.
        const AnsiString a = ToAnsi(one);
        if (one != QStringLiteral("?") && a.str().find_first_not_of('?') == std::string::npos)
            return n == 2 ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
        i += n;
    }
    return 0;
}

QColor ToQColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
