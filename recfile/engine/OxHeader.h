// The engine header (block 0) as the handle keeps it in host order, and its conversion to and from the
// stored 512-byte (single-index) or 1024-byte (multi-index) image.
#pragma once
#include <cstdint>

#include "recfile/engine/OxFormat.h"

namespace ox {

// One entry of a multi-index file's index table.
struct OxIndexEntry {
    int keyLen = 0;
    int height = 0;
    uint32_t root = 0;
    int32_t count = 0;
};

struct OxHeader {
    int keyBlk = 0;        // K (stored as a signed 16-bit word)
    int datBlk = 0;        // D
    uint16_t modCnt = 0;   // change counter, modulo 65536
    bool changed = false;  // unwritten changes (stored as 0)
    int curKeyLen = 0;
    int curRecMark = 0;
    int32_t recCount = 0;  // all records of all indexes, reserved records not counted
    uint32_t endPos = 0;   // where the next block at the end goes
    int keyPos = 0;
    int keyLen = 0;
    int state = 0;  // 3 created, 1 opened, 2 loaded, 0 created and closed
    int height = 0;
    uint32_t path[kPathSlots] = {};
    uint32_t keyFreePos = 0;
    uint32_t datFreePos = 0;
    uint8_t curKey[kMaxKeyLen] = {};
    int curIdx = 1;
    int extSize = 0;  // 0 single-index, 512 multi-index
    uint8_t banner[kBannerLen] = {};
    uint32_t salt = 0;
    uint32_t erFlag = 0;
    uint32_t erCode = 0;
    // Multi-index part.
    int idxCount = 0;
    int idxCurCopy = 0;
    OxIndexEntry idx[kMaxIndexes];

    bool IsMulti() const { return extSize == hdr::ExtSizeMulti; }
    int ImageSize() const { return IsMulti() ? hdr::MultiSize : hdr::SingleSize; }
};

// Writes the stored image of h into out (size bytes: 512, or 1024 for a multi-index header); bytes the
// format leaves zero are zero.
void EncodeHeader(const OxHeader& h, uint8_t* out, int size);
// Reads the stored image (size 512 or 1024) into h; the multi-index part only when size is 1024 and the
// image says it is a multi-index header.
void DecodeHeader(const uint8_t* in, int size, OxHeader& h);
// The change counter of a stored image.
inline uint16_t StoredModCount(const uint8_t* in) { return GetU16(in + hdr::ModCnt); }

}  // namespace ox
