// The check of a typed text against what a column of its type holds.
#include "recfile/values/OxrValueFit.h"

#include <cstdint>

#include "recfile/values/OxrRealForm.h"

namespace {

bool IsWholeDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Past the blanks at p.
const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// Reads [sign] digits [blanks] to the end; true with the magnitude (saturating above max) and sign.
bool ReadWhole(const char* p, bool& negative, uint64_t& magnitude, uint64_t max) {
    negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!IsWholeDigit(*p)) return false;
    magnitude = 0;
    for (; IsWholeDigit(*p); ++p) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
        if (magnitude > max) magnitude = max + 1;
    }
    return *SkipBlanks(p) == '\0';
}

// Reads [sign] digits [. digits] [e [sign] digits] [blanks] to the end: the count of significant digits
// (first to last non-zero one) and the decimal exponent of the first of them; zero has no significant digit.
bool ReadReal(const char* p, int& significant, long long& exponent) {
    if (*p == '+' || *p == '-') ++p;
    significant = 0;
    exponent = 0;
    // The first digit's decimal exponent: one less than the count of digits before the point.
    long long power = -1;
    for (const char* q = p; IsWholeDigit(*q); ++q) ++power;
    bool anyDigit = false, point = false;
    int run = 0;  // digits from the first non-zero one
    for (; IsWholeDigit(*p) || (*p == '.' && !point); ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        anyDigit = true;
        if (run > 0 || *p != '0') {
            if (run == 0) exponent = power;
            ++run;
            if (*p != '0') significant = run;
        }
        --power;
    }
    if (!anyDigit) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negative = false;
        if (*p == '+' || *p == '-') negative = *p++ == '-';
        if (!IsWholeDigit(*p)) return false;
        long long n = 0;
        for (; IsWholeDigit(*p); ++p)
            if (n < 1000000) n = n * 10 + (*p - '0');
        exponent += negative ? -n : n;
    }
    return *SkipBlanks(p) == '\0';
}

}  // namespace

bool OxrTextFits(OxrValueType type, const char* text, AnsiString& limit) {
    const char* p = SkipBlanks(text ? text : "");
    if (*p == '\0') return true;
    bool negative = false;
    uint64_t magnitude = 0;
    switch (type) {
    case OxrTypeInt:
        // The greatest int is the stored form's error marker; the column holds the numbers below it.
        if (ReadWhole(p, negative, magnitude, 2147483648u) &&
            (negative ? magnitude <= 2147483648u : magnitude <= 2147483646u))
            return true;
        limit = "-2147483648 から 2147483646 までの整数";
        return false;
    case OxrTypeUnsigned:
        if (ReadWhole(p, negative, magnitude, 4294967294u) && (!negative || magnitude == 0) &&
            magnitude <= 4294967294u)
            return true;
        limit = "0 から 4294967294 までの整数";
        return false;
    case OxrTypeReal: {
        int significant = 0;
        long long exponent = 0;
        if (ReadReal(p, significant, exponent)) {
            // The stored form keeps nine digits d.dddddddd times 10 to a power; its exponent field holds
            // the powers of the last digit from -64 to 63.
            const long long lastPower = exponent - (OxrRealForm::Digits - 1);
            if (significant == 0) return true;
            if (significant <= OxrRealForm::Digits && lastPower >= -OxrRealForm::ExponentBias &&
                lastPower <= OxrRealForm::ExponentMax - OxrRealForm::ExponentBias)
                return true;
        }
        limit = "有効数字9桁までの数（絶対値 1e-56 以上 1e72 未満）";
        return false;
    }
    default: return true;
    }
}
