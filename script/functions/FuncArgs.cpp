// Argument reading and the small "%d" scanners of the built-in functions.
#include "script/functions/FuncArgs.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "script/core/MacroNumber.h"

// A null list counts as zero arguments, so the index tests in the readers below also keep them
// from dereferencing it.
int ArgCount(const TStringList* args) { return args ? args->Count() : 0; }

AnsiString ArgStr(const TStringList* args, int i) {
    return i >= 0 && i < ArgCount(args) ? args->Strings(i) : AnsiString();
}

AnsiString ArgsJoined(const TStringList* args) {
    AnsiString s;
    for (int i = 0; i < ArgCount(args); ++i) s += args->Strings(i);
    return s;
}

int ArgInt(const TStringList* args, int i, int def) {
    return i >= 0 && i < ArgCount(args) ? args->Strings(i).ToIntDef(def) : def;
}

bool IsIntegerText(const AnsiString& text) {
    // Two different defaults agree only when the text itself was read.
    return text.ToIntDef(0) == text.ToIntDef(1);
}

bool ArgReal(const TStringList* args, int i, double& out) {
    return i >= 0 && i < ArgCount(args) && QvScanDouble(args->Strings(i), out);
}

double ArgRealDef(const TStringList* args, int i, double def) {
    double v = def;
    ArgReal(args, i, v);
    return v;
}

bool ScanInt(const char*& p, int& value) {
    // The scan runs on a copy, and p moves only at the end, so after a failure the caller can try
    // another pattern from the same place.
    const char* q = p;
    while (std::isspace(static_cast<unsigned char>(*q))) ++q;
    bool neg = false;
    if (*q == '+' || *q == '-') neg = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    long long v = 0;
    // Digits past the range are still consumed but no longer added, so v cannot overflow. For
    // "99999999999" v stops at 9999999999, the eleventh digit is skipped, and the result is
    // clamped to 2147483647.
    for (; *q >= '0' && *q <= '9'; ++q)
        if (v <= INT_MAX) v = v * 10 + (*q - '0');
    if (neg) v = -v;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    p = q;
    return true;
}

bool ScanLiteral(const char*& p, const char* lit) {
    size_t n = std::strlen(lit);
    if (std::strncmp(p, lit, n) != 0) return false;
    p += n;
    return true;
}

bool BeginsWithInteger(const char* text) {
    int v;
    return ScanInt(text, v);
}

bool ScanIntPair(const char* text, const char* lit, int& first, int& second) {
    const char* p = text;
    // Locals hold the values until both are read; GetStartMMDD tries several separators on the
    // same outputs and relies on a failed try leaving them alone.
    int a, b;
    if (!ScanInt(p, a) || !ScanLiteral(p, lit) || !ScanInt(p, b)) return false;
    first = a;
    second = b;
    return true;
}

bool TruncToInt(double v, int& out) {
    if (!std::isfinite(v)) return false;
    double t = std::trunc(v);
    // The range is tested after truncation, so 2147483647.9 still fits.
    if (t < static_cast<double>(INT_MIN) || t > static_cast<double>(INT_MAX)) return false;
    out = static_cast<int>(t);
    return true;
}
