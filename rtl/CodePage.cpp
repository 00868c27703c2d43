// CP932 stepping and code-page conversion through glibc iconv.
#include "rtl/CodePage.h"

#include <algorithm>

#include <iconv.h>

#include <bitset>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

int MbcsCutLength(const char* s, int len, int maxBytes) {
    if (maxBytes >= len) return len;
    if (maxBytes <= 0) return 0;
    const char* end = s + len;
    int pos = 0;
    while (pos < maxBytes) {
        int n = MbcsCharLen(s + pos, end);
        if (pos + n > maxBytes) break;
        pos += n;
    }
    return pos;
}

bool IsTrailByteAt(const char* s, int len, int i) {
    const char* end = s + len;
    int pos = 0;
    while (pos < i) pos += MbcsCharLen(s + pos, end);
    return pos > i;
}

int MbcsFind(const AnsiString& s, const AnsiString& sub, int from) {
    int len = s.Length(), n = sub.Length();
    if (n == 0) return -1;
    const char* p = s.data();
    const char* end = p + len;
    for (int pos = 0; pos + n <= len; pos += MbcsCharLen(p + pos, end)) {
        if (pos >= from && std::memcmp(p + pos, sub.data(), static_cast<size_t>(n)) == 0) return pos;
    }
    return -1;
}

namespace {
// Runs cd over src[0..left) until the input is used up or a character stops it, appending the output to
// out and moving src and left past what was converted. Returns 0 when all was converted, else the error
// that stopped it (EILSEQ for a character that is invalid or has no mapping, EINVAL for one cut off by the
// end of the input).
int ConvertSome(iconv_t cd, char*& src, size_t& left, std::string& out) {
    char buf[16384];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r != static_cast<size_t>(-1)) return 0;
        if (errno != E2BIG) return errno;
    }
    return 0;
}

// One iconv descriptor per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in to bytes of the target; an undecodable input unit of `unit` bytes becomes `replacement`.
    std::string Run(const char* in, size_t inLen, size_t unit, const std::string& replacement) {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        size_t left = inLen;
        while (left > 0) {
            if (ConvertSome(cd_, src, left, out) == 0) break;
            // EILSEQ or EINVAL: replace one unit and go on.
            out += replacement;
            size_t skip = left < unit ? left : unit;
            src += skip;
            left -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char buf[64];
        char* dst = buf;
        size_t room = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        return out;
    }

private:
    iconv_t cd_;
};

const char* const kNames[][2] = {
    {"UTF-16LE", "CP932"}, {"CP932", "UTF-16LE"}, {"UTF-8", "CP932"},
    {"CP932", "UTF-8"},    {"UTF-8", "UTF-16LE"}, {"UTF-16LE", "UTF-8"},
};

// Set when this thread's converter cache has been destroyed (thread exit, or the end of the main thread
// before static destructors run). Trivially destructible, so it stays readable afterwards.
thread_local bool t_cacheGone = false;

struct ConverterCache {
    std::unique_ptr<Converter> slots[6];
    std::unique_ptr<Cp932Decoder> fromUtf8, fromUtf16;
    ~ConverterCache() { t_cacheGone = true; }
};

ConverterCache& ThreadCache() {
    thread_local ConverterCache cache;
    return cache;
}

// Converts through this thread's cached descriptor; code that runs after the cache is gone (a static
// destructor converting a file name) gets a descriptor of its own for the one call.
std::string Convert(int which, const char* in, size_t inLen, size_t unit, const std::string& replacement) {
    if (t_cacheGone) {
        Converter once(kNames[which][0], kNames[which][1]);
        return once.Run(in, inLen, unit, replacement);
    }
    std::unique_ptr<Converter>& slot = ThreadCache().slots[which];
    if (!slot) slot = std::make_unique<Converter>(kNames[which][0], kNames[which][1]);
    return slot->Run(in, inLen, unit, replacement);
}

