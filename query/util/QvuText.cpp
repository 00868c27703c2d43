// Number and text helpers: thousands separators, text to number, line breaks and the one-line escape.
#include "query/util/QvuText.h"

#include <string>

#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

namespace {

// text with a comma before each group of three digits of its leading number (an optional '-' and the
// digits that follow it), counted from the last of those digits; the rest of the text follows unchanged.
AnsiString GroupThousands(const AnsiString& text) {
    const std::string& s = text.str();
    size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
    size_t end = start;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    std::string out = s.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        out += s[i];
        size_t left = end - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    out.append(s, end, std::string::npos);
    return AnsiString(std::move(out));
}

template <class Char>
std::basic_string<Char> StripCrlf(const Char* text) {
    std::basic_string<Char> out;
    for (const Char* p = text; *p; ++p)
        if (*p != '\r' && *p != '\n') out += *p;
    return out;
}

template <class Char>
int CountLine(const Char* text) {
    int lines = 1;
    for (const Char* p = text; *p; ++p)
        if (*p == '\n' && p[1]) ++lines;
    return lines;
}

}  // namespace

AnsiString QvuCommaIntStr(int value) { return GroupThousands(CFormat("%i", value)); }

AnsiString QvuCommaDoubleStr(double value) { return GroupThousands(FloatToStr(value)); }

bool QvuStr2Double(const UnicodeString& text, double& value) {
    double read = 0;
    if (!CStrToDouble(Utf16ToCp932(text).c_str(), read)) return false;
    value = read;
    return true;
}

AnsiString QvuStripCrlf(const char* text) { return AnsiString(StripCrlf(text)); }
UnicodeString QvuStripCrlf(const char16_t* text) { return StripCrlf(text); }

int QvuCountLine(const char* text) { return CountLine(text); }
int QvuCountLine(const char16_t* text) { return CountLine(text); }

UnicodeString QvuEscStr(const UnicodeString& text) {
    UnicodeString out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
            case u'\n': out += u"%n"; break;
            case u'\r': out += u"%r"; break;
            case u'%': out += u"%p"; break;
            case u',': out += u"%c"; break;
            case u'|': out += u"%b"; break;
            default: out += c;
        }
    }
    return out;
}

UnicodeString QvuUnescStr(const UnicodeString& text) {
    UnicodeString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (++i == text.size()) break;  // a '%' at the very end is dropped
        switch (text[i]) {
            case u'b': out += u'|'; break;
            case u'c': out += u','; break;
            case u'n': out += u'\n'; break;
            case u'p': out += u'%'; break;
            case u'r': out += u'\r'; break;
            default: out += text[i];
        }
    }
    return out;
}
