// The one-line escape and its reverse.
#include "recfile/values/EscapeStr.h"

#include <string>

// Each byte is examined once and the output is never scanned again, so an added '%' is not escaped
// itself: the text "%n" becomes "%pn", which UnescapeStr turns back into "%n".
AnsiString EscapeStr(const AnsiString& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (char c : in) {
        switch (c) {
        case '\n': out += "%n"; break;
        case '\r': out += "%r"; break;
        case '%': out += "%p"; break;
        default: out += c;
        }
    }
    return AnsiString(std::move(out));
}

AnsiString UnescapeStr(const AnsiString& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Stepping onto the byte after '%' also uses it up, so in "%pn" the 'n' stays plain text.
        if (++i == in.size()) break;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'p': out += '%'; break;
        default: break;
        }
    }
    return AnsiString(std::move(out));
}
