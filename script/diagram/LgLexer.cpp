// The condition diagram's lexer.
#include "script/diagram/LgLexer.h"

#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {

bool IsLogicDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLogicBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A word made only of digits with at most one '.'.
bool IsNumberWord(const AnsiString& w) {
    // Positions count from 1. "12.5" has one dot and passes; "1.2.3" has two and stays a name.
    int dots = 0;
    for (int i = 1; i <= w.Length(); ++i) {
        if (w[i] == '.') ++dots;
        else if (!IsLogicDigit(w[i])) return false;
    }
    return dots <= 1;
}

}  // namespace

CLgLexer::CLgLexer(const char* text) : start_(text), pos_(text), tokenStart_(text) {}

bool CLgLexer::IsSingleChar(unsigned char c) {
    // '.' (0x2E) and '_' (0x5F) are left out, so t.col and __list are each read as one word.
    return (c >= 0x20 && c <= 0x2D) || c == 0x2F || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5E) ||
           c == 0x60 || (c >= 0x7B && c <= 0x7E);
}

void CLgLexer::Next_a() {
    // Single characters and the end set no text below, so the previous token's text must not
    // linger.
    text_ = AnsiString();
    const char* p = pos_;
    while (IsLogicBlank(*p)) ++p;
    tokenStart_ = p;
    if (*p == '\0') {
        pos_ = p;
        kind_ = LexEnd;
        return;
    }
    const char c = *p;
    // A sign joins the number only when a digit follows directly: "a -5" ends in the token -5,
    // while in "a - 5" the minus is a token of its own.
    if ((c == '+' || c == '-' || c == '.') && IsLogicDigit(p[1])) {
        const char* q = p + 1;
        while (IsLogicDigit(*q) || *q == '.') ++q;
        text_ = AnsiString(p, static_cast<int>(q - p));
        kind_ = LexNumber;
        pos_ = q;
        return;
    }
    int opLength = 0;
    // A lone '!' gets no operator length and goes on to become a single character token.
    if (c == '!' && p[1] == '=') opLength = 2;
    else if (c == '<') opLength = p[1] == '=' || p[1] == '>' ? 2 : 1;
    else if (c == '>') opLength = p[1] == '=' ? 2 : 1;
    else if (c == '=') opLength = 1;
    if (opLength > 0) {
        text_ = AnsiString(p, opLength);
        kind_ = LexCompare;
        pos_ = p + opLength;
        return;
    }
    if (c == '\'' || c == '"') {
        const char* q = p + 1;
        // In 'it''s' the doubled quote is stepped over as a pair, and the literal ends at the last
        // quote, seven bytes in all.
        while (*q) {
            if (*q == c) {
                if (q[1] != c) break;
                q += 2;  // a doubled quote stays inside the literal
                continue;
            }
            q += q[1] == c ? 1 : MbcsCharLenZ(q);  // a lead byte before the quote stands alone
        }
        if (*q) ++q;  // the closing quote; without one the literal runs to the end
        text_ = AnsiString(p, static_cast<int>(q - p));
        kind_ = LexString;
        pos_ = q;
        return;
    }
    // A failed read leaves the lexer's fields alone, so the '$' is then taken as a single
    // character.
    if (c == '$' && p[1] == '(' && ReadMacro(p)) return;
    if (!IsLeadByte(static_cast<unsigned char>(c)) && IsSingleChar(static_cast<unsigned char>(c))) {
        kind_ = static_cast<unsigned char>(c);
        pos_ = p + 1;
        return;
    }
    ReadWord(p);
}

bool CLgLexer::ReadMacro(const char* p) {
    // Read and checked by an interpreter that evaluates nothing.
    TQvStrMacro reader;
    reader.ScanOnly = true;
    AnsiString value;
    int length = 0;
    if (!reader.GetMacroExpr(p + 2, length, value) || p[2 + length] != ')') return false;
    const char* end = p + 2 + length + 1;
    text_ = AnsiString(p, static_cast<int>(end - p));
    kind_ = LexMacro;
    pos_ = end;
    return true;
}

void CLgLexer::ReadWord(const char* p) {
    const char* q = p;
    while (*q && !IsLogicBlank(*q)) {
        unsigned char b = static_cast<unsigned char>(*q);
        // A double-byte character is stepped over whole: its second byte can equal a punctuation
        // code such as '[' and would otherwise cut the word.
        if (IsLeadByte(b)) {
            q += MbcsCharLenZ(q);
            continue;
        }
        // price>=10 stops here at '>', which leaves >= and 10 for the next reads.
        if (q > p && IsSingleChar(b)) break;
        ++q;
    }
    text_ = AnsiString(p, static_cast<int>(q - p));
    pos_ = q;
    if (IsNumberWord(text_)) {
        kind_ = LexNumber;
        return;
    }
    // Keywords match in any letter case, while text_ keeps the spelling of the source.
    const AnsiString upper = text_.UpperCase();
    if (upper == "AND") kind_ = LexAnd;
    else if (upper == "OR") kind_ = LexOr;
    else if (upper == "NOT") kind_ = LexNot;
    else if (upper == "LIKE" || upper == "UNLIKE") kind_ = LexCompare;
    else kind_ = LexName;
}

void CLgLexer::Next() {
    Next_a();
    if (kind_ != LexName || text_ != "__list") return;
    // Next_a moves tokenStart_ with each token, so the start of the name is saved first.
    const char* listStart = tokenStart_;
    do {
        // A ')' inside a quoted string or a macro belongs to that token and does not end the list.
        Next_a();
    } while (kind_ != LexEnd && kind_ != ')');
    const char* end = kind_ == LexEnd ? tokenStart_ : pos_;
    while (end > listStart && IsLogicBlank(end[-1])) --end;  // a list cut short by the end keeps no trailing blanks
    text_ = AnsiString(listStart, static_cast<int>(end - listStart));
    kind_ = LexList;
    // Back() relies on this to return to the name, so that the list is read again as a whole.
    tokenStart_ = listStart;
}
