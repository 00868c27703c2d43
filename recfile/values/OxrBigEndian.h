// Big-endian reads and writes of the 2- and 4-byte integers that the table layer puts into keys, header
// records and record bodies, and the comparison of keys as unsigned byte strings.
#pragma once
#include <cstdint>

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

// <0, 0, >0 as memcmp over n bytes: keys are short, and a loop in line costs less than the call.
inline int KeyCmp(const unsigned char* a, const unsigned char* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace oxrbe
