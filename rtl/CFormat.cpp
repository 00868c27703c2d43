// printf and number reading in the "C" locale.
#include "rtl/CFormat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

#include "rtl/CScan.h"

namespace {
// Switches the calling thread to the "C" locale for the lifetime of the object.
class CLocaleScope {
public:
    CLocaleScope() { old_ = uselocale(CLocale()); }
    ~CLocaleScope() { uselocale(old_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return loc;
    }
    locale_t old_;
};
}  // namespace

AnsiString CVFormat(const char* fmt, va_list ap) {
    CLocaleScope scope;
    char small[256];
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return AnsiString();
    if (static_cast<size_t>(n) < sizeof small) return AnsiString(small, n);
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    return AnsiString(big.data(), n);
}

AnsiString CFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    AnsiString r = CVFormat(fmt, ap);
    va_end(ap);
    return r;
}

int CFormatBuf(char* buf, size_t n, const char* fmt, ...) {
    CLocaleScope scope;
    va_list ap;
    va_start(ap, fmt);
    int r = std::vsnprintf(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

bool CStrToDouble(const char* s, double& out) {
    // Only plain decimal forms: digits, one point, an optional exponent. strtod alone would also take
    // "inf", "nan" and hexadecimal floats.
    const char* p = s;
    while (*p == ' ' || *p == '\t') ++p;
    double v;
    p = CScanDecimal(p, v);
    if (!p) return false;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return false;
    out = v;
    return true;
}
