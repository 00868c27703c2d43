// CP932 stepping and code-page conversion through glibc iconv.
#include "rtl/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <bitset>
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
        char buf[4096];
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL: replace one unit and go on.
                out += replacement;
                size_t skip = left < unit ? left : unit;
                src += skip;
                left -= skip;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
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
    ~ConverterCache() { t_cacheGone = true; }
};

// Converts through this thread's cached descriptor; code that runs after the cache is gone (a static
// destructor converting a file name) gets a descriptor of its own for the one call.
std::string Convert(int which, const char* in, size_t inLen, size_t unit, const std::string& replacement) {
    if (t_cacheGone) {
        Converter once(kNames[which][0], kNames[which][1]);
        return once.Run(in, inLen, unit, replacement);
    }
    thread_local ConverterCache cache;
    std::unique_ptr<Converter>& slot = cache.slots[which];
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
}  // namespace

UnicodeString Cp932ToUtf16(const AnsiString& s) {
    return FromUtf16Bytes(Convert(0, s.data(), static_cast<size_t>(s.Length()), 1, kUtf16Replacement));
}

AnsiString Utf16ToCp932(const UnicodeString& s) {
    std::string b = ToUtf16Bytes(s);
    return AnsiString(Convert(1, b.data(), b.size(), 2, "?"));
}

std::string Cp932ToUtf8(const AnsiString& s) {
    return Convert(2, s.data(), static_cast<size_t>(s.Length()), 1, kUtf8Replacement);
}

AnsiString Utf8ToCp932(const std::string& s) { return AnsiString(Convert(3, s.data(), s.size(), 1, "?")); }

std::string Utf16ToUtf8(const UnicodeString& s) {
    std::string b = ToUtf16Bytes(s);
    return Convert(4, b.data(), b.size(), 2, kUtf8Replacement);
}

UnicodeString Utf8ToUtf16(const std::string& s) { return FromUtf16Bytes(Convert(5, s.data(), s.size(), 1, kUtf16Replacement)); }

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
