// The escapes of the HTML page writer's attributes, built on the one HTML escape.
#include "cards/html/HtmlEscape.h"

#include <string>

#include "rtl/HtmlEscape.h"

namespace HtmlPage {

AnsiString AttrEscape(const AnsiString& text) { return HtmlEscape(text, HtmlForm::Attribute); }

AnsiString CssName(const AnsiString& text) {
    // The characters are removed before AttrEscape runs, since the entities it makes end in ";"
    // and would be damaged by this filter.
    return AttrEscape(RewriteSingleBytes(text, [](std::string& out, unsigned char c, int) {
        if (c == ';' || c == '{' || c == '}' || c == '\\' || c == '\'' || c == '"') return;
        out += static_cast<char>(c);
    }));
}

AnsiString UrlName(const AnsiString& name) {
    AnsiString encoded = RewriteSingleBytes(name, [](std::string& out, unsigned char c, int) {
        // A space is 0x20, so its two hex digits give "%20". Encoding runs before AttrEscape, as
        // the "#" of a numeric entity would otherwise be encoded too.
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
