// The lexer of the formula language: blanks, comments, quoted strings, comparison operators, one-character
// punctuation tokens and words (numbers, AND/OR/NOT/LIKE/UNLIKE, names). Double-byte Shift_JIS characters
// are stepped over whole, so a trail byte never ends a word or a string. The tokens of a short text that
// top-level evaluations read again and again are kept and handed out from then on.
#include <cstring>

#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The double-byte ideographic space, skipped like a blank before a token.
inline bool IsIdeographicSpace(const char* p) {
    return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

bool WordIs(const char* p, int n, const char* upper) {
    int i = 0;
    for (; i < n && upper[i]; ++i) {
        char c = p[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return i == n && upper[i] == '\0';
}
}  // namespace

bool TQvStrMacro::IsDelimChar(char ch) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c <= 0x2F) return c != '.';
    if (c >= 0x3A && c <= 0x40) return true;
    if (c >= 0x5B && c <= 0x60) return c != '_';
    return c >= 0x7B && c <= 0x7E;
}

void TQvStrMacro::LexStart(const char* p) {
    CurPos = p;
    PrevPos = p;
    PrevLen = 0;
    LexScan();
}

void TQvStrMacro::LexNext() {
    PrevPos = CurPos;
    PrevLen = TokenLen;
    CurPos += TokenLen;
    LexScan();
}

const char* TQvStrMacro::TokenCacheFor(const char* p) {
    const size_t n = strnlen(p, kMaxTokenText + 1);
    if (n > static_cast<size_t>(kMaxTokenText)) return nullptr;
    if (n == tokenText_.size() && std::memcmp(p, tokenText_.data(), n) == 0) {
        if (++tokenUses_ < 2) return nullptr;
        if (tokenAt_.size() != n + 1) tokenAt_.assign(n + 1, -1);
        return p;
    }
    tokenText_.assign(p, n);
    tokenUses_ = 1;
    tokenAt_.clear();
    tokens_.clear();
    return nullptr;
}

void TQvStrMacro::LexScan() {
    const char* base = tokenBase_;
    if (!base || CurPos < base || CurPos > base + tokenText_.size()) {
        ScanToken();
        return;
    }
    int32_t& slot = tokenAt_[static_cast<size_t>(CurPos - base)];
    if (slot >= 0) {
        const CachedToken& t = tokens_[static_cast<size_t>(slot)];
        CurPos += t.skip;
        TokenKind = t.kind;
        TokenLen = t.len;
        TokenText = t.text;
        return;
    }
    const char* start = CurPos;
    ScanToken();
    slot = static_cast<int32_t>(tokens_.size());
    tokens_.push_back(CachedToken{TokenKind, TokenLen, static_cast<int32_t>(CurPos - start), TokenText});
}

void TQvStrMacro::ScanToken() {
    TokenKind = LexNone;
    TokenText = AnsiString();
    const char* p = CurPos;
    for (;;) {
        if (IsBlank(*p)) {
            ++p;
        } else if (IsIdeographicSpace(p)) {
            p += 2;
        } else if (p[0] == '/' && p[1] == '/') {
            p += 2;
            while (*p && *p != '\r' && *p != '\n') p += MbcsCharLenZ(p);
            if ((p[0] == '\r' && p[1] == '\n') || (p[0] == '\n' && p[1] == '\r'))
                p += 2;
            else if (*p)
                ++p;
        } else {
            break;
        }
    }
    CurPos = p;

    const char c = *p;
    const char* end = p;
    if (c == '\0') {
        TokenKind = LexEnd;
    } else if (c == '\'' || c == '"') {
        std::string text;
        const char* s = p + 1;
        for (;;) {
            // The run of characters up to the next quote or the end is copied at once; a lead byte takes
            // the byte after it whole, even a quote.
            const char* run = s;
            while (*s != '\0' && *s != c) s += MbcsCharLenZ(s);
            text.append(run, static_cast<size_t>(s - run));
            if (*s == '\0') break;  // an unterminated string takes the rest of the text
            if (s[1] == c) {
                text += c;
                s += 2;
                continue;
            }
            ++s;
            break;
        }
        TokenKind = LexString;
        TokenText = AnsiString(std::move(text));
        end = s;
    } else if ((c == '!' && p[1] == '=') || (c == '<' && (p[1] == '=' || p[1] == '>')) || (c == '>' && p[1] == '=')) {
        TokenKind = LexCompare;
        end = p + 2;
        TokenText = AnsiString(p, 2);
    } else if (c == '<' || c == '>' || c == '=') {
        TokenKind = LexCompare;
        end = p + 1;
        TokenText = AnsiString(c);
    } else if (IsDelimChar(c)) {
        TokenKind = static_cast<unsigned char>(c);
        end = p + 1;
        TokenText = AnsiString(c);
    } else {
        const char* s = p + MbcsCharLenZ(p);
        while (*s && !IsBlank(*s) && !IsDelimChar(*s)) s += MbcsCharLenZ(s);
        end = s;
        int n = static_cast<int>(s - p);
        TokenText = AnsiString(p, n);
        bool number = true;
        int points = 0;
        for (int i = 0; i < n && number; ++i) {
            if (p[i] == '.')
                number = ++points <= 1;
            else
                number = p[i] >= '0' && p[i] <= '9';
        }
        if (number)
            TokenKind = LexNumber;
        else if (WordIs(p, n, "AND"))
            TokenKind = LexAnd;
        else if (WordIs(p, n, "OR"))
            TokenKind = LexOr;
        else if (WordIs(p, n, "NOT"))
            TokenKind = LexNot;
        else if (WordIs(p, n, "LIKE") || WordIs(p, n, "UNLIKE"))
            TokenKind = LexCompare;
        else
            TokenKind = LexName;
    }
    TokenLen = static_cast<int32_t>(end - p);
}
