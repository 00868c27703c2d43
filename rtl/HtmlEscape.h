// Text written into HTML pages: element text, attribute values and the string literals of a page's script.
// Shift_JIS in and out, with one stepping rule for every form: a double-byte character passes whole only
// when its two bytes form a character (Cp932CharLen); a lead byte that forms none is dropped and the byte
// after it is escaped on its own, so no lead byte can hide a quote, '<' or '\' from the escape in a
// browser that reads the page as Shift_JIS.
#pragma once
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"

enum class HtmlForm {
    // Element text: LF becomes "<br>", CR is dropped, a blank after a blank becomes "&nbsp;", "&", "<",
    // ">" and both quotes become references (so the text is safe inside a quoted attribute too); other
    // bytes are copied.
    Text,
    // Element text inside a quoted script string that the page puts into its cells as markup: as Text,
    // and "\" becomes "\\" and ESC "\x1b". Quotes are references and "<" is "&lt;", so the text neither
    // ends its string nor closes the script element.
    ScriptString,
    // A value inside a quoted attribute: "&", "<", ">" and both quotes as references; control bytes dropped
    // (a line break would end a CSS value early).
    Attribute,
};

// text escaped for where it is written.
AnsiString HtmlEscape(const AnsiString& text, HtmlForm form);

// Copies text character by character: a double-byte character whole, each single byte c at byte index i
// through put(out, c, i); a lead byte that forms no character is dropped. The walk under HtmlEscape, for
// escapes of narrower contexts (a CSS name, a URL) built on it.
template <typename Put>
AnsiString RewriteSingleBytes(const AnsiString& text, Put put) {
    const char* const begin = text.c_str();
    const char* const end = begin + text.Length();
    std::string out;
    out.reserve(static_cast<size_t>(text.Length()) + 16);
    for (const char* p = begin; p < end;) {
        const int len = Cp932CharLen(p, end);
        if (len == 2) out.append(p, 2);
        else if (len == 1) put(out, static_cast<unsigned char>(*p), static_cast<int>(p - begin));
        p += len == 0 ? 1 : len;
    }
    return AnsiString(out);
}
