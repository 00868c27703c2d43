// Key and record layouts of the column indexes (see OxrIndexKeys.h).
#include "recfile/table/OxrIndexKeys.h"

#include <algorithm>
#include <cstring>

#include "recfile/values/OxrBigEndian.h"
#include "rtl/CodePage.h"

namespace oxr {

// A 4-byte value gives 2 + 4 + 4 = 10 bytes in version 110 and 12 in the older layout; a 6-byte
// value in the older layout reaches the full 14. The record id at the end keeps entries of equal
// values in different records distinct.
int NumericIndexKey(unsigned char* key, bool v110, int colNo, const unsigned char* value, int valueLen,
                    uint32_t recId) {
    int n = 0;
    if (v110) {
        oxrbe::Put16(key, static_cast<unsigned>(colNo));
        n = 2;
    } else {
        oxrbe::Put32(key, static_cast<uint32_t>(colNo));
        n = 4;
    }
    std::memcpy(key + n, value, static_cast<size_t>(valueLen));
    n += valueLen;
    oxrbe::Put32(key + n, recId);
    return n + 4;
}

int DictStoredLength(const unsigned char* text, int n) {
    if (n <= kDictStoredMax) return n;
    // Offset 200 is the first byte that would be dropped; if it is a trail byte, it is kept with
    // its lead byte.
    return IsTrailByteAt(reinterpret_cast<const char*>(text), n, kDictStoredMax) ? kDictStoredMax + 1 : kDictStoredMax;
}

void DictKey(unsigned char* key, int colNo, const unsigned char* text, int n, uint32_t sid) {
    // Zeroing first pads short texts, so the same column, text and id produce identical key bytes.
    std::memset(key, 0, kDictKeyLen);
    oxrbe::Put16(key, static_cast<unsigned>(colNo));
    std::memcpy(key + 2, text, static_cast<size_t>(std::min(n, kDictPrefixText)));
    oxrbe::Put32(key + kDictSidPos, sid);
}

// A 6-byte text gives a 41-byte record. The key holds at most 24 bytes of the text, so the longer
// stored copy after it is what tells apart texts with the same prefix.
int DictRecord(unsigned char* rec, int colNo, const unsigned char* text, int n, uint32_t sid, uint32_t refCount) {
    DictKey(rec, colNo, text, n, sid);
    oxrbe::Put32(rec + kDictRefPos, refCount);
    int d = DictStoredLength(text, n);
    // The stored length is at most 201, so it fits in one byte.
    rec[kDictStoredLenPos] = static_cast<unsigned char>(d);
    std::memcpy(rec + kDictTextPos, text, static_cast<size_t>(d));
    return kDictTextPos + d;
}

bool DictRecordHolds(const unsigned char* rec, int recLen, const unsigned char* text, int d) {
    // The length test must come first: it ensures that both the length byte and the d text bytes
    // lie inside the record before they are read.
    return recLen >= kDictTextPos + d && rec[kDictStoredLenPos] == d &&
           std::memcmp(rec + kDictTextPos, text, static_cast<size_t>(d)) == 0;
}

// keyLen must be at least 4, since the column number is written in full and the remainder is the
// room for text.
void OldDictKey(unsigned char* key, int keyLen, int colNo, const unsigned char* text, int n) {
    std::memset(key, 0, static_cast<size_t>(keyLen));
    oxrbe::Put32(key, static_cast<uint32_t>(colNo));
    std::memcpy(key + kOldDictColLen, text, static_cast<size_t>(std::min(n, keyLen - kOldDictColLen)));
}

// With the string id leading, the entries of one string are adjacent in byte order and sorted by
// record id.
void OccurKey(unsigned char* key, uint32_t sid, uint32_t recId) {
    oxrbe::Put32(key, sid);
    oxrbe::Put32(key + 4, recId);
}

void NumericPattern(unsigned char* pat, int colNo, const unsigned char* value, int valueLen) {
    std::memset(pat, 0, kPatternLen);
    oxrbe::Put16(pat, static_cast<unsigned>(colNo));
    // A 4-byte value leaves the last two bytes zero from the memset; a 6-byte value fills the
    // pattern.
    std::memcpy(pat + 2, value, static_cast<size_t>(std::min(valueLen, kPatternLen - 2)));
}

void StringPattern(unsigned char* pat, int colNo, uint32_t sid) {
    std::memset(pat, 0, kPatternLen);
    oxrbe::Put16(pat, static_cast<unsigned>(colNo));
    oxrbe::Put32(pat + 2, sid);
}

// Writes 20 bytes. Swapping patA and patB gives a different key, so a lookup must use the order in
// which the entry was stored.
void PairKey(unsigned char* key, const unsigned char* patA, const unsigned char* patB, uint32_t recId) {
    std::memcpy(key, patA, kPatternLen);
    std::memcpy(key + kPatternLen, patB, kPatternLen);
    oxrbe::Put32(key + 2 * kPatternLen, recId);
}

}  // namespace oxr
