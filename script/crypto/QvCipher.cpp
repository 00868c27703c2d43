// The text encoder: Base64, hexadecimal, merging and the keyed cipher.
#include "script/crypto/QvCipher.h"

#include <string>
#include <vector>

#include "rtl/Stream.h"
#include "script/crypto/BlowFish.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";
const unsigned long kCipherBlock = 8;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// The Base64 bit accumulator shared by the decoders: reads text up to its end or the first '=', six bits
// per character, and hands every completed byte to emit. Returns the bits left over, right-aligned, in
// leftover with their number in leftoverBits.
template <typename Emit>
void DecodeBits(const CQvCipher& cipher, const AnsiString& text, bool skipLineEnds, Emit emit, unsigned& leftover,
                int& leftoverBits) {
    // Between characters at most 6 bits are pending, so 12 bits of accumulator are enough. For
    // "TWE=", T (19) and W (22) give 1238 in 12 bits; 1238 >> 4 emits 77, 'M', and 4 bits stay
    // pending. E (4) brings them to 10 bits and emits 'a'.
    unsigned acc = 0;
    int bits = 0;
    for (const char* p = text.data(), *end = p + text.Length(); p < end && *p != '='; ++p) {
        if (skipLineEnds && (*p == '\r' || *p == '\n')) continue;
        // A character outside the alphabet is not passed over: it adds six zero bits, so a blank
        // inside the text shifts everything after it.
        acc = (acc << 6 | static_cast<unsigned>(cipher.rchar_bs64(*p))) & 0xFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Bits already emitted may still stand above the wanted byte; the cast to char cuts
            // them off.
            emit(static_cast<char>(acc >> bits));
        }
    }
    // bits is 0, 2, 4 or 6 here, the last after a lone character in a group; with 0 the mask is 0
    // and so is leftover.
    leftover = acc & ((1u << bits) - 1);
    leftoverBits = bits;
}

}  // namespace

char CQvCipher::char_bs64(int value) const {
    // encode_bs64 passes its group shifted but not masked, so the bits of earlier characters are
    // removed here.
    value &= 63;
    if (value < 26) return static_cast<char>('A' + value);
    if (value < 52) return static_cast<char>('a' + value - 26);
    if (value < 62) return static_cast<char>('0' + value - 52);
    return value == 62 ? Char62 : Char63;
}

int CQvCipher::rchar_bs64(char c) const {
    // The configured characters are compared before the alphabet, so they win over the usual
    // meaning of the same character. The standard '+' and '/' are accepted besides them, which
    // lets an encoder with other settings read ordinary Base64.
    if (c == Char62 || c == '+') return 62;
    if (c == Char63 || c == '/' || c == '-') return 63;
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return 0;
}

AnsiString CQvCipher::encode_bs64(const char* data, int length) const {
    std::string out;
    if (length <= 0) return AnsiString();
    // A multiple of 3, so the loop index meets each line boundary exactly: 72 characters hold 54
    // bytes. SetLineMax keeps LineMax at 4 or more, hence this is at least 3 and the divisions by
    // it are defined.
    const int bytesPerLine = LineMax / 4 * 3;
    out.reserve(static_cast<size_t>(length / 3 * 4 + 4 + length / bytesPerLine * 2));
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < length; i += 3) {
        // Testing before a group is written keeps a break from ending the text: 54 bytes make one
        // line without a break, the 55th byte starts a second line.
        if (i > 0 && i % bytesPerLine == 0) out += "\r\n";
        int n = length - i < 3 ? length - i : 3;
        // Missing bytes of the last group count as zero. "Ma" gives the values 19, 22 and 4, thus
        // "TWE", and '=' stands for the absent third byte.
        unsigned group = unsigned(p[i]) << 16 | (n > 1 ? unsigned(p[i + 1]) << 8 : 0u) | (n > 2 ? p[i + 2] : 0u);
        out += char_bs64(static_cast<int>(group >> 18));
        out += char_bs64(static_cast<int>(group >> 12));
        out += n > 1 ? char_bs64(static_cast<int>(group >> 6)) : '=';
        out += n > 2 ? char_bs64(static_cast<int>(group)) : '=';
    }
    return AnsiString(std::move(out));
}

AnsiString CQvCipher::encode_bs64(TMemoryStream* stream) const {
    return encode_bs64(stream->Memory(), static_cast<int>(stream->Size()));
}

AnsiString CQvCipher::decode_bs64(const AnsiString& text) const {
    std::string out;
    unsigned leftover;
    int leftoverBits;
    DecodeBits(*this, text, true, [&out](char c) { out += c; }, leftover, leftoverBits);
    return AnsiString(std::move(out));
}

int CQvCipher::decode_bs64(const AnsiString& text, char* buffer) const {
    int n = 0;
    unsigned leftover;
    int leftoverBits;
    DecodeBits(*this, text, false, [buffer, &n](char c) { buffer[n++] = c; }, leftover, leftoverBits);
    // The leftover bits become the high bits of one more byte: a lone "B" (value 1, 6 bits) yields
    // 1 << 2 = 4. Correctly padded text such as "QQ==" leaves only zero bits and gets no extra
    // byte.
    if (leftover != 0) buffer[n++] = static_cast<char>(leftover << (8 - leftoverBits));
    return n;
}

