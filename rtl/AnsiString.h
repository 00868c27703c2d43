// AnsiString: the 8-bit string of the system. Holds CP932 (Shift_JIS) bytes; lengths and positions count
// bytes, positions are 1-based as the class library has them.
#pragma once
#include <cstdarg>
#include <string>

class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* s) : s_(s ? s : "") {}
    AnsiString(const char* s, int len) : s_(s, s + (len > 0 ? len : 0)) {}
    AnsiString(const std::string& s) : s_(s) {}
    AnsiString(std::string&& s) : s_(std::move(s)) {}
    explicit AnsiString(char c) : s_(1, c) {}
    explicit AnsiString(int v);
    explicit AnsiString(long long v);
    explicit AnsiString(unsigned long v);
    explicit AnsiString(double v);  // class library float-to-text (15 significant digits)

    int Length() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    const char* c_str() const { return s_.c_str(); }
    const char* data() const { return s_.data(); }
    std::string& str() { return s_; }
    const std::string& str() const { return s_; }

    // 1-based byte access; index must lie in 1..Length().
    char& operator[](int i) { return s_[static_cast<size_t>(i - 1)]; }
    char operator[](int i) const { return s_[static_cast<size_t>(i - 1)]; }

    // Bytes start..start+count-1 (1-based), clipped to the string; empty when start is past the end.
    AnsiString SubString(int start, int count) const;
    // 1-based position of the first occurrence of sub, 0 when absent (or when sub is empty).
    int Pos(const AnsiString& sub) const;
    AnsiString& Insert(const AnsiString& s, int index);
    AnsiString& Delete(int index, int count);
    AnsiString& SetLength(int n);

    AnsiString Trim() const;       // drops bytes <= ' ' at both ends
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    AnsiString UpperCase() const;  // ASCII letters only; double-byte characters pass unchanged
    AnsiString LowerCase() const;

    int ToInt() const;             // throws EConvertError for a text that is not an integer
    int ToIntDef(int def) const;
    double ToDouble() const;       // throws EConvertError

    // printf into this string (numbers in the "C" locale); returns *this.
    AnsiString& sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    AnsiString& cat_sprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    AnsiString& vprintf(const char* fmt, va_list ap);
    AnsiString& cat_vprintf(const char* fmt, va_list ap);

    AnsiString& operator+=(const AnsiString& o) { s_ += o.s_; return *this; }
    AnsiString& operator+=(const char* o) { s_ += o; return *this; }
    AnsiString& operator+=(char c) { s_ += c; return *this; }
    friend AnsiString operator+(const AnsiString& a, const AnsiString& b) { return AnsiString(a.s_ + b.s_); }
    friend AnsiString operator+(const AnsiString& a, const char* b) { return AnsiString(a.s_ + b); }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString(a + b.s_); }
    friend AnsiString operator+(const AnsiString& a, char b) { return AnsiString(a.s_ + b); }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }
    friend bool operator!=(const AnsiString& a, const AnsiString& b) { return a.s_ != b.s_; }
    friend bool operator<(const AnsiString& a, const AnsiString& b) { return a.s_ < b.s_; }  // unsigned bytes
    friend bool operator>(const AnsiString& a, const AnsiString& b) { return b.s_ < a.s_; }
    friend bool operator<=(const AnsiString& a, const AnsiString& b) { return !(b.s_ < a.s_); }
    friend bool operator>=(const AnsiString& a, const AnsiString& b) { return !(a.s_ < b.s_); }

private:
    std::string s_;
};

AnsiString IntToStr(long long v);
int StrToInt(const AnsiString& s);  // throws EConvertError
int StrToIntDef(const AnsiString& s, int def);
// The class library's float-to-text: up to 15 significant digits, exponent form for very large or small values.
AnsiString FloatToStr(double v);
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
AnsiString Trim(const AnsiString& s);
