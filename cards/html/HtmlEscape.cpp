// The escapes of the HTML page writer.
#include "cards/html/HtmlEscape.h"

#include <string>

#include "rtl/CodePage.h"
#include "summary/SummaryMod.h"

namespace HtmlPage {

// The summary's escape without the script-string part, so the element text and the data block agree on
// markup, line breaks and blanks.
AnsiString html_escape(const AnsiString& text) { return CSummaryMod::html_escape(text, false); }

namespace {
// Walks text by characters; each single byte goes through put, double-byte characters are copied whole.
template <typename Put>
AnsiString Rewrite(const AnsiString& text, Put put) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    std::string out;
    while (p < end) {
        const int len = MbcsCharLen(p, end);
        if (len == 2) out.append(p, 2);
        else if (!IsLeadByte(static_cast<unsigned char>(*p))) put(out, static_cast<unsigned char>(*p));
        p += len;
    }
    return AnsiString(out);
}

void PutAttr(std::string& out, unsigned char c) {
    switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&#39;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
    }
}
}  // namespace

AnsiString AttrEscape(const AnsiString& text) { return Rewrite(text, PutAttr); }

AnsiString CssName(const AnsiString& text) {
    return Rewrite(text, [](std::string& out, unsigned char c) {
        if (c == ';' || c == '{' || c == '}' || c == '\\' || c == '\'' || c == '"') return;
        PutAttr(out, c);
    });
}

AnsiString UrlName(const AnsiString& name) {
    AnsiString encoded = Rewrite(name, [](std::string& out, unsigned char c) {
        if (c == '%' || c == '#' || c == '?' || c == ':' || c <= 0x20 || c == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    });
    return AttrEscape(encoded);
}

}  // namespace HtmlPage
