// Number reading at the start of a text, as the C runtime's scanf conversions "%d" and "%lg" do it, but
// free of undefined behaviour and of the process locale: an integer too large for 32 bits wraps modulo
// 2^32 instead of overflowing, and the decimal point is always '.'.
#pragma once
#include <cstdint>

// "%d": skips leading white space (space, TAB, LF, VT, FF, CR), reads an optional sign and decimal digits.
// Returns false when no digit follows; otherwise true with the low 32 bits of the number (negated modulo
// 2^32 for '-') in bits. Text after the digits is ignored. s may be null (false).
bool CScanInt32(const char* s, uint32_t& bits);
// The same, returning the position after the number, or null when there is none.
const char* CScanInt32At(const char* s, uint32_t& bits);

// "%x": skips leading white space, reads an optional sign, an optional "0x" or "0X" and hexadecimal digits
// of either case. Returns the position after the number with its low 32 bits (negated modulo 2^32 for
// '-'), or null when no digit follows.
const char* CScanHex32At(const char* s, uint32_t& bits);

// "%lg" (and "%f"): skips leading white space, reads an optional sign, digits with at most one '.', and
// an exponent when 'e' or 'E' is followed by an optional sign and a digit. Returns false when there is
// no digit before the exponent; otherwise true with the number. Text after the number is ignored.
// Only plain decimal forms are read ("inf", "nan" and hexadecimal floats are not numbers here).
// Out-of-range values read as an infinity or zero, as the C library gives them.
bool CScanDouble(const char* s, double& out);
// The same, returning the position after the number, or null when there is none.
const char* CScanDoubleAt(const char* s, double& out);

// The number CScanDouble reads, but starting exactly at s (no white space skipped). Returns the end of
// the number with the value in out, or null (out untouched) when no number starts at s.
const char* CScanDecimal(const char* s, double& out);
