// Wildcard matching without recursion: after a mismatch the last '*' takes one more character.
#include "rtl/Masks.h"

#include <cctype>

#include "rtl/CodePage.h"

namespace {
bool SameChar(const char* a, int na, const char* b, int nb) {
    if (na != nb) return false;
    if (na == 1) {
        return std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b));
    }
    return a[0] == b[0] && a[1] == b[1];
}
}  // namespace

bool MatchesMask(const AnsiString& name, const AnsiString& mask) {
    const char* s = name.data();
    const char* p = mask.data();
    const char* sEnd = s + name.Length();
    const char* pEnd = p + mask.Length();
    const char* star = nullptr;   // the mask position after the last '*'
    const char* starS = nullptr;  // where the text stood when that '*' was met
    while (s < sEnd) {
        if (p < pEnd && *p == '*') {
            star = ++p;
            starS = s;
            continue;
        }
        int ns = MbcsCharLen(s, sEnd);
        if (p < pEnd) {
            int np = MbcsCharLen(p, pEnd);
            if ((np == 1 && *p == '?') || SameChar(s, ns, p, np)) {
                s += ns;
                p += np;
                continue;
            }
        }
        if (!star) return false;
        starS += MbcsCharLen(starS, sEnd);
        s = starS;
        p = star;
    }
    while (p < pEnd && *p == '*') ++p;
    return p == pEnd;
}
