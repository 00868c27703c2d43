// The escapes of the HTML page writer.
#include "cards/html/HtmlEscape.h"

#include <string>

#include "rtl/CodePage.h"

namespace HtmlPage {

AnsiString html_escape(const AnsiString& text) {
    const char* p = text.c_str();
    const int n = text.Length();
    std::string out;
    out.reserve(static_cast<size_t>(n) + 16);
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsLeadByte(c)) {
            if (i + 1 < n) {
                out += p[i];
                out += p[i + 1];
            }
            ++i;
            continue;
        }
        switch (c) {
            case '\n': out += "<br>"; break;
            case '\r': break;
            case ' ': out += (i > 0 && p[i - 1] == ' ') ? "&nbsp;" : " "; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += static_cast<char>(c);
        }
    }
    return AnsiString(out);
}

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
