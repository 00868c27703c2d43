// The encoding functions that folder scripts reach: the keyed cipher, the SHA-1 digest, merging texts,
// Base64, hexadecimal and numbers in hexadecimal. Each takes the evaluated arguments (a null list has none)
// and returns the result text; none fails: a missing argument gives the empty text as stated.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class TQvCipherFuncs {
public:
    // encode(...): always "No Support!".
    static AnsiString QvFuncEncode(TStringList* args);
    // decode(key in Base64, hexadecimal ciphertext): the deciphered text; empty with fewer than two.
    static AnsiString QvFuncDecode(TStringList* args);
    // digest(text): the SHA-1 of the text's bytes as 40 upper-case hexadecimal digits (empty when the library
    // cannot make it).
    static AnsiString QvFuncDigest(TStringList* args);
    // combine(Base64 a, Base64 b): Base64 of the two decoded texts alternated byte by byte.
    static AnsiString QvFuncCombine(TStringList* args);
    // combinekey(Base64 a, Base64 b): Base64 of the key the two decoded texts combine into.
    static AnsiString QvFuncCombineKey(TStringList* args);
    // encodebs64(text), decodebs64(Base64 text): Base64 with '+', '/' and lines of 72 characters.
    static AnsiString QvFuncEncodeBs64(TStringList* args);
    static AnsiString QvFuncDecodeBs64(TStringList* args);
    // bs642hex(Base64 text), hex2bs64(hexadecimal text), hex2bin(hexadecimal text): the conversions.
    static AnsiString QvFuncBs642Hex(TStringList* args);
    static AnsiString QvFuncHex2Bs64(TStringList* args);
    static AnsiString QvFuncHex2Bin(TStringList* args);
    // hex2dec(hexadecimal number): read as "%x" does into 32 bits, written as a signed decimal.
    static AnsiString QvFuncHex2Dec(TStringList* args);
    // dec2hex(number [, width]): the 32-bit two's complement in upper-case hexadecimal, zero-padded to the
    // width (a negative width pads with blanks on the right; widths beyond 255 count as 255).
    static AnsiString QvFuncDec2Hex(TStringList* args);
};
