// CQvCipher: the small text encoder. Base64 with configurable characters for the values 62 and 63 and a
// configurable line length, conversions between hexadecimal text, Base64 and bytes, two ways of merging
// two texts, and a keyed cipher (Blowfish, see BlowFish.h) whose output is hexadecimal text.
//
// Texts are byte strings here: every function works on their bytes, zero bytes included. No function
// rejects input: malformed Base64 or hexadecimal yields bytes by the rules below. An encoder is made on the
// stack for one use, set up when its defaults do not fit, used and dropped.
#pragma once
#include "rtl/AnsiString.h"

class TMemoryStream;
class TStream;

class CQvCipher {
public:
    CQvCipher() = default;

    // The Base64 characters of the values 62 and 63 (defaults '+' and '/').
    void SetChar6263(char c62, char c63) { Char62 = c62; Char63 = c63; }
    // Characters per output line of Base64 encoding (default 72); values below 4 count as 4.
    void SetLineMax(int lineMax) { LineMax = lineMax < 4 ? 4 : lineMax; }

    // The character of a 6-bit value: 0-25 'A'-'Z', 26-51 'a'-'z', 52-61 '0'-'9', 62 Char62, 63 Char63.
    char char_bs64(int value) const;
    // The value of a character: Char62 or '+' 62, else Char63, '/' or '-' 63; the letters and digits by the
    // alphabet; '=' and every character outside the alphabet 0.
    int rchar_bs64(char c) const;

    // Base64 of data[0..length): groups of three bytes become four characters, a last group of one or two
    // bytes ends in "==" or "="; "\r\n" is put between lines of LineMax characters (rounded down to whole
    // groups), never at the start or the end. Empty data gives the empty text.
    AnsiString encode_bs64(const char* data, int length) const;
    AnsiString encode_bs64(const AnsiString& data) const { return encode_bs64(data.data(), data.Length()); }
    // The whole memory of the stream, from its start.
    AnsiString encode_bs64(TMemoryStream* stream) const;

    // Decodes up to the end or the first '=', skipping CR and LF; bits left over at the end are dropped.
    AnsiString decode_bs64(const AnsiString& text) const;
    // Decodes into buffer (at least text.Length() bytes) up to the end or the first '='; CR and LF are not
    // skipped; leftover bits that are not all zero make one more byte. Returns the bytes written.
    int decode_bs64(const AnsiString& text, char* buffer) const;
    // Decodes onto the stream at its position as the buffer form does, leftover bits dropped. Returns the
    // bytes written.
    int decode_bs64(const AnsiString& text, TStream* stream) const;

    // Two upper-case hexadecimal digits per byte, high half first.
    static AnsiString encode_hex(const char* data, int length);
    static AnsiString encode_hex(const AnsiString& data) { return encode_hex(data.data(), data.Length()); }
    // Digit pairs to bytes, the first digit the high half: '0'-'9', 'A'-'F' and 'a'-'f' count their value,
    // any other character 0; a last digit without a partner is ignored. buffer holds at least
    // text.Length() / 2 bytes. Returns the bytes written.
    static int decode_hex(const AnsiString& text, char* buffer);
    // Hexadecimal to bytes to Base64 with this encoder's settings; empty for an empty text.
    AnsiString hex2bs64(const AnsiString& hex) const;
    // Base64 (the buffer form) to hexadecimal; empty for an empty text.
    AnsiString bs642hex(const AnsiString& text) const;
    // The bytes of the hexadecimal pairs, zero bytes included.
    static AnsiString hex2bin(const AnsiString& hex);

    // The text enciphered with the key, as 16 hexadecimal digits per started block of 8 bytes (the last
    // block padded with zero bytes). An empty text or an empty key gives the empty text.
    static AnsiString Encode(const AnsiString& key, const AnsiString& text);
    // The deciphered bytes of a hexadecimal ciphertext, the zero bytes that padded its last block removed
    // (at most 7; a plaintext that itself ended in zero bytes loses those that fall there). Zero bytes
    // inside the plaintext stay. An empty text or an empty key gives the empty text.
    static AnsiString Decode(const AnsiString& key, const AnsiString& hex);

    // The bytes of a and b alternated, a first; the rest of the longer one follows.
    static AnsiString Combine(const AnsiString& a, const AnsiString& b);
    // For n from 1 to the greater length m: a[(n-1) mod len(a)] when n mod 3 is 1, b[(n-1) mod len(b)] when
    // it is 2, nothing when it is 0; m - m/3 bytes. Empty when either text is empty.
    static AnsiString CombineKey(const AnsiString& a, const AnsiString& b);

private:
    char Char62 = '+';
    char Char63 = '/';
    int LineMax = 72;
};
