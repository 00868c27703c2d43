// The LIKE matcher.
#include "recfile/values/LikeCmp.h"

#include <cstring>

#include "rtl/CodePage.h"

// Walks text and pattern together, one character at a time. After a mismatch behind a '%' only the
// pattern goes back, to the latest '%', so a single remembered position is enough.
bool LikeCmpAt(const char* text, const char* pattern, char terminator, const char** stop) {
    const char* t = text ? text : "";
    const char* p = pattern ? pattern : "";
    const char* lastPercent = nullptr;
    bool skipping = false;
    auto textEnds = [&] { return !*t || (terminator && *t == terminator); };
    auto result = [&](bool match) {
        if (stop) *stop = t;
        return match;
    };
    for (;;) {
        if (!*p) {
            // Text left over sends the pattern back to its last '%': "%ab" takes the first "ab" of
            // "abab", returns here and then matches the second.
            if (!lastPercent || textEnds()) return result(textEnds());
            p = lastPercent;  // the text stays where it is
            continue;
        }
        if (*p == '%') {
            // A closing '%' accepts the rest unread, so stop is not moved to the text's end.
            if (!p[1]) return result(true);
            lastPercent = p;
            skipping = true;
            ++p;
            continue;
        }
        const char* pc = p;  // the pattern character to compare
        if (*p == '\\') {
            if (!p[1]) return result(textEnds());
            pc = p + 1;
        }
        if (textEnds()) return result(false);
        int pn = MbcsCharLenZ(pc), tn = MbcsCharLenZ(t);
        if (pn == tn && std::memcmp(pc, t, static_cast<size_t>(pn)) == 0) {
            p = pc + pn;
            t += tn;
            skipping = false;
        } else if (skipping) {
            // Nothing after the '%' has matched yet, so this character belongs to its run.
            t += tn;
        } else if (!lastPercent) {
            return result(false);
        } else {
            p = lastPercent;
        }
    }
}

bool LikeCmp(const char* text, const char* pattern, char terminator) {
    return LikeCmpAt(text, pattern, terminator, nullptr);
}