UnicodeString FromUtf16Bytes(const std::string& b) {
    UnicodeString r(b.size() / 2, u'\0');
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) | (static_cast<unsigned char>(b[2 * i + 1]) << 8));
    return r;
}

std::string ToUtf16Bytes(const UnicodeString& s) {
    std::string b(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        b[2 * i] = static_cast<char>(s[i] & 0xFF);
        b[2 * i + 1] = static_cast<char>(s[i] >> 8);
    }
    return b;
}

const std::string kUtf16Replacement("\xFD\xFF", 2);  // U+FFFD, little-endian
const std::string kUtf8Replacement("\xEF\xBF\xBD");

// One whole text to CP932 the way the text reader converts a file (Cp932Decoder): one '?' for each character
// that is invalid or that CP932 lacks, and one for a character cut off at the end.
AnsiString DecodeWhole(TTextEncoding from, const char* in, size_t len) {
    std::string out;
    out.reserve(len);
    const auto run = [&](Cp932Decoder& decoder) {
        decoder.Reset();
        decoder.Convert(in, len, false, out);
        decoder.Finish(out);
    };
    if (t_cacheGone) {
        Cp932Decoder once(from);
        run(once);
        return AnsiString(out);
    }
    std::unique_ptr<Cp932Decoder>& slot = from == teUtf8 ? ThreadCache().fromUtf8 : ThreadCache().fromUtf16;
    if (!slot) slot = std::make_unique<Cp932Decoder>(from);
    run(*slot);
    return AnsiString(out);
}
}  // namespace

UnicodeString Cp932ToUtf16(const AnsiString& s) {
    return FromUtf16Bytes(Convert(0, s.data(), static_cast<size_t>(s.Length()), 1, kUtf16Replacement));
}

AnsiString Utf16ToCp932(const UnicodeString& s) {
    // The yen sign has no byte of its own in CP932: the converter would give it 0x5C, which reads back as a
    // backslash, so a typed "¥1,000" would show as "\1,000". It becomes the full-width yen sign, which
    // reads back as a yen sign.
    if (std::find(s.begin(), s.end(), char16_t(0x00A5)) != s.end()) {
        UnicodeString yen = s;
        std::replace(yen.begin(), yen.end(), char16_t(0x00A5), char16_t(0xFFE5));
        return DecodeWhole(teUtf16LE, ToUtf16Bytes(yen).data(), yen.size() * 2);
    }
    const std::string b = ToUtf16Bytes(s);
    return DecodeWhole(teUtf16LE, b.data(), b.size());
}

std::string Cp932ToUtf8(const AnsiString& s) {
    // Bytes below 0x80 are the same characters in both (file names at every file call mostly are).
    const std::string& bytes = s.str();
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    return Convert(2, s.data(), static_cast<size_t>(s.Length()), 1, kUtf8Replacement);
}

AnsiString Utf8ToCp932(const std::string& s) { return DecodeWhole(teUtf8, s.data(), s.size()); }

std::string Utf16ToUtf8(const UnicodeString& s) {
    std::string b = ToUtf16Bytes(s);
    return Convert(4, b.data(), b.size(), 2, kUtf8Replacement);
}

UnicodeString Utf8ToUtf16(const std::string& s) { return FromUtf16Bytes(Convert(5, s.data(), s.size(), 1, kUtf16Replacement)); }

