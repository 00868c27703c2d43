// Number reading at the start of a text without undefined behaviour or locale dependence.
#include "rtl/CScan.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace {
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// The value of the decimal number in [start, end) whose syntax was checked; exponent tells whether it
// has one.
double DecimalValue(const char* start, const char* end, bool exponent) {
    if (!exponent) {
        // Without an exponent and with at most 15 significant digits the value is an exact integer divided
        // by an exact power of ten: one correctly rounded division gives the same double as strtod.
        long long mantissa = 0;
        int digitCount = 0, fraction = 0;
        bool afterPoint = false;
        for (const char* q = start; q < end && digitCount <= 15; ++q) {
            if (*q == '.') {
                afterPoint = true;
            } else if (IsDigit(*q)) {
                mantissa = mantissa * 10 + (*q - '0');
                if (mantissa != 0) ++digitCount;
                if (afterPoint) ++fraction;
            }
        }
        if (digitCount <= 15 && fraction <= 22) {
            static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            double v = static_cast<double>(mantissa) / kPow10[fraction];
            return *start == '-' ? -v : v;
        }
    }
    // Convert a copy of exactly the decimal span: strtod on the original text would also take "0x..." forms.
    const size_t n = static_cast<size_t>(end - start);
    char small[64];
    std::string big;
    const char* text;
    if (n < sizeof small) {
        std::memcpy(small, start, n);
        small[n] = '\0';
        text = small;
    } else {
        big.assign(start, n);
        text = big.c_str();
    }
    return strtod_l(text, nullptr, CLocale());
}
}  // namespace

const char* CScanInt32At(const char* s, uint32_t& bits) {
    if (!s) return nullptr;
    while (IsCSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (!IsDigit(*s)) return nullptr;
    uint32_t v = 0;  // unsigned arithmetic wraps modulo 2^32 by definition
    for (; IsDigit(*s); ++s) v = v * 10u + static_cast<uint32_t>(*s - '0');
    bits = negative ? 0u - v : v;
    return s;
}

bool CScanInt32(const char* s, uint32_t& bits) { return CScanInt32At(s, bits) != nullptr; }

const char* CScanHex32At(const char* s, uint32_t& bits) {
    if (!s) return nullptr;
    while (IsCSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    auto hexValue = [](char c) {
        if (IsDigit(c)) return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // "0x" counts as a prefix only when a digit follows; "0xg" is the number 0 followed by "xg".
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && hexValue(s[2]) >= 0) s += 2;
    if (hexValue(*s) < 0) return nullptr;
    uint32_t v = 0;
    for (int d; (d = hexValue(*s)) >= 0; ++s) v = v * 16u + static_cast<uint32_t>(d);
    bits = negative ? 0u - v : v;
    return s;
}

const char* CScanDecimal(const char* s, double& out) {
    const char* start = s;
    if (*s == '+' || *s == '-') ++s;
    bool digits = false;
    while (IsDigit(*s)) { ++s; digits = true; }
    if (*s == '.') {
        ++s;
        while (IsDigit(*s)) { ++s; digits = true; }
    }
    if (!digits) return nullptr;
    bool exponent = false;
    if (*s == 'e' || *s == 'E') {
        const char* q = s + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q)) ++q;
            s = q;
            exponent = true;
        }
    }
    out = DecimalValue(start, s, exponent);
    return s;
}

const char* CScanDoubleAt(const char* s, double& out) {
    if (!s) return nullptr;
    while (IsCSpace(*s)) ++s;
    return CScanDecimal(s, out);
}

bool CScanDouble(const char* s, double& out) { return CScanDoubleAt(s, out) != nullptr; }
