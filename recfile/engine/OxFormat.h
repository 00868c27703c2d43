// The record-file engine's on-disk format: block kinds, byte offsets of every field of the header,
// free-list, key and data blocks, big-endian access helpers, block-position arithmetic and the names of
// extension files. Everything that knows where a byte lies on disk takes it from here.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

namespace ox {

// ---- Byte order. Fields are big-endian on disk, apart from three header words and the freed-block header.
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
inline uint32_t GetU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline uint32_t GetU32LE(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU16LE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32LE(uint8_t* p, uint32_t v) {
    PutU16LE(p, v);
    PutU16LE(p + 2, v >> 16);
}

// ---- Limits.
constexpr int kMaxIndexes = 24;     // indexes of one multi-index file
constexpr int kMaxKeyLen = 256;     // bytes of one key
constexpr int kMaxLevels = 15;      // key-block levels of one tree
constexpr int kPathSlots = 16;      // path entries: [0] data block, [1..15] key blocks
constexpr int kMaxExtFiles = 127;   // extension files past the main file
constexpr int kExtSlots = 20;       // extension files open at once per handle
constexpr int kBannerLen = 32;

// ---- Block kinds: the first two stored bytes.
constexpr uint16_t kTypeHeader = 0x0FFF;
constexpr uint16_t kTypeKeyFree = 0x0E0E;
constexpr uint16_t kTypeDatFree = 0x0C0C;
constexpr uint16_t kTypeFreedData = 0xFF00;  // stored bytes FF 00 (written little-endian 0x00FF)
constexpr uint16_t kTypeReserved = 0x0B0B;
constexpr uint16_t kTypeRefused = 0x0F0F;

// ---- Positions.
constexpr uint32_t kNoNext = 0xFFFFFFFFu;     // next word of the last data block
constexpr uint32_t kEndLimit = 0xFFFFFF01u;   // end positions at or above this are refused
constexpr uint32_t kMainLimit = 0x7FFEFFFFu;  // last byte offset a block may start at in any file
constexpr uint32_t kCrossing = 0x7FFF0000u;   // amount moved to the next file when an offset passes kMainLimit

// ---- Header block (position 0). 512 bytes single-index, 1024 multi-index.
namespace hdr {
constexpr int Type = 0, KeyBlk = 2, DatBlk = 4, ModCnt = 6, Format8 = 8, Changed = 10, CurKeyLen = 12,
              CurRecMark = 14, Format16 = 16, Format20 = 20, RecCount = 24, EndPos = 28, KeyPos = 32, KeyLen = 34,
              State = 36, Height = 38, Path = 40, KeyFreeHead = 168, DatFreeHead = 172, CurKey = 188,
              CurIdx = 444, ExtSize = 446, Banner = 448, Salt = 488, ErFlag = 492, ErCode = 496;
constexpr int SingleSize = 512, MultiSize = 1024, ExtSizeMulti = 512;
// Multi-index part.
constexpr int MiCount = 514, MiCurIdx = 516, MiTable = 528, MiEntrySize = 20;
// Index-table entry.
constexpr int EntKeyLen = 0, EntHeight = 2, EntRoot = 4, EntCount = 12;
}  // namespace hdr

// ---- Free-list block (K bytes, never scrambled).
namespace fl {
constexpr int Type = 0, Count = 2, Next = 4, Mark = 8, Entries = 12;
}
// Entries one free-list block holds.
inline int FreeListCapacity(int keyBlockSize) { return (keyBlockSize - 20) / 4 + 1; }

// ---- Key block (K bytes).
namespace kb {
constexpr int Level = 0, Index = 2, Count = 4, Free = 6, Entries = 16;
}
// ---- Data block (D bytes).
namespace db {
constexpr int Type = 0, Index = 2, Count = 4, Free = 6, Prev = 8, Next = 12, Records = 16, HeaderSize = 16;
}
// A record must be shorter than this many bytes in a file of data block size D.
inline int RecordLimit(int dataBlockSize) { return (dataBlockSize - 32) / 4; }

// ---- Block positions.
// Where a position lies: file 0 is the main file, 1..127 extension files; offset in bytes.
struct FilePlace {
    int file;
    uint32_t offset;
};
FilePlace SplitPosition(uint32_t pos);
uint32_t JoinPosition(int file, uint32_t offset);
// The end position after a block of size bytes is placed at end (crossing into the next file past the
// 2 GiB mark of the current one).
uint32_t AdvanceEndPosition(uint32_t end, uint32_t size);
// AdvanceEndPosition, or false when the new end cannot be expressed: past the last extension file or
// the end limit, or inside an extension file at an offset that is not a multiple of 128 (block sizes
// that are not multiples of 128 fill the main file only).
bool AdvanceEndPositionExact(uint32_t end, uint32_t size, uint32_t& next);

// Name of extension file n (1..127) of the main file name: "#n" before the extension, else appended.
AnsiString ExtFileName(const AnsiString& mainName, int n);

// True when every one of n bytes is 0.
bool IsZeroKey(const uint8_t* key, int n);

}  // namespace ox
