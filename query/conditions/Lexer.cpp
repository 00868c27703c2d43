// The condition lexer: blanks, signed numbers, operators, quoted literals, punctuation, words.
#include "query/conditions/Lexer.h"

#include <cstring>

#include "rtl/CodePage.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Printable ASCII punctuation that stands alone as a token: everything but the point and the underscore.
bool IsPunct(char c) {
    return c != '.' && c != '_' && ((c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                                    (c >= 0x7B && c <= 0x7E));
}

// Digits with at most one point (a lone point included).
bool IsNumberWord(const char* p, const char* end) {
    int points = 0;
    for (; p < end; ++p) {
        if (*p == '.') {
            if (++points > 1) return false;
        } else if (!IsDigit(*p)) {
            return false;
        }
    }
    return true;
}
}  // namespace

CLexer::CLexer(const char* text) : start_(text ? text : ""), pos_(start_), beforePos_(start_) {}

void CLexer::Back() {
    pos_ = beforePos_;
    kind_ = beforeKind_;
    text_ = beforeText_;
}

void CLexer::Next() {
    beforePos_ = pos_;
    beforeKind_ = kind_;
    beforeText_ = text_;

    const char* p = pos_;
    while (IsBlank(*p)) ++p;
    const char c = *p;
    if (c == '\0') {
        pos_ = p;
        kind_ = TK_END;
        text_ = AnsiString();
        return;
    }
    // A sign or a point before a digit starts a number that runs over digits and points.
    if ((c == '+' || c == '-' || c == '.') && IsDigit(p[1])) {
        const char* q = p + 1;
        while (IsDigit(*q) || *q == '.') ++q;
        kind_ = TK_NUM;
        text_ = AnsiString(p, static_cast<int>(q - p));
        pos_ = q;
        return;
    }
    if (c == '!' && p[1] == '=') {
        kind_ = TK_OPE;
        text_ = "!=";
        pos_ = p + 2;
        return;
    }
    if (c == '\'' || c == '"') {
        std::string literal;
        const char* q = p + 1;
        for (;;) {
            if (*q == '\0') break;  // an unclosed literal ends with the text
            if (*q == c) {
                if (q[1] == c) {
                    literal += c;
                    q += 2;
                    continue;
                }
                ++q;
                break;
            }
            // A lead byte before the quote stays alone (no CP932 trail byte is a quote), so a value whose
            // last byte is a lone lead byte still ends its literal.
            const int n = q[1] == c ? 1 : MbcsCharLenZ(q);
            literal.append(q, static_cast<size_t>(n));
            q += n;
        }
        kind_ = TK_STR;
        text_ = AnsiString(std::move(literal));
        pos_ = q;
        return;
    }
    if (c == '<' || c == '=' || c == '>') {
        int n = 1;
        if ((c == '<' && (p[1] == '=' || p[1] == '>')) || (c == '>' && p[1] == '=')) n = 2;
        kind_ = TK_OPE;
        text_ = AnsiString(p, n);
        pos_ = p + n;
        return;
    }
    if (IsPunct(c)) {
        kind_ = static_cast<unsigned char>(c);
        text_ = AnsiString(c);
        pos_ = p + 1;
        return;
    }
    // A word: up to a blank, a punctuation character or the end; double-byte characters whole.
    const char* q = p;
    while (*q && !IsBlank(*q) && !IsPunct(*q)) q += MbcsCharLenZ(q);
    text_ = AnsiString(p, static_cast<int>(q - p));
    pos_ = q;
    if (IsNumberWord(p, q)) {
        kind_ = TK_NUM;
        return;
    }
    const AnsiString upper = text_.UpperCase();
    if (upper == "AND")
        kind_ = TK_AND;
    else if (upper == "OR")
        kind_ = TK_OR;
    else if (upper == "NOT")
        kind_ = TK_NOT;
    else if (upper == "LIKE" || upper == "UNLIKE")
        kind_ = TK_OPE;
    else
        kind_ = TK_NAME;
}
