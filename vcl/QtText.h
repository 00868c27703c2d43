// The one place where the system's CP932 text meets Qt's UTF-16 strings, and its colours meet QColor.
#pragma once
#include <QColor>
#include <QString>

#include "rtl/AnsiString.h"
#include "rtl/Color.h"
#include "rtl/UnicodeString.h"

// CP932 text to a Qt string; bytes that are not CP932 become U+FFFD.
QString ToQString(const AnsiString& s);
QString ToQString(const UnicodeString& s);
// A Qt string to CP932; characters CP932 lacks become '?'.
AnsiString ToAnsi(const QString& s);
UnicodeString ToUnicode(const QString& s);
// The first character of s that CP932 cannot hold, as a code point; 0 when it holds them all.
char32_t FirstCharWithoutCp932(const QString& s);

// A colour value (system colours resolved) as a QColor, and back.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