int CQvCipher::decode_bs64(const AnsiString& text, TStream* stream) const {
    int n = 0;
    unsigned leftover;
    int leftoverBits;
    // n adds up what Write reports, not the bytes decoded, so a write that stores nothing is not
    // counted.
    DecodeBits(*this, text, false, [stream, &n](char c) { n += static_cast<int>(stream->Write(&c, 1)); }, leftover,
               leftoverBits);
    return n;
}

AnsiString CQvCipher::encode_hex(const char* data, int length) {
    std::string out;
    out.reserve(static_cast<size_t>(length > 0 ? length * 2 : 0));
    for (int i = 0; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(data[i]);
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return AnsiString(std::move(out));
}

int CQvCipher::decode_hex(const AnsiString& text, char* buffer) {
    int n = 0;
    for (int i = 0; i + 1 < text.Length(); i += 2)
        buffer[n++] = static_cast<char>(HexValue(text.data()[i]) << 4 | HexValue(text.data()[i + 1]));
    return n;
}

AnsiString CQvCipher::hex2bs64(const AnsiString& hex) const { return encode_bs64(hex2bin(hex)); }

AnsiString CQvCipher::bs642hex(const AnsiString& text) const {
    // The decoder writes at most one byte per character, so the text's length is enough; the extra
    // element keeps the buffer from being empty for an empty text.
    std::vector<char> buffer(static_cast<size_t>(text.Length()) + 1);
    return encode_hex(buffer.data(), decode_bs64(text, buffer.data()));
}

AnsiString CQvCipher::hex2bin(const AnsiString& hex) {
    std::string out(static_cast<size_t>(hex.Length() / 2), '\0');
    decode_hex(hex, &out[0]);
    return AnsiString(std::move(out));
}

AnsiString CQvCipher::Encode(const AnsiString& key, const AnsiString& text) {
    CBlowFish fish;
    if (text.IsEmpty() || !fish.Initialize(reinterpret_cast<const unsigned char*>(key.data()), key.Length()))
        return AnsiString();
    unsigned long length = static_cast<unsigned long>(text.Length());
    // Encode writes whole blocks, so the buffer needs the rounded length: 10 bytes of text take 16
    // here and become 32 digits.
    std::vector<unsigned char> out(CBlowFish::GetOutputLength(length));
    unsigned long n = fish.Encode(reinterpret_cast<const unsigned char*>(text.data()), out.data(), length);
    return encode_hex(reinterpret_cast<const char*>(out.data()), static_cast<int>(n));
}

AnsiString CQvCipher::Decode(const AnsiString& key, const AnsiString& hex) {
    CBlowFish fish;
    if (hex.IsEmpty() || !fish.Initialize(reinterpret_cast<const unsigned char*>(key.data()), key.Length()))
        return AnsiString();
    std::string bytes = hex2bin(hex).str();
    bytes.resize(CBlowFish::GetOutputLength(bytes.size()), '\0');  // a partial last block counts whole
    unsigned char* p = reinterpret_cast<unsigned char*>(&bytes[0]);
    // Deciphering in place works because each block is loaded completely before its result is
    // stored.
    fish.Decode(p, p, bytes.size());
    // Encode adds at most 7 zero bytes, so at most 7 are removed: "abc" was padded with 5 and
    // loses those 5. The test for empty is needed because a single hexadecimal digit passes the
    // check above yet makes no byte.
    for (unsigned long pad = 0; pad + 1 < kCipherBlock && !bytes.empty() && bytes.back() == '\0'; ++pad) bytes.pop_back();
    return AnsiString(std::move(bytes));
}

AnsiString CQvCipher::Combine(const AnsiString& a, const AnsiString& b) {
    std::string out;
    out.reserve(static_cast<size_t>(a.Length() + b.Length()));
    // Running to the greater length lets the shorter text simply drop out: "abc" and "X" give
    // "aXbc".
    int n = a.Length() > b.Length() ? a.Length() : b.Length();
    for (int i = 0; i < n; ++i) {
        if (i < a.Length()) out += a.data()[i];
        if (i < b.Length()) out += b.data()[i];
    }
    return AnsiString(std::move(out));
}

AnsiString CQvCipher::CombineKey(const AnsiString& a, const AnsiString& b) {
    if (a.IsEmpty() || b.IsEmpty()) return AnsiString();  // the cyclic reading needs both texts
    std::string out;
    int m = a.Length() > b.Length() ? a.Length() : b.Length();
    // n counts positions from 1 and advances even where nothing is taken, so both texts are read
    // at the shared position, not one after the other. "abc" and "12345" give 'a' (n = 1), '2' (n
    // = 2), nothing, 'a' (n = 4, wrapped round) and '5' (n = 5): "a2a5".
    for (int n = 1; n <= m; ++n) {
        if (n % 3 == 1) out += a.data()[(n - 1) % a.Length()];
        else if (n % 3 == 2) out += b.data()[(n - 1) % b.Length()];
    }
    return AnsiString(std::move(out));
}
