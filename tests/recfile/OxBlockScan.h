// Test helper: the blocks of an unscrambled record file as stored, walked in physical order, so that
// tests can find key and data blocks and damage them on purpose.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "OxTestUtil.h"

namespace oxtest {

inline uint16_t BeU16(const std::string& f, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(f[at]) << 8) | static_cast<uint8_t>(f[at + 1]));
}
inline uint32_t BeU32(const std::string& f, size_t at) {
    return (static_cast<uint32_t>(BeU16(f, at)) << 16) | BeU16(f, at + 2);
}
inline void PutBeU32(std::string& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

enum class BlockKind { Key, Data, FreeList, FreedData };

// Calls visit(kind, position) for every block after the header of the main file's bytes f.
inline void ScanBlocks(const std::string& f, const std::function<void(BlockKind, size_t)>& visit) {
    const size_t K = BeU16(f, 2), D = BeU16(f, 4);
    const size_t H = BeU16(f, 446) == 512 ? 1024 : 512;
    const size_t end = BeU32(f, 28);
    for (size_t pos = H; pos < end && pos + 2 <= f.size();) {
        uint16_t type = BeU16(f, pos);
        if (type == 0) {
            visit(BlockKind::Data, pos);
            pos += D;
        } else if (type == 0xFF00) {
            visit(BlockKind::FreedData, pos);
            pos += D;
        } else if (type == 0x0E0E || type == 0x0C0C) {
            visit(BlockKind::FreeList, pos);
            pos += K;
        } else {
            visit(BlockKind::Key, pos);
            pos += K;
        }
    }
}

inline void WriteFileBytes(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

}  // namespace oxtest
