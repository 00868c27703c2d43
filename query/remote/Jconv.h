// CJconv: Shift_JIS (the system's text) to EUC-JP and back, for servers that speak EUC-JP. Pure arithmetic
// over the JIS X 0208 row and cell numbers, without a table: every byte pair converts, so texts that stray
// outside JIS X 0208 still go out and come back as the same bytes wherever the arithmetic is reversible.
// Half-width katakana take two bytes in EUC-JP (0x8E before the byte); EUC-JP's three-byte JIS X 0212
// sequences are not recognised. A text ends at its first NUL, and a pair whose second byte would be that NUL
// ends the conversion there.
#pragma once
#include "rtl/AnsiString.h"

class CJconv {
public:
    // The Shift_JIS text in EUC-JP; empty for an empty text.
    static AnsiString StoU(const AnsiString& text);
    // The EUC-JP text in Shift_JIS; empty for an empty text.
    static AnsiString UtoS(const AnsiString& text);
    // The same into a caller's buffer, NUL-terminated; a null source gives an empty text. Requires: room for
    // twice the source length plus 2 bytes (StoU) or the source length plus 2 (UtoS).
    static void StoU(char* destination, const char* source);
    static void UtoS(char* destination, const char* source);
    // One character: a JIS X 0208 code (row byte * 256 + cell byte) to its Shift_JIS code, and a Shift_JIS
    // code to its EUC-JP code.
    static unsigned jtos(unsigned code);
    static unsigned stou(unsigned code);
};
