// How a table lies in one multi-index record file: the format versions, the index numbers and key lengths
// of each version, the header-record keys, the column-definition keys and the column flags. The table
// layer takes every index number and key from here.
#pragma once
#include <cstdint>
#include <vector>

namespace oxr {

// ---- Format versions. New tables are version 110; anything below 110 is the older layout.
constexpr int kVersion = 110;
inline bool IsV110(int version) { return version >= 110; }

// ---- Index numbers (1-based engine indexes).
constexpr int kIdxHeader = 1;     // header records and column definitions
constexpr int kIdxBody = 2;       // record bodies, key = record id
constexpr int kIdxInt = 3;        // values of int columns
constexpr int kIdxUnsigned = 4;   // values of unsigned columns
constexpr int kIdxReal = 5;       // values of real columns
constexpr int kIdxOccur = 6;      // string occurrences (string id, record id)
constexpr int kIdxDict = 7;       // string dictionary (version 110: every string and keyword column)
constexpr int kIdxCont110 = 8;    // body continuation records, version 110
constexpr int kIdxPair = 9;       // pair index, version 110
constexpr int kIdxContOld = 21;   // body continuation records, older layout
constexpr int kIndexCount110 = 9;
constexpr int kIndexCountOld = 21;

// ---- Key lengths.
constexpr int kRecIdLen = 4;          // record ids and header-record numbers
constexpr int kContKeyLen = 5;        // record id and a sequence byte
constexpr int kDictKeyLen110 = 30;    // dictionary key of version 110
constexpr int kPairKeyLen = 20;       // pattern A (8), pattern B (8), record id (4)
constexpr int kOldStrKeyDefault = 20; // older layout: string width class of a column given no width
constexpr int kOldStrKeyMax = 228;    // older layout: the widest dictionary index

// Key lengths of the indexes of a new file of the version, index 1 first.
std::vector<int> IndexKeyLengths(int version);
// The same as the engine's index list: the count, then the key lengths.
std::vector<int16_t> EngineIndexList(int version);
// The layout an engine file's indexes (key lengths, index 1 first) have: kVersion when they are those of a
// version-110 table (the pair index may be missing), 0 for the older layout (the continuation index may be
// missing), -1 when the file is no table of either.
int LayoutOfIndexes(const std::vector<int>& keyLengths);
// Number of the body continuation index of the version (8 or 21).
inline int ContinuationIndex(int version) { return IsV110(version) ? kIdxCont110 : kIdxContOld; }

// ---- Header records (index 1, 4-byte big-endian key).
constexpr unsigned kRecCounters = 1;   // five ints: highest record id, highest string id, column counter,
                                       // body-scramble seed, body-scramble option
constexpr unsigned kRecVersion = 2;    // "OxRecord Version %d" with NUL
constexpr unsigned kRecUserId = 3;     // owner user id text
constexpr unsigned kRecGroupId = 4;    // owner group id text
constexpr unsigned kRecAccMode = 5;    // access-mode text "%x:%x:%x"
constexpr unsigned kRecAcTableId = 6;  // access-table id text
constexpr unsigned kRecColumns = 100;  // first column definition (101 when there is an access-table id)
constexpr const char* kVersionFormat = "OxRecord Version %d";
// Reading buffer of every header record and column definition: longer records do not fit the format.
constexpr int kHeaderRecMax = 1024;
// Longest text of records 3 to 6: the buffer less the key and the NUL.
constexpr int kHeaderTextMax = kHeaderRecMax - 4 - 1;

// ---- The record-id column, column 0 of every table.
constexpr const char* kRecIdColumn = "__REC__ID__";

// ---- Column flags.
constexpr unsigned kFlagUnique = 0x1;
constexpr unsigned kFlagDefMask = 0xE;     // default rule kind
constexpr unsigned kFlagDefOnUpdate = 0x10;
constexpr unsigned kFlagDefIfEmpty = 0x20;
constexpr unsigned kFlagDefAppend = 0x40;
constexpr unsigned kFlagNoIndex = 0x100;
// Default rule kinds (flags & kFlagDefMask).
constexpr unsigned kDefNone = 0, kDefIdNumber = 2, kDefDate = 4, kDefDateTime = 6, kDefFixed = 8,
                   kDefDate10 = 10;

}  // namespace oxr
