// Number reading at the start of a text without undefined behaviour or locale dependence.
#include "rtl/CScan.h"

#include <string>

#include "rtl/CFormat.h"

namespace {
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool CScanInt32(const char* s, uint32_t& bits) {
    if (!s) return false;
    while (IsCSpace(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (!IsDigit(*s)) return false;
    uint32_t v = 0;  // unsigned arithmetic wraps modulo 2^32 by definition
    for (; IsDigit(*s); ++s) v = v * 10u + static_cast<uint32_t>(*s - '0');
    bits = negative ? 0u - v : v;
    return true;
}

bool CScanDouble(const char* s, double& out) {
    if (!s) return false;
    while (IsCSpace(*s)) ++s;
    const char* start = s;
    if (*s == '+' || *s == '-') ++s;
    bool digits = false;
    while (IsDigit(*s)) { ++s; digits = true; }
    if (*s == '.') {
        ++s;
        while (IsDigit(*s)) { ++s; digits = true; }
    }
    if (!digits) return false;
    if (*s == 'e' || *s == 'E') {
        const char* q = s + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q)) ++q;
            s = q;
        }
    }
    return CStrToDouble(std::string(start, s).c_str(), out);
}
