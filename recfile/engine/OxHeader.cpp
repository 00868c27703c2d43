// Header image conversion: every field at its stored offset, big-endian except the salt and the last
// writer's error flag and code, which are little-endian.
#include "recfile/engine/OxHeader.h"

#include <cstring>

namespace ox {

// Converts the header between the struct the engine works with and its stored image, both
// directions using the same offsets. The fields common to all files come first, then the index
// table when the image is large enough and the header is multi-index. Neither direction reports an
// error, and the buffer must hold at least the 512 bytes of the common part.
void EncodeHeader(const OxHeader& h, uint8_t* out, int size) {
    // Bytes that no field covers, such as 104 to 167 between the path and the free-list heads, are
    // stored as 0.
    std::memset(out, 0, size);
    PutU16(out + hdr::Type, kTypeHeader);
    PutU16(out + hdr::KeyBlk, static_cast<uint32_t>(h.keyBlk));
    PutU16(out + hdr::DatBlk, static_cast<uint32_t>(h.datBlk));
    PutU16(out + hdr::ModCnt, h.modCnt);
    PutU16(out + hdr::Format8, 1);
    // The stored word is 0 whatever h.changed says; that mark tells of the header in memory, and
    // decoding clears it too.
    PutU16(out + hdr::Changed, 0);
    PutU16(out + hdr::CurKeyLen, static_cast<uint32_t>(h.curKeyLen));
    PutU16(out + hdr::CurRecMark, static_cast<uint32_t>(h.curRecMark));
    PutU32(out + hdr::Format16, 1);
    PutU32(out + hdr::Format20, 1);
    PutU32(out + hdr::RecCount, static_cast<uint32_t>(h.recCount));
    PutU32(out + hdr::EndPos, h.endPos);
    PutU16(out + hdr::KeyPos, static_cast<uint32_t>(h.keyPos));
    PutU16(out + hdr::KeyLen, static_cast<uint32_t>(h.keyLen));
    PutU16(out + hdr::State, static_cast<uint32_t>(h.state));
    PutU16(out + hdr::Height, static_cast<uint32_t>(h.height));
    for (int i = 0; i < kPathSlots; ++i) PutU32(out + hdr::Path + 4 * i, h.path[i]);
    PutU32(out + hdr::KeyFreeHead, h.keyFreePos);
    PutU32(out + hdr::DatFreeHead, h.datFreePos);
    // The whole key buffer goes out, not just curKeyLen bytes; it fills 188 to 443, right up to
    // CurIdx.
    std::memcpy(out + hdr::CurKey, h.curKey, kMaxKeyLen);
    PutU16(out + hdr::CurIdx, static_cast<uint32_t>(h.curIdx));
    PutU16(out + hdr::ExtSize, static_cast<uint32_t>(h.extSize));
    std::memcpy(out + hdr::Banner, h.banner, kBannerLen);
    PutU32LE(out + hdr::Salt, h.salt);
    PutU32LE(out + hdr::ErFlag, h.erFlag);
    PutU32LE(out + hdr::ErCode, h.erCode);
    if (size >= hdr::MultiSize && h.IsMulti()) {
        PutU16(out + hdr::MiCount, static_cast<uint32_t>(h.idxCount));
        PutU16(out + hdr::MiCurIdx, static_cast<uint32_t>(h.idxCurCopy));
        // Entry 2 starts at 528 + 2 * 20 = 568, with its root at 572. The bound of 24 entries ends
        // the table at 1008, inside the 1024 bytes.
        for (int i = 0; i < h.idxCount && i < kMaxIndexes; ++i) {
            uint8_t* e = out + hdr::MiTable + hdr::MiEntrySize * i;
            PutU16(e + hdr::EntKeyLen, static_cast<uint32_t>(h.idx[i].keyLen));
            PutU16(e + hdr::EntHeight, static_cast<uint32_t>(h.idx[i].height));
            PutU32(e + hdr::EntRoot, h.idx[i].root);
            PutU32(e + hdr::EntCount, static_cast<uint32_t>(h.idx[i].count));
        }
    }
}

// The type and format words are not looked at here, so a caller that needs to know whether the
// block is a header must check them itself.
void DecodeHeader(const uint8_t* in, int size, OxHeader& h) {
    h.keyBlk = GetI16(in + hdr::KeyBlk);
    // Unsigned, unlike the key block size: a stored 0x8000 gives 32768 here, where GetI16 would
    // give -32768.
    h.datBlk = GetU16(in + hdr::DatBlk);
    h.modCnt = GetU16(in + hdr::ModCnt);
    h.changed = false;
    h.curKeyLen = GetU16(in + hdr::CurKeyLen);
    h.curRecMark = GetI16(in + hdr::CurRecMark);
    h.recCount = GetI32(in + hdr::RecCount);
    h.endPos = GetU32(in + hdr::EndPos);
    h.keyPos = GetI16(in + hdr::KeyPos);
    h.keyLen = GetU16(in + hdr::KeyLen);
    h.state = GetI16(in + hdr::State);
    h.height = GetI16(in + hdr::Height);
    for (int i = 0; i < kPathSlots; ++i) h.path[i] = GetU32(in + hdr::Path + 4 * i);
    h.keyFreePos = GetU32(in + hdr::KeyFreeHead);
    h.datFreePos = GetU32(in + hdr::DatFreeHead);
    std::memcpy(h.curKey, in + hdr::CurKey, kMaxKeyLen);
    h.curIdx = GetI16(in + hdr::CurIdx);
    h.extSize = GetI16(in + hdr::ExtSize);
    std::memcpy(h.banner, in + hdr::Banner, kBannerLen);
    h.salt = GetU32LE(in + hdr::Salt);
    h.erFlag = GetU32LE(in + hdr::ErFlag);
    h.erCode = GetU32LE(in + hdr::ErCode);
    h.idxCount = 0;
    h.idxCurCopy = 0;
    // Clears what h held before, so that a struct used again keeps no index entries of an earlier
    // image.
    for (auto& e : h.idx) e = OxIndexEntry();
    // Asked only now, when the common fields of h already hold the values of this image.
    if (size >= hdr::MultiSize && h.IsMulti()) {
        h.idxCount = GetI16(in + hdr::MiCount);
        h.idxCurCopy = GetI16(in + hdr::MiCurIdx);
        // idxCount keeps the stored number, but no more than kMaxIndexes entries are read; a
        // negative count reads none.
        for (int i = 0; i < h.idxCount && i < kMaxIndexes; ++i) {
            const uint8_t* e = in + hdr::MiTable + hdr::MiEntrySize * i;
            h.idx[i].keyLen = GetI16(e + hdr::EntKeyLen);
            h.idx[i].height = GetI16(e + hdr::EntHeight);
            h.idx[i].root = GetU32(e + hdr::EntRoot);
            h.idx[i].count = GetI32(e + hdr::EntCount);
        }
    }
}

}  // namespace ox
