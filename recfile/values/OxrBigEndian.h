// Big-endian reads and writes of the 2- and 4-byte integers that the table layer puts into keys, header
// records and record bodies.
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

}  // namespace oxrbe
