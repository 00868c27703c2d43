// Reading text into the 6-byte real form and decoding it.
#include "recfile/values/OxrRealForm.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "recfile/values/OxrBigEndian.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponent arithmetic saturates far outside the stored range, so huge exponents cannot overflow.
constexpr long long ExponentLimit = 1000000000LL;
long long Saturate(long long v) { return v > ExponentLimit ? ExponentLimit : v < -ExponentLimit ? -ExponentLimit : v; }
}  // namespace

void StrToReal(const char* text, unsigned char* key) {
    using namespace OxrRealForm;
    const char* p = text ? text : "";
    bool negative = false;
    while (*p && !IsDigit(*p) && *p != '.') {
        if (*p == '-') negative = !negative;
        ++p;
    }
    const char* first = p;       // first character of the number
    const char* point = nullptr;  // the '.', if any
    const char* significant = nullptr;
    uint32_t m = 0;
    int kept = 0;
    for (; IsDigit(*p) || (*p == '.' && !point); ++p) {
        if (*p == '.') {
            point = p;
            continue;
        }
        // Leading zeros do not use up any of the nine digits, before or after the point.
        if (!significant && *p != '0') significant = p;
        if (significant && kept < Digits) {
            m = m * 10u + static_cast<uint32_t>(*p - '0');
            ++kept;
        }
    }
    const char* digitsEnd = p;
    if (!significant) {
        // The skipping loop stopped at a digit, a '.' or the end of the text, so this one
        // character tells a zero from a text without a number.
        if (*first == '0' || *first == '.') {
            static const unsigned char zero[Size] = {0x80, 0x80, 0, 0, 0, 0};
            std::memcpy(key, zero, Size);
        } else {
            std::memset(key, 0xFF, Size);
        }
        return;
    }
    // Padding to nine digits gives equal numbers equal bytes: "5" and "5.0" both become 500000000.
    // The result stays below 2^31, which leaves the top bit free for the sign.
    for (; kept < Digits; ++kept) m *= 10u;

    const char* decimalPosition = point ? point : digitsEnd;
    long long e = static_cast<long long>(decimalPosition - significant) - Digits;
    // The '.' itself was counted in the distance. For "0.05" that is -2 - 9 + 1 = -10, and
    // 500000000 * 10^-10 is 0.05; "12.5" needs no correction and gets 2 - 9 = -7.
    if (point && point < significant) e += 1;

    if (*digitsEnd == 'e' || *digitsEnd == 'E') {
        int sign = 1;
        long long n = 0;
        for (const char* q = digitsEnd + 1;; ++q) {
            if (*q == '+') {
                sign = 1;
            } else if (*q == '-') {
                sign = -1;
            } else if (IsDigit(*q)) {
                n = Saturate(n * 10 + (*q - '0'));
            } else {
                break;
            }
        }
        e = Saturate(Saturate(e) + sign * n);
    }

    long long x = e + ExponentBias;
    // Only the exponent is limited; the digits stay, so a number out of range still differs from
    // zero and from the error marker.
    if (x < 0) x = 0;
    if (x > ExponentMax) x = ExponentMax;
    uint32_t digits = negative ? 0u - m : m;
    // The exponent is mirrored for negative numbers so that larger magnitudes sort first: with x =
    // 57, 12.5 starts with 0xB9 and -12.5 with 0x46.
    key[0] = static_cast<unsigned char>(negative ? ExponentMax - x : (0x80 | x));
    oxrbe::Put32(key + 1, digits ^ 0x80000000u);
    key[5] = 0;
}

double RealFromKey(const unsigned char* key) {
    using namespace OxrRealForm;
    uint32_t w = oxrbe::Get32(key + 1);
    // The top bit of the digit word is set for zero and positive numbers, and it decides whether
    // the exponent has to be mirrored back.
    int x = (w & 0x80000000u) ? (key[0] & 0x7F) : ExponentMax - (key[0] & 0x7F);
    int32_t digits = static_cast<int32_t>(w ^ 0x80000000u);
    int e = x - ExponentBias;
    // Dividing by an exact power of ten keeps values such as 12.5 exact where multiplying by 1e-7 would not.
    return e >= 0 ? digits * std::pow(10.0, e) : digits / std::pow(10.0, -e);
}
