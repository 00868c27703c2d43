// Number reading and writing of the formula language, independent of the process locale.
#include "script/core/MacroNumber.h"

#include <charconv>
#include <cmath>

namespace {
// The C library's white-space set, as "%lg" and the comparison test skip it.
inline bool IsScanBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool QvIsNumberSyntax(const char* s, int len) {
    if (len <= 0) return false;
    const char* p = s;
    const char* end = s + len;
    while (p < end && IsScanBlank(*p)) ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    while (p < end && IsDigit(*p)) ++p;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && IsDigit(*p)) ++p;
        while (p < end && IsScanBlank(*p)) ++p;
    }
    return p == end;
}

bool QvReadCompareNumber(const AnsiString& s, double& out) {
    return QvIsNumberSyntax(s.c_str(), s.Length()) && QvScanDouble(s.c_str(), out);
}

AnsiString QvNumberText(double v) {
    // Whole numbers below 10^15 are written exactly by their digits; this is the common case of column
    // values and counters and needs no rounding to 15 digits.
    if (std::fabs(v) < 1e15 && v == std::trunc(v)) {
        char buf[32];
        long long i = static_cast<long long>(v);
        auto res = std::to_chars(buf, buf + sizeof buf, i);
        return AnsiString(buf, static_cast<int>(res.ptr - buf));
    }
    return FloatToStr(v);
}

bool QvTextIsTrue(const AnsiString& s) {
    // ToIntDef gives 1 for a text that is no integer, so only a complete integer zero yields 0.
    return s.ToIntDef(1) != 0;
}

bool QvTextIsNonZeroInt(const AnsiString& s) { return s.ToIntDef(0) != 0; }

TQvCalcOutcome QvCalc(double a, double b, int op, double& result) {
    const bool numbers = !std::isnan(a) && !std::isnan(b);
    switch (op) {
        case '+':
            if (!numbers) return calcJoin;
            result = a + b;
            break;
        case '-':
            if (!numbers) return calcEmpty;
            result = a - b;
            break;
        case '*':
            if (!numbers) return calcEmpty;
            result = a * b;
            break;
        case '/':
            if (!numbers || b == 0) return calcEmpty;
            result = a / b;
            break;
        case '%': {
            auto fits = [](double v) { return v >= -2147483647.0 && v <= 2147483647.0; };
            if (!numbers || !fits(a) || !fits(b)) return calcEmpty;
            int ia = static_cast<int>(a), ib = static_cast<int>(b);
            if (ib == 0) return calcEmpty;
            result = ia % ib;
            return calcNumber;
        }
        default:
            return calcEmpty;
    }
    // No floating-point trap is enabled: an invalid operation gives NaN and an overflow an infinity, and
    // both fail here like any other arithmetic failure. An infinite operand (a text such as "1e400") stays
    // infinite.
    if (std::isnan(result) || (std::isinf(result) && std::isfinite(a) && std::isfinite(b))) return calcEmpty;
    return calcNumber;
}

AnsiString QvCompareResult(int order, const AnsiString& op) {
    bool r;
    if (op == "<")
        r = order < 0;
    else if (op == "<=")
        r = order <= 0;
    else if (op == "=")
        r = order == 0;
    else if (op == ">=")
        r = order >= 0;
    else if (op == ">")
        r = order > 0;
    else if (op == "<>" || op == "!=")
        r = order != 0;
    else
        return AnsiString();
    return r ? "1" : "0";
}
