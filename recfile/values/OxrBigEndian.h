// Big-endian reads and writes of the 2- and 4-byte integers that the table layer puts into keys, header
// records and record bodies, and the comparison and copying of keys as unsigned byte strings.
#pragma once
#include <cstdint>
#include <cstring>

namespace oxrbe {

inline uint32_t Get32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline unsigned Get16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }
inline void Put32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
inline void Put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// Eight bytes as one big-endian number, so that numbers compare as the bytes do.
inline uint64_t Get64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// <0, 0, >0 as memcmp over n bytes: keys are short, and a loop in line costs less than the call. Eight
// bytes are compared at a time, then four.
inline int KeyCmp(const unsigned char* a, const unsigned char* b, int n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        const uint64_t x = Get64(a), y = Get64(b);
        if (x != y) return x < y ? -1 : 1;
    }
    if (n >= 4) {
        const uint32_t x = Get32(a), y = Get32(b);
        if (x != y) return x < y ? -1 : 1;
        a += 4;
        b += 4;
        n -= 4;
    }
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Copies a key of n bytes: keys are mostly 8 to 16 bytes, which two overlapping moves copy without the call.
inline void CopyKey(unsigned char* d, const unsigned char* s, int n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(d, s, 8);
        std::memcpy(d + n - 8, s + n - 8, 8);
    } else if (n > 0) {
        std::memcpy(d, s, static_cast<size_t>(n));
    }
}

}  // namespace oxrbe
