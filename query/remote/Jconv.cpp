// CJconv: the row and cell arithmetic between Shift_JIS and EUC-JP.
#include "query/remote/Jconv.h"

#include <cstring>
#include <vector>

namespace {

// Converts text in a single pass: ConvertStoU and ConvertUtoS sort each lead byte into ASCII,
// half-width katakana or a two-byte pair, and leave the pairs to PairStoU and PairJtoS. The public
// text functions only supply buffers around these loops, while jtos and stou call the pair
// arithmetic directly. No state is kept between calls.
constexpr unsigned char kKanaPrefix = 0x8E;  // EUC-JP's single-shift before a half-width katakana

bool IsHalfWidthKana(unsigned char c) { return c >= 0xA0 && c <= 0xDF; }

// A Shift_JIS pair s1 s2 to its EUC-JP pair.
void PairStoU(unsigned s1, unsigned s2, unsigned char out[2]) {
    // One Shift_JIS lead byte covers two JIS rows, and a second byte below 0x9F selects the odd,
    // lower one. For 0x88 0x9F the row is 2 * 0x18 = 0x30 and the cell 0x9F - 0x7E = 0x21, giving
    // 0xB0 0xA1.
    unsigned j1 = 2 * (s1 < 0xE0 ? s1 - 0x70 : s1 - 0xB0) - (s2 < 0x9F ? 1 : 0);
    // Shift_JIS second bytes skip 0x7F, so from 0x80 on one more is subtracted: 0x7E gives cell
    // 0x5F and 0x80 gives 0x60.
    unsigned j2 = s2 < 0x80 ? s2 - 0x1F : s2 <= 0x9E ? s2 - 0x20 : s2 - 0x7E;
    out[0] = static_cast<unsigned char>((j1 | 0x80) & 0xFF);
    out[1] = static_cast<unsigned char>((j2 | 0x80) & 0xFF);
}

// A JIS row j1 and cell j2 (7 bits each) to the Shift_JIS pair.
void PairJtoS(unsigned j1, unsigned j2, unsigned char out[2]) {
    // Rows above 0x5E jump over the lead bytes 0xA0 to 0xDF, which belong to half-width katakana:
    // row 0x5E gives 0x9F, row 0x5F gives 0xE0.
    unsigned s1 = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
    unsigned s2 = (j1 & 1) ? j2 + 0x1F + (j2 >= 0x60 ? 1 : 0) : j2 + 0x7E;
    out[0] = static_cast<unsigned char>(s1 & 0xFF);
    out[1] = static_cast<unsigned char>(s2 & 0xFF);
}

// Converts the NUL-terminated source into out (room for 2 * length + 1); the length written.
size_t ConvertStoU(const unsigned char* s, unsigned char* out) {
    size_t n = 0;
    while (*s) {
        unsigned char c = *s;
        if (c < 0x80) {
            out[n++] = c;
            ++s;
        } else if (IsHalfWidthKana(c)) {
            out[n++] = kKanaPrefix;
            out[n++] = c;
            ++s;
        } else {
            // Going on would step over the terminating NUL and read past the text, so a lone lead
            // byte is dropped.
            if (!s[1]) break;
            PairStoU(c, s[1], out + n);
            n += 2;
            s += 2;
        }
    }
    out[n] = 0;
    return n;
}

// Converts the NUL-terminated source into out (room for length + 1); the length written.
size_t ConvertUtoS(const unsigned char* e, unsigned char* out) {
    size_t n = 0;
    while (*e) {
        unsigned char c = *e;
        if (c < 0x80) {
            out[n++] = c;
            ++e;
        } else if (c == kKanaPrefix) {
            if (!e[1]) break;
            out[n++] = e[1];
            e += 2;
        } else {
            if (!e[1]) break;
            PairJtoS(c & 0x7Fu, e[1] & 0x7Fu, out + n);
            n += 2;
            e += 2;
        }
    }
    out[n] = 0;
    return n;
}

const unsigned char* Bytes(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

}  // namespace

AnsiString CJconv::StoU(const AnsiString& text) {
    // Text made up of half-width katakana doubles in length, hence the factor 2.
    std::vector<unsigned char> out(2 * std::strlen(text.c_str()) + 2);
    size_t n = ConvertStoU(Bytes(text.c_str()), out.data());
    return AnsiString(reinterpret_cast<const char*>(out.data()), static_cast<int>(n));
}

AnsiString CJconv::UtoS(const AnsiString& text) {
    // No branch of ConvertUtoS writes more bytes than it reads, so the source length plus the NUL
    // is enough.
    std::vector<unsigned char> out(std::strlen(text.c_str()) + 2);
    size_t n = ConvertUtoS(Bytes(text.c_str()), out.data());
    return AnsiString(reinterpret_cast<const char*>(out.data()), static_cast<int>(n));
}

// The buffers must not overlap: a katakana byte writes two bytes and would overwrite source not
// yet read.
void CJconv::StoU(char* destination, const char* source) {
    ConvertStoU(Bytes(source ? source : ""), reinterpret_cast<unsigned char*>(destination));
}

void CJconv::UtoS(char* destination, const char* source) {
    ConvertUtoS(Bytes(source ? source : ""), reinterpret_cast<unsigned char*>(destination));
}

// Masking to 7 bits lets an EUC-JP code in as well: 0x3021 and 0xB0A1 both give 0x889F.
unsigned CJconv::jtos(unsigned code) {
    unsigned char out[2];
    PairJtoS((code >> 8) & 0x7F, code & 0x7F, out);
    return static_cast<unsigned>(out[0]) << 8 | out[1];
}

// The code is taken as a pair in any case; the ASCII and katakana branches of ConvertStoU do not
// apply here.
unsigned CJconv::stou(unsigned code) {
    unsigned char out[2];
    PairStoU((code >> 8) & 0xFF, code & 0xFF, out);
    return static_cast<unsigned>(out[0]) << 8 | out[1];
}
