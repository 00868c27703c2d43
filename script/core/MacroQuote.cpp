// TQvStrMacro: the quoting helpers, the one way a value enters condition or script text. A quoted value is
// matched as the bytes it is: its quotes are doubled and its "$(" is written "$$(", which the expander gives
// back as the literal "$(" instead of running it.
#include <cstring>

#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {

// The bytes of the character at p (before end) inside a literal written with quote: a lead byte pairs with
// the next byte unless that is the quote (no CP932 trail byte is), as the condition lexer reads it.
int LiteralCharLen(const char* p, const char* end, char quote) {
    return IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end && p[1] != quote && p[1] != '\0' ? 2 : 1;
}

// The length of text up to its first NUL: a stored text ends there, and condition text cannot hold one.
int TextLength(const AnsiString& text) { return static_cast<int>(strnlen(text.c_str(), text.Length())); }

}  // namespace

namespace {

// Appends to r text up to its first NUL with quote doubled (when not 0) and, when escapeMacros, every "$("
// written "$$(".
void EscapeInto(std::string& r, const AnsiString& text, char quote, bool escapeMacros) {
    const char* p = text.c_str();
    const char* end = p + TextLength(text);
    r.reserve(r.size() + static_cast<size_t>(end - p) + 8);
    // The bytes go over in runs: a run ends before a quote or a "$(" that is a character of its own, where
    // the escape byte is written before the character starts the next run.
    const char* run = p;
    while (p < end) {
        const int len = LiteralCharLen(p, end, quote);
        if (len == 1) {
            const bool doubled = quote && *p == quote;
            const bool macro = escapeMacros && *p == '$' && p + 1 < end && p[1] == '(';
            if (doubled || macro) {
                r.append(run, static_cast<size_t>(p - run));
                run = p;
                if (doubled) r += quote;
                if (macro) r += '$';
            }
        }
        p += len;
    }
    r.append(run, static_cast<size_t>(end - run));
}

AnsiString Escape(const AnsiString& text, char quote, bool escapeMacros) {
    std::string r;
    EscapeInto(r, text, quote, escapeMacros);
    return AnsiString(std::move(r));
}

// text with a doubled quote (when not 0) made single and, when unescapeMacros, every "$$(" made "$(".
AnsiString Unescape(const AnsiString& text, char quote, bool unescapeMacros) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    std::string r;
    r.reserve(static_cast<size_t>(text.Length()));
    while (p < end) {
        const int len = LiteralCharLen(p, end, quote);
        if (len == 1 && quote && *p == quote && p + 1 < end && p[1] == quote) ++p;
        else if (len == 1 && unescapeMacros && *p == '$' && p + 2 < end && p[1] == '$' && p[2] == '(') ++p;
        r.append(p, static_cast<size_t>(len));
        p += len;
    }
    return AnsiString(std::move(r));
}

}  // namespace

AnsiString TQvStrMacro::CondEscape(const AnsiString& text, char quote) { return Escape(text, quote, true); }

AnsiString TQvStrMacro::CondUnescape(const AnsiString& text) { return Unescape(text, '\'', true); }

AnsiString TQvStrMacro::CondStr(const AnsiString& text) {
    std::string r(1, '\'');
    EscapeInto(r, text, '\'', true);
    r += '\'';
    return AnsiString(std::move(r));
}

bool TQvStrMacro::CondStrValue(const char* literal, int length, AnsiString& value) {
    if (length < 3 || literal[0] != '\'' || literal[length - 1] != '\'') return false;
    const char* p = literal + 1;
    const char* end = literal + length - 1;
    std::string& r = value.str();
    r.clear();
    // Characters as Escape steps over them: Escape doubles every quote it meets and changes nothing else
    // in a text without "$", so the body is exactly its output when each quote comes doubled. The bytes go
    // over in runs, each ending with the first quote of a pair.
    const char* run = p;
    while (p < end) {
        if (*p == '$' || *p == '\0') return false;
        const int len = LiteralCharLen(p, end, '\'');
        if (len == 2 && p[1] == '$') return false;
        if (len == 1 && *p == '\'') {
            if (p + 1 >= end || p[1] != '\'') return false;
            r.append(run, static_cast<size_t>(p + 1 - run));
            p += 2;
            run = p;
            continue;
        }
        p += len;
    }
    r.append(run, static_cast<size_t>(end - run));
    return !r.empty();
}

bool TQvStrMacro::CondStrReadBack(const AnsiString& text, AnsiString& value) {
    // CondStr ends the text at its first NUL and only doubles quotes in a text without "$"; CondStrValue
    // steps over the characters as CondStr does, so it gives back each byte it was given, and refuses
    // exactly a literal that holds a "$" (as a character or as the trail byte of one) or nothing.
    const int length = TextLength(text);
    if (length == 0 || memchr(text.c_str(), '$', static_cast<size_t>(length))) return false;
    value.str().assign(text.c_str(), static_cast<size_t>(length));
    return true;
}

AnsiString TQvStrMacro::MacroEscape(const AnsiString& text) { return Escape(text, 0, true); }

AnsiString TQvStrMacro::MacroUnescape(const AnsiString& text) { return Unescape(text, 0, true); }

AnsiString TQvStrMacro::QuoteLiteral(const AnsiString& literal, char quote) {
    const AnsiString q(quote);
    return q + Escape(literal, quote, false) + q;
}

AnsiString TQvStrMacro::LikeStr(const AnsiString& text) {
    // "%" and "\" escaped by "\"; double-byte characters whole, a lone lead byte at the very end dropped.
    std::string r;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end) {
        if (IsLeadByte(static_cast<unsigned char>(*p))) {
            if (p + 1 >= end) break;
            r.append(p, 2);
            p += 2;
            continue;
        }
        if (*p == '%' || *p == '\\') r += '\\';
        r += *p++;
    }
    return AnsiString(std::move(r));
}
