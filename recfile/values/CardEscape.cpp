// The escaped field text and its reverse, stepping over double-byte characters.
#include "recfile/values/CardEscape.h"

#include <string>

#include "rtl/CodePage.h"

AnsiString CardEscapeStr(const AnsiString& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (IsLeadByte(static_cast<unsigned char>(c))) {
            // A lead byte at the end, or before a NUL, is dropped: at the end of the field it would take the
            // separator after it for its second byte, and a field written by the C formatter ends at the
            // NUL, which would leave the lead byte at its end.
            if (i + 1 < in.size() && in[i + 1] != '\0') {
                out += c;
                out += in[++i];
            }
            continue;
        }
        switch (c) {
        case '\n': out += "%n"; break;
        case '\r': out += "%r"; break;
        case '%': out += "%p"; break;
        case ',': out += "%c"; break;
        case '|': out += "%b"; break;
        default: out += c;
        }
    }
    return AnsiString(std::move(out));
}

AnsiString CardUnescapeStr(const AnsiString& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    bool escape = false;  // the byte before was an unconsumed '%'
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (IsLeadByte(static_cast<unsigned char>(c))) {
            if (i + 1 == in.size()) break;
            // A character after '%' goes with it; any other is copied whole.
            if (!escape) out.append(in, i, 2);
            escape = false;
            ++i;
            continue;
        }
        if (escape) {
            escape = false;
            switch (c) {
            case 'b': out += '|'; break;
            case 'c': out += ','; break;
            case 'n': out += '\n'; break;
            case 'p': out += '%'; break;
            case 'r': out += '\r'; break;
            default: break;
            }
        } else if (c == '%') {
            escape = true;
        } else {
            out += c;
        }
    }
    return AnsiString(std::move(out));
}
