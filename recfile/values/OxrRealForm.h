// The 6-byte order-preserving form of a real column value: nine significant decimal digits and a decimal
// exponent, packed so that unsigned byte order is numeric order. Byte 0 holds the sign and the exponent
// (0x80 | (e + 64) for positive values, 127 - (e + 64) for negative ones), bytes 1-4 the nine digits as a
// big-endian int XOR 0x80000000 (negated for negative values), byte 5 is 0. Zero is 80 80 00 00 00 00;
// an unreadable text gives the error marker FF FF FF FF FF FF.
#pragma once

namespace OxrRealForm {
constexpr int Size = 6;
// Bytes of the decimal exponent bias, and the range the biased exponent is limited to.
constexpr int ExponentBias = 64;
constexpr int ExponentMax = 127;
constexpr int Digits = 9;
}  // namespace OxrRealForm

// Reads text into the 6-byte real form at key. Characters before the first digit or '.' are skipped, each
// '-' among them toggling the sign; the first nine significant digits are kept (no rounding); an 'e' or 'E'
// after the digits adds a decimal exponent. A text with digits or '.' but no non-zero digit is zero; a text
// with neither is the error marker.
void StrToReal(const char* text, unsigned char* key);

// The number held in a 6-byte real form. Requires: key is not the error marker (the caller checks).
double RealFromKey(const unsigned char* key);
