// True when a text ends in a lead byte without its trail byte. Comma text cannot carry such an item
// unchanged: left in, the lead byte would take the quote or comma after it as its trail byte on reading, so
// the writers drop it, and fuzz targets that check a round trip of values through comma text leave such
// items out.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/CodePage.h"

inline bool EndsInLoneLeadByte(const AnsiString& text) {
    const char* p = text.data();
    const char* end = p + text.Length();
    bool lone = false;
    while (p < end) {
        const int n = MbcsCharLen(p, end);
        lone = n == 1 && IsLeadByte(static_cast<unsigned char>(*p));
        p += n;
    }
    return lone;
}
