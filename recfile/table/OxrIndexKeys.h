// The keys and records of the column indexes of a table file, laid out byte by byte: value index entries of
// numeric columns, the string dictionary (version 110 and the older layout), string occurrences, and the
// pair index with its 8-byte value patterns. Plain functions over bytes; the table object (OxRecord) stores
// and looks them up through its file. Every integer is big-endian.
#pragma once
#include <cstdint>

#include "recfile/table/OxrLayout.h"

namespace oxr {

// ---- Value index entries of int, unsigned and real columns (key only): column number (2 bytes in
// version 110, 4 in the older layout), the value's key form (4 or 6 bytes), record id (4).
constexpr int kNumKeyMax = 14;
// Writes the entry into key (room for kNumKeyMax bytes) and returns its length.
int NumericIndexKey(unsigned char* key, bool v110, int colNo, const unsigned char* value, int valueLen,
                    uint32_t recId);

// ---- String dictionary, version 110 (index 7, key length 30): column number (2), the text with its NUL
// cut at 24 bytes and zero-padded, string id (4); then reference count (4), stored length (1), stored text.
constexpr int kDictPrefixText = 24;
constexpr int kDictPrefixLen = 26;  // column number and text prefix: what texts of one prefix share
constexpr int kDictSidPos = 26;
constexpr int kDictKeyLen = 30;
constexpr int kDictRefPos = 30;
constexpr int kDictStoredLenPos = 34;
constexpr int kDictTextPos = 35;
constexpr int kDictStoredMax = 200;
constexpr int kDictRecMax = kDictTextPos + kDictStoredMax + 1;
// Texts this long (with NUL) or longer are not identified by their key prefix: the long-text cache holds them.
constexpr int kLongTextMin = kDictPrefixText + 1;

// Stored length of a text of n bytes (its NUL included when it has one): n up to 200; above, 200, or 201
// when byte 200 would split a double-byte Shift_JIS character.
int DictStoredLength(const unsigned char* text, int n);
// The key prefix and string id of a text (writes kDictKeyLen bytes).
void DictKey(unsigned char* key, int colNo, const unsigned char* text, int n, uint32_t sid);
// The whole dictionary record (room for kDictRecMax bytes); returns its length.
int DictRecord(unsigned char* rec, int colNo, const unsigned char* text, int n, uint32_t sid, uint32_t refCount);
// True when the dictionary record rec of recLen bytes holds a text of stored length d equal to text's first
// d bytes.
bool DictRecordHolds(const unsigned char* rec, int recLen, const unsigned char* text, int d);

// ---- String dictionary, older layout (index by key length): column number (4) and the text with its NUL
// zero-padded (or cut) to the key length; then string id (4) and reference count (4).
constexpr int kOldDictColLen = 4;
// Writes keyLen bytes.
void OldDictKey(unsigned char* key, int keyLen, int colNo, const unsigned char* text, int n);

// ---- String occurrences (index 6): string id (4), record id (4); no data.
constexpr int kOccurKeyLen = 8;
void OccurKey(unsigned char* key, uint32_t sid, uint32_t recId);

// ---- Pair index (index 9, version 110): pattern A (8), pattern B (8), record id (4). A pattern is the
// column number (2), then a 4-byte numeric key form or string id and two zero bytes, or a 6-byte real key.
constexpr int kPatternLen = 8;
void NumericPattern(unsigned char* pat, int colNo, const unsigned char* value, int valueLen);
void StringPattern(unsigned char* pat, int colNo, uint32_t sid);
void PairKey(unsigned char* key, const unsigned char* patA, const unsigned char* patB, uint32_t recId);

}  // namespace oxr