namespace {
const char* IconvName(TTextEncoding e) {
    switch (e) {
        case teUtf8: return "UTF-8";
        case teUtf16LE: return "UTF-16LE";
        case teUtf16BE: return "UTF-16BE";
        case teUtf32LE: return "UTF-32LE";
        case teUtf32BE: return "UTF-32BE";
        case teEucJp: return "EUC-JP-MS";         // EUC-JP with the NEC and IBM rows CP932 has
        case teIso2022Jp: return "ISO-2022-JP-2";  // also knows JIS X 0201 katakana (ESC ( I)
        case teUtf7: return "UTF-7";
    }
    return "UTF-8";
}

iconv_t OpenIconv(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

bool InRange(unsigned char c, int lo, int hi) { return c >= lo && c <= hi; }

// The length of the well-formed UTF-8 character at p (left bytes there), 1 when there is none.
size_t Utf8Length(const unsigned char* p, size_t left) {
    size_t n = InRange(p[0], 0xC2, 0xDF) ? 2 : InRange(p[0], 0xE0, 0xEF) ? 3 : InRange(p[0], 0xF0, 0xF4) ? 4 : 1;
    if (n > left) return 1;
    for (size_t i = 1; i < n; ++i) {
        if (!InRange(p[i], 0x80, 0xBF)) return 1;
    }
    return n;
}

bool IsAsciiUnit(const unsigned char* p) { return p[0] < 0x80 && p[1] == 0; }
}  // namespace

// UTF-8 goes to CP932 in one step; the other encodings go to UTF-16LE first. ASCII, which CP932 keeps as it
// is, is copied without iconv.
Cp932Decoder::Cp932Decoder(TTextEncoding from)
    : from_(from),
      toUtf16_(from == teUtf16LE ? nullptr
               : from == teUtf8  ? OpenIconv("CP932", "UTF-8")
                                 : OpenIconv("UTF-16LE", IconvName(from))),
      toCp932_(OpenIconv("CP932", "UTF-16LE")) {}

Cp932Decoder::~Cp932Decoder() {
    if (toUtf16_) iconv_close(static_cast<iconv_t>(toUtf16_));
    if (toCp932_) iconv_close(static_cast<iconv_t>(toCp932_));
}

void Cp932Decoder::Finish(std::string& out) {
    if (!carry_.empty() || !wideCarry_.empty()) {
        out += '?';
        ++replaced_;
    }
    Reset();
}

void Cp932Decoder::Reset() {
    if (toUtf16_) iconv(static_cast<iconv_t>(toUtf16_), nullptr, nullptr, nullptr, nullptr);
    if (toCp932_) iconv(static_cast<iconv_t>(toCp932_), nullptr, nullptr, nullptr, nullptr);
    carry_.clear();
    wideCarry_.clear();
    jisTwoByte_ = false;
    replaced_ = 0;
}

// ISO-2022-JP: whether a two-byte set is designated at p, following the whole escapes between start and p
// ("ESC $" designates a two-byte set, "ESC (" a one-byte set) from the state at start.
bool Cp932Decoder::JisTwoByteAt(const char* start, const char* p) const {
    bool twoByte = jisTwoByte_;
    for (const char* q = start; q + 1 < p; ++q) {
        if (*q != '\x1b') continue;
        if (q[1] == '$') twoByte = true;
        if (q[1] == '(') twoByte = false;
    }
    return twoByte;
}

// How many bytes at p (left of them remaining) one invalid or unknown character spans in the source, so
// that the bytes after it are read in step.
size_t Cp932Decoder::BadLength(const char* p, size_t left, const char* start) const {
    auto u = [p](size_t i) { return static_cast<unsigned char>(p[i]); };
    size_t n = 1;
    switch (from_) {
        case teUtf16LE:
        case teUtf16BE: n = 2; break;
        case teUtf32LE:
        case teUtf32BE: n = 4; break;
        case teEucJp:
            if (u(0) == 0x8F) {
                n = (left >= 3 && InRange(u(1), 0xA1, 0xFE) && InRange(u(2), 0xA1, 0xFE)) ? 3 : 1;
            } else if (u(0) == 0x8E || InRange(u(0), 0xA1, 0xFE)) {
                n = (left >= 2 && InRange(u(1), 0xA1, 0xFE)) ? 2 : 1;
            }
            break;
        case teIso2022Jp:
            // A character of a two-byte set (a Windows extension iconv does not know) is two bytes.
            if (left >= 2 && InRange(u(0), 0x21, 0x7E) && InRange(u(1), 0x21, 0x7E) && JisTwoByteAt(start, p)) n = 2;
            break;
        case teUtf8: n = Utf8Length(reinterpret_cast<const unsigned char*>(p), left); break;
        case teUtf7: n = 1; break;
    }
    return n < left ? n : left;
}

// Converts in[0..len) through cd, appending to out; an invalid or unmappable character becomes one '?'
// ("?" in UTF-16LE when toUtf16). Returns how many bytes at the end were left because they begin an
// unfinished character. fromUtf16 tells that the input is UTF-16LE rather than the source encoding.
size_t Cp932Decoder::Run(void* cdp, const char* in, size_t len, bool toUtf16, bool fromUtf16, std::string& out) {
    iconv_t cd = static_cast<iconv_t>(cdp);
    char* src = const_cast<char*>(in);
    size_t left = len;
    while (left > 0) {
        int error = ConvertSome(cd, src, left, out);
        if (error == 0) break;
        if (error == EINVAL) return left;
        // EILSEQ: one character replaced and stepped over.
        size_t n;
        if (toUtf16) {
            out.append("?\0", 2);
        } else {
            out += '?';
        }
        if (fromUtf16) {
            auto unit = [src](size_t i) {
                return static_cast<unsigned>(static_cast<unsigned char>(src[i])) |
                       static_cast<unsigned>(static_cast<unsigned char>(src[i + 1])) << 8;
            };
            n = 2;
            if (left >= 4 && unit(0) >= 0xD800 && unit(0) < 0xDC00 && unit(2) >= 0xDC00 && unit(2) < 0xE000) n = 4;
            if (n > left) n = left;
        } else {
            n = BadLength(src, left, in);
        }
        ++replaced_;
        src += n;
        left -= n;
    }
    return 0;
}

// UTF-8 to CP932: long ASCII runs copied, the text between them converted in one call each (a call of
// iconv costs more than a short run). Returns the bytes of an unfinished character at the end.
size_t Cp932Decoder::FromUtf8(const char* in, size_t len, std::string& out) {
    const size_t kLongRun = 32;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* end = p + len;
    while (p < end) {
        const unsigned char* q = p;
        while (q < end && *q < 0x80) ++q;
        out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
        if (q == end) break;
        // Up to the next long ASCII run, or the end.
        const unsigned char* r = q;
        for (;;) {
            while (r < end && *r >= 0x80) ++r;
            const unsigned char* a = r;
            while (a < end && *a < 0x80 && static_cast<size_t>(a - r) < kLongRun) ++a;
            if (a == end || static_cast<size_t>(a - r) >= kLongRun) break;
            r = a;
        }
        size_t kept = Run(toUtf16_, reinterpret_cast<const char*>(q), static_cast<size_t>(r - q), false, false, out);
        if (kept > 0) {
            if (r == end) return kept;
            out += '?';  // a character cut off by an ASCII byte
            ++replaced_;
        }
        p = r;
    }
    return 0;
}

// UTF-16LE to CP932: long runs of ASCII units copied, the text between them converted. Returns the bytes of an
// unfinished unit or surrogate pair at the end.
size_t Cp932Decoder::FromUtf16(const char* in, size_t len, std::string& out) {
    const size_t kLongRun = 32;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    const unsigned char* end = p + (len & ~static_cast<size_t>(1));
    while (p < end) {
        const unsigned char* q = p;
        while (q < end && IsAsciiUnit(q)) {
            out += static_cast<char>(*q);
            q += 2;
        }
        if (q == end) break;
        const unsigned char* r = q;
        for (;;) {
            while (r < end && !IsAsciiUnit(r)) r += 2;
            const unsigned char* a = r;
            while (a < end && IsAsciiUnit(a) && static_cast<size_t>(a - r) < 2 * kLongRun) a += 2;
            if (a == end || static_cast<size_t>(a - r) >= 2 * kLongRun) break;
            r = a;
        }
        size_t kept = Run(toCp932_, reinterpret_cast<const char*>(q), static_cast<size_t>(r - q), false, true, out);
        if (kept > 0) {
            if (r == end) return kept + (len & 1);
            out += '?';  // a high surrogate cut off by an ASCII unit
            ++replaced_;
        }
        p = r;
    }
    return len & 1;
}

void Cp932Decoder::Convert(const char* in, size_t len, bool last, std::string& out) {
    if (!toCp932_ || (from_ != teUtf16LE && !toUtf16_)) return;
    const char* text = in;
    size_t size = len;
    std::string joined;
    std::string& carry = from_ == teUtf16LE ? wideCarry_ : carry_;
    if (!carry.empty()) {
        joined = carry;
        joined.append(in, len);
        text = joined.data();
        size = joined.size();
    }
    if (from_ == teUtf8 || from_ == teUtf16LE) {
        size_t kept = from_ == teUtf8 ? FromUtf8(text, size, out) : FromUtf16(text, size, out);
        carry.assign(text + size - kept, last ? 0 : kept);
        if (last) {
            iconv_t cd = static_cast<iconv_t>(from_ == teUtf8 ? toUtf16_ : toCp932_);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        return;
    }
    wide_ = wideCarry_;
    size_t kept = Run(toUtf16_, text, size, true, false, wide_);
    if (from_ == teIso2022Jp) jisTwoByte_ = JisTwoByteAt(text, text + size - kept);
    carry_.assign(text + size - kept, last ? 0 : kept);
    if (last) {
        char buf[64];
        char* dst = buf;
        size_t room = sizeof buf;
        iconv(static_cast<iconv_t>(toUtf16_), nullptr, nullptr, &dst, &room);
        wide_.append(buf, static_cast<size_t>(dst - buf));
    }
    size_t wideKept = FromUtf16(wide_.data(), wide_.size(), out);
    wideCarry_.assign(wide_.data() + wide_.size() - wideKept, last ? 0 : wideKept);
}

namespace {
// Which characters come back unchanged from UTF-16: single bytes by value, double-byte characters by
// lead * 256 + trail. Built once, by converting every character.
struct RoundTripTable {
    std::bitset<256> single;
    std::bitset<65536> pair;
    RoundTripTable() {
        for (int c = 0; c < 256; ++c) {
            if (IsLeadByte(static_cast<unsigned char>(c))) continue;
            const AnsiString one(static_cast<char>(c));
            single[static_cast<size_t>(c)] = Utf16ToCp932(Cp932ToUtf16(one)) == one;
        }
        for (int lead = 0; lead < 256; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const AnsiString two(bytes, 2);
                pair[static_cast<size_t>(lead * 256 + trail)] = Utf16ToCp932(Cp932ToUtf16(two)) == two;
            }
        }
    }
};
}  // namespace

namespace {
// The double-byte characters CP932 maps, by lead * 256 + trail. Built once, by converting every pair.
struct MappedPairTable {
    std::bitset<65536> pair;
    MappedPairTable() {
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const UnicodeString wide = Cp932ToUtf16(AnsiString(bytes, 2));
                pair[static_cast<size_t>(lead * 256 + trail)] = wide.size() == 1 && wide[0] != 0xFFFD;
            }
        }
    }
};
}  // namespace

int Cp932CharLen(const char* p, const char* end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!IsLeadByte(c)) return 1;
    if (p + 1 >= end) return 0;
    static const MappedPairTable table;
    return table.pair[static_cast<size_t>(c * 256 + static_cast<unsigned char>(p[1]))] ? 2 : 0;
}

bool Cp932KeepsRoundTrip(const char* text, int len) {
    static const RoundTripTable table;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int i = 0;
    while (i < len) {
        const unsigned char c = p[i];
        if (IsLeadByte(c)) {
            if (i + 1 >= len || !table.pair[static_cast<size_t>(c * 256 + p[i + 1])]) return false;
            i += 2;
        } else {
            if (!table.single[c]) return false;
            ++i;
        }
    }
    return true;
}

AnsiString Cp932RoundTrip(const AnsiString& s) {
    if (Cp932KeepsRoundTrip(s.data(), s.Length())) return s;
    return Utf16ToCp932(Cp932ToUtf16(s));
}
