// Shift_JIS (CP932) character stepping and conversion between CP932, UTF-16 and UTF-8.
// Every layer steps over double-byte characters with these helpers, so a trail byte such as 0x5C ('\')
// inside a kanji is never taken for a character of its own.
#pragma once
#include <cstddef>
#include <string>

#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"

// True for the first byte of a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length of the character at p: 2 for a lead byte followed by a byte before end, else 1. p < end.
inline int MbcsCharLen(const char* p, const char* end) {
    return (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end) ? 2 : 1;
}

// Length of the character at p in a NUL-terminated text: 2 for a lead byte followed by a byte other than
// the NUL, else 1. *p must not be the terminating NUL.
inline int MbcsCharLenZ(const char* p) { return (IsLeadByte(static_cast<unsigned char>(*p)) && p[1]) ? 2 : 1; }

// True for a byte that may follow a lead byte (0x40-0x7E, 0x80-0xFC).
inline bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The character at p (p < end) as a reader of the text takes it: 2 for a lead byte followed by a second byte
// with which it forms a character CP932 maps, 1 for a byte that is no lead byte, 0 for a lead byte that forms
// no character (at the end, or before a byte that cannot follow it, or a pair with no mapping). A browser
// reads the byte after such a lead byte as a character of its own when it is ASCII, so text written into
// pages steps with this and never copies a lone lead byte: it would hide a quote or '<' behind it.
int Cp932CharLen(const char* p, const char* end);

// The longest prefix of s[0..len) of at most maxBytes bytes that does not split a double-byte character.
int MbcsCutLength(const char* s, int len, int maxBytes);

// True when byte index i (0-based) of s[0..len) is the trail byte of a double-byte character.
bool IsTrailByteAt(const char* s, int len, int i);

// Byte offset (0-based) of the first occurrence of sub in s at or after byte offset from that begins at a
// character boundary of s, -1 when there is none or sub is empty. A trail byte never starts a match, so
// "A" is not found inside a double-byte character whose second byte is 0x41.
int MbcsFind(const AnsiString& s, const AnsiString& sub, int from = 0);

// Conversions. Bytes that are not valid in the source encoding become '?' (or U+FFFD toward Unicode). Toward
// CP932 the text goes through Cp932Decoder, as the text reader's files do: one '?' for each character that is
// invalid or that CP932 lacks (한 and 𠮷 each become one '?'), and one for a character cut off at the end.
UnicodeString Cp932ToUtf16(const AnsiString& s);
AnsiString Utf16ToCp932(const UnicodeString& s);
std::string Cp932ToUtf8(const AnsiString& s);
AnsiString Utf8ToCp932(const std::string& s);
std::string Utf16ToUtf8(const UnicodeString& s);
UnicodeString Utf8ToUtf16(const std::string& s);

// s converted to UTF-16 and back: the one CP932 spelling of what s reads as in UTF-16. Duplicate codes of
// the vendor extensions become the codes UTF-16 maps back to, and undecodable bytes '?'. Two texts read
// as the same UTF-16 text exactly when their round trips are equal (save that an undecodable byte and a
// real '?' meet), so the round trip serves as a byte key for UTF-16 equality. Texts that come back as
// they are (every plain character) are recognised by table, without a conversion.
AnsiString Cp932RoundTrip(const AnsiString& s);
// True when the round trip gives the text back unchanged (p[0..len)).
bool Cp932KeepsRoundTrip(const char* p, int len);

// Encodings that text files arrive in besides CP932.
enum TTextEncoding { teUtf8, teUtf16LE, teUtf16BE, teUtf32LE, teUtf32BE, teEucJp, teIso2022Jp, teUtf7 };

// Converts text in another encoding to CP932 as it arrives in pieces, for files read a block at a time. A
// character split between two pieces is completed by the next one, and the shift state of ISO-2022-JP and
// UTF-7 carries over. A byte sequence that is not valid in the source, and a character CP932 lacks, become
// one '?' each. EUC-JP and ISO-2022-JP take the Windows extensions (NEC and IBM characters) where iconv
// knows them. A decoder serves one text at a time on one thread.
class Cp932Decoder {
public:
    explicit Cp932Decoder(TTextEncoding from);
    ~Cp932Decoder();
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // Appends the CP932 form of in[0..len) to out. With last false the bytes of an unfinished character at
    // the end are kept and joined to the next call's input; with last true they are dropped, so a text cut
    // inside a character ends before it.
    void Convert(const char* in, size_t len, bool last, std::string& out);
    // Forgets kept bytes and the shift state: the next call starts a new text.
    void Reset();
    // Ends a text converted with last false: an unfinished character kept back becomes one '?'; then Reset.
    void Finish(std::string& out);
    // The number of '?' written for invalid or unmappable input since construction or Reset.
    int Replaced() const { return replaced_; }

private:
    size_t Run(void* cd, const char* in, size_t len, bool toUtf16, bool fromUtf16, std::string& out);
    size_t FromUtf8(const char* in, size_t len, std::string& out);
    size_t FromUtf16(const char* in, size_t len, std::string& out);
    size_t BadLength(const char* p, size_t left, const char* start) const;
    bool JisTwoByteAt(const char* start, const char* p) const;

    TTextEncoding from_;
    void* toUtf16_;   // source to UTF-16LE (UTF-8 straight to CP932); null when the source is UTF-16LE
    void* toCp932_;   // UTF-16LE to CP932
    std::string carry_;      // unfinished source bytes from the last call
    std::string wide_;       // UTF-16LE text between the two steps
    std::string wideCarry_;  // an unfinished UTF-16 unit or surrogate pair (the source's, for UTF-16LE)
    bool jisTwoByte_ = false;  // ISO-2022-JP: a two-byte set is designated at the start of the next input
    int replaced_ = 0;
};
