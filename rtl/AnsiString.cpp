// AnsiString: byte-string operations with the class library's 1-based positions.
#include "rtl/AnsiString.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/DecimalDigits.h"
#include "rtl/Exceptions.h"

// Turns numbers into text and back, and cuts, searches, trims, case-maps and formats byte strings
// held in s_. Positions count bytes from 1, so 0 is free to mean "not found", and each method
// subtracts 1 before touching s_. SubString, the trims and the case functions return new strings,
// while Insert, Delete, SetLength and the printf family change the object and return it for
// chaining. Integer reading goes through ParseInt and real formatting through FloatToStr; the free
// functions at the end mostly forward to the methods.
AnsiString::AnsiString(int v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(long long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(unsigned long v) : s_(std::to_string(v)) {}
AnsiString::AnsiString(double v) : s_(FloatToStr(v).str()) {}

// A start before 1 uses up count on the positions that do not exist: SubString(-1, 4) becomes
// start 1, count 2. A count past the end is cut by substr.
AnsiString AnsiString::SubString(int start, int count) const {
    if (start < 1) {
        count += start - 1;
        start = 1;
    }
    if (count <= 0 || start > Length()) return AnsiString();
    return AnsiString(s_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

int AnsiString::Pos(const AnsiString& sub) const {
    if (sub.IsEmpty()) return 0;
    size_t p = s_.find(sub.s_);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

AnsiString& AnsiString::Insert(const AnsiString& s, int index) {
    // Out-of-range positions are clamped, so the text goes to the front or the end;
    // std::string::insert would throw on a position past the end.
    if (index < 1) index = 1;
    if (index > Length() + 1) index = Length() + 1;
    s_.insert(static_cast<size_t>(index - 1), s.s_);
    return *this;
}

AnsiString& AnsiString::Delete(int index, int count) {
    // Unlike Insert, a position outside the text changes nothing. A count reaching past the end
    // removes the rest.
    if (index < 1 || index > Length() || count <= 0) return *this;
    s_.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
    return *this;
}

AnsiString& AnsiString::SetLength(int n) {
    // Growing pads with NUL bytes, which Length then counts; a negative n empties the string.
    s_.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return *this;
}

// Drops every byte up to 0x20, control characters and NULs included. The unsigned cast keeps bytes
// from 0x80 up, negative in a signed char, from passing as blanks.
AnsiString AnsiString::TrimLeft() const {
    size_t i = 0;
    while (i < s_.size() && static_cast<unsigned char>(s_[i]) <= ' ') ++i;
    return AnsiString(s_.substr(i));
}

AnsiString AnsiString::TrimRight() const {
    size_t n = s_.size();
    while (n > 0 && static_cast<unsigned char>(s_[n - 1]) <= ' ') --n;
    return AnsiString(s_.substr(0, n));
}

AnsiString AnsiString::Trim() const { return TrimLeft().TrimRight(); }

namespace {
// Maps single-byte letters, stepping over double-byte characters so their trail bytes stay as they are.
AnsiString MapCase(const std::string& s, bool upper) {
    std::string r = s;
    const char* p = r.data();
    const char* end = p + r.size();
    while (p < end) {
        // In Shift_JIS the trail byte of 0x83 0x61 looks like 'a'; upper-casing it would give 0x83
        // 0x41, another character.
        int n = MbcsCharLen(p, end);
        if (n == 1) {
            char c = *p;
            // p points into r, the local copy, so the cast writes only there. Just ASCII letters
            // change, and the length stays the same.
            if (upper && c >= 'a' && c <= 'z') *const_cast<char*>(p) = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') *const_cast<char*>(p) = static_cast<char>(c - 'A' + 'a');
        }
        p += n;
    }
    return AnsiString(std::move(r));
}

// Reads an integer as the class library does: leading blanks, sign, decimal or "$"/"x"/"0x" hexadecimal.
bool ParseInt(const std::string& s, int& out) {
    // out is written only on success. Trailing blanks make the text unreadable, and a leading 0
    // alone does not mean octal: "010" is 10.
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = (*p++ == '-');
    int base = 10;
    if (*p == '$' || *p == 'x' || *p == 'X') {
        base = 16;
        ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // Refuses an empty text, a lone sign and a bare prefix such as "$".
    if (!*p) return false;
    unsigned long long v = 0;
    for (; *p; ++p) {
        int d;
        if (*p >= '0' && *p <= '9') d = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
        else return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after each digit, so v enters the next step within 32 bits and the 64-bit
        // product cannot overflow, however long the text.
        if (v > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {  // hexadecimal covers the whole 32-bit pattern
        // "$FFFFFFFF" gives -1. Negation is done unsigned, so "-$80000000" wraps to the same
        // pattern without signed overflow.
        uint32_t u = static_cast<uint32_t>(v);
        int32_t r;
        std::memcpy(&r, &u, sizeof r);
        out = neg ? static_cast<int>(0u - static_cast<unsigned>(r)) : r;
        return true;
    }
    // The negative side reaches one further: "-2147483648" is read, "2147483648" is not. Negating
    // as long long keeps that lowest value from overflowing.
    if (neg ? v > 0x80000000ull : v > 0x7FFFFFFFull) return false;
    out = neg ? static_cast<int>(-static_cast<long long>(v)) : static_cast<int>(v);
    return true;
}
}  // namespace

AnsiString AnsiString::UpperCase() const { return MapCase(s_, true); }
AnsiString AnsiString::LowerCase() const { return MapCase(s_, false); }

int AnsiString::ToInt() const {
    int v;
    if (!ParseInt(s_, v)) throw EConvertError("'" + *this + "' is not a valid integer value");
    return v;
}

int AnsiString::ToIntDef(int def) const {
    int v;
    return ParseInt(s_, v) ? v : def;
}

double AnsiString::ToDouble() const {
    double v;
    if (!CStrToDouble(s_.c_str(), v)) throw EConvertError("'" + *this + "' is not a valid floating point value");
    return v;
}

AnsiString& AnsiString::vprintf(const char* fmt, va_list ap) {
    // The new text is complete before s_ is replaced, so an argument may point into this string's
    // own text.
    s_ = CVFormat(fmt, ap).str();
    return *this;
}

AnsiString& AnsiString::cat_vprintf(const char* fmt, va_list ap) {
    s_ += CVFormat(fmt, ap).str();
    return *this;
}

AnsiString& AnsiString::sprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vprintf(fmt, ap);
    va_end(ap);
    return *this;
}

AnsiString& AnsiString::cat_sprintf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    cat_vprintf(fmt, ap);
    va_end(ap);
    return *this;
}

AnsiString IntToStr(long long v) { return AnsiString(std::to_string(v)); }
int StrToInt(const AnsiString& s) { return s.ToInt(); }
int StrToIntDef(const AnsiString& s, int def) { return s.ToIntDef(def); }
AnsiString UpperCase(const AnsiString& s) { return s.UpperCase(); }
AnsiString LowerCase(const AnsiString& s) { return s.LowerCase(); }
AnsiString Trim(const AnsiString& s) { return s.Trim(); }

AnsiString FloatToStr(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    // Negative zero also compares equal to 0 and so loses its sign.
    if (v == 0) return "0";
    // 15 significant digits, rounded half up from the 18 the class library reads (as FormatFloat rounds),
    // then the shortest form: fixed point for decimal exponents -4..14, otherwise mantissa and exponent
    // ("1E20", "1.5E-7").
    DecimalDigits d = ToDecimalDigits(std::fabs(v));
    RoundDigits(d, 15);
    // The power of ten of the first digit: 123.45 has pointPos 3 and exp10 2. Taken after
    // rounding, since a carry from 9.99... to 10 raises it.
    const int exp10 = d.pointPos - 1;
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    if (exp10 >= 15 || exp10 < -4) {
        // 1.5e-7 has digits "15" and exp10 -7, giving "1.5E-7"; a single digit gets no point.
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exp10);
    } else if (exp10 < 0) {
        // For 0.00123, exp10 is -3, so two zeros go between the point and "123".
        out += "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exp10 + 1) {
        // Whole numbers get back the zeros stripped above: 1200 has digits "12" and exp10 3, so
        // two are added. The branch condition keeps the unsigned subtraction from going below
        // zero.
        out += digits + std::string(static_cast<size_t>(exp10 + 1) - digits.size(), '0');
    } else {
        // More digits than integer places remain here, so the point always has a digit after it:
        // "12345" with exp10 2 gives "123.45".
        out += digits.substr(0, static_cast<size_t>(exp10 + 1)) + "." + digits.substr(static_cast<size_t>(exp10 + 1));
    }
    return AnsiString(out);
}
