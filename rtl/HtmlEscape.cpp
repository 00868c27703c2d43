// The one escape of text written into HTML pages and their script strings.
#include "rtl/HtmlEscape.h"

// Escapes each single byte in up to two steps: markup characters become references in every form
// and return at once, then the rest is handled by form.
AnsiString HtmlEscape(const AnsiString& text, HtmlForm form) {
    const char* const p = text.c_str();
    return RewriteSingleBytes(text, [form, p](std::string& out, unsigned char c, int i) {
        switch (c) {
            case '&': out += "&amp;"; return;
            case '<': out += "&lt;"; return;
            case '>': out += "&gt;"; return;
            case '"': out += "&quot;"; return;
            case '\'': out += "&#39;"; return;
            default: break;
        }
        // c is unsigned, so single-byte katakana (0xA1 and up) pass this test.
        if (form == HtmlForm::Attribute) {
            if (c >= 0x20 && c != 0x7F) out += static_cast<char>(c);
            return;
        }
        switch (c) {
            case '\n': out += "<br>"; break;
            case '\r': break;
            // Looks at the source byte, not the output: three blanks become " &nbsp;&nbsp;".
            case ' ': out += (i > 0 && p[i - 1] == ' ') ? "&nbsp;" : " "; break;
            case '\\': out += form == HtmlForm::ScriptString ? "\\\\" : "\\"; break;
            case 0x1b: out += form == HtmlForm::ScriptString ? "\\x1b" : "\x1b"; break;
            default: out += static_cast<char>(c);
        }
    });
}
