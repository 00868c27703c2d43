// Number and text helpers shared by the windows, views, summaries and imports: numbers with thousands
// separators, text to number, line-break stripping and counting, and the one-line escape in which the
// summary writes texts into its '|'-joined dumps. None keeps state.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"

// The decimal text of value with a comma before each group of three digits counted from the right:
// 1234567 gives "1,234,567", -1234 gives "-1,234".
AnsiString QvuCommaIntStr(int value);
// The general-format text of value (FloatToStr: up to 15 significant digits, '.' as decimal point) with
// commas in its integer digits as QvuCommaIntStr places them: 1234567.5 gives "1,234,567.5". An exponent
// form or a text without digits keeps its digits after the first one ungrouped ("1E20").
AnsiString QvuCommaDoubleStr(double value);
// Reads text as a number (the class library's text-to-double: blanks around it allowed); true with value
// set, or false with value untouched when the text is no number.
bool QvuStr2Double(const UnicodeString& text, double& value);

// A copy of the NUL-terminated text without its CR and LF bytes.
AnsiString QvuStripCrlf(const char* text);
UnicodeString QvuStripCrlf(const char16_t* text);
// 1 plus the number of LF that another character follows before the NUL: "" and "a" give 1, "a\nb" 2,
// "a\n" 1.
int QvuCountLine(const char* text);
int QvuCountLine(const char16_t* text);

// The one-line escape: LF, CR, '%', ',' and '|' become "%n", "%r", "%p", "%c" and "%b"; every other
// character stays. The result holds no line break, comma or vertical bar.
UnicodeString QvuEscStr(const UnicodeString& text);
// The inverse of QvuEscStr. '%' followed by another character than those five gives that character; a
// '%' at the very end is dropped.
UnicodeString QvuUnescStr(const UnicodeString& text);
