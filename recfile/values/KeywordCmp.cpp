// SE order and keyword-list comparison.
#include "recfile/values/KeywordCmp.h"

#include "rtl/CodePage.h"

namespace {
bool IsHalfWidthKatakana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }

// The SE difference of the first differing bytes ca (of the left text) and cb; aIsTrail tells whether ca
// is the second byte of a double-byte character.
int SeDifference(unsigned char ca, unsigned char cb, bool aIsTrail) {
    int d = static_cast<int>(ca) - static_cast<int>(cb);
    if (aIsTrail) return d;
    bool aLead = IsLeadByte(ca), bLead = IsLeadByte(cb);
    if (!aLead && bLead) return IsHalfWidthKatakana(ca) ? -1 : d;
    if (aLead && !bLead) return IsHalfWidthKatakana(cb) ? 1 : d;
    return d;
}


int KeywordCompare(const char* list, const char* text, char sep, bool se) {
    if (!list || !text) return -1;
    if (!*list) return *text ? -1 : 0;
    const char* p = list;
    while (IsKeywordBlank(*p)) ++p;
    if (!*p) return 0;
    int result = 0;
    for (;;) {
        // One keyword (up to sep or the end) against the whole text.
        const char* k = p;
        const char* t = text;
        bool trail = false;
        for (;;) {
            bool keywordEnds = !*k || (*k == sep && !trail);
            if (keywordEnds) {
                if (!*t) return 0;
                result = -1;
                break;
            }
            unsigned char kc = static_cast<unsigned char>(*k), tc = static_cast<unsigned char>(*t);
            if (kc != tc) {
                result = se ? SeDifference(kc, tc, trail) : static_cast<int>(kc) - static_cast<int>(tc);
                break;
            }
            trail = !trail && IsLeadByte(kc);
            ++k;
            ++t;
        }
        // On to the character after the next separator, and past the blanks there.
        while (*p && *p != sep) p += MbcsCharLenZ(p);
        if (!*p) return result;
        ++p;
        while (IsKeywordBlank(*p)) ++p;
    }
}
}  // namespace

bool IsKeywordBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int strcmp_se(const char* a, const char* b) {
    bool trail = false;
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (!ca) return -static_cast<int>(cb);
        if (ca != cb) return SeDifference(ca, cb, trail);
        trail = !trail && IsLeadByte(ca);
    }
}

int keyword_cmp(const char* list, const char* text, char sep) { return KeywordCompare(list, text, sep, false); }

int keyword_cmp_se(const char* list, const char* text, char sep) { return KeywordCompare(list, text, sep, true); }
