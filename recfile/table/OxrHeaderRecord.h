// Reading and writing one record of a table's header index (index 1): the counters, the version text,
// the owner and access texts and the column definitions all go through here, so the "update, else add"
// rule and the 1024-byte limit of these records live in one place.
#pragma once
#include "recfile/table/OxrBuffer.h"

class COrvex;

namespace oxr {

// Starts rec as a header record of the given key: the 4-byte big-endian key only.
void BeginHeaderRecord(COxrBuffer& rec, unsigned key);
// Writes rec into index 1: updates the record of its key, or adds it when there is none. False when the
// record is longer than a header record may be (nothing is then changed) or the engine refuses both.
bool WriteHeaderRecord(COrvex& file, const COxrBuffer& rec);
// Reads the record of key from index 1 into rec (its whole length, key included); the read position is
// set just past the key. False when the record is missing or unreadable.
bool ReadHeaderRecord(COrvex& file, unsigned key, COxrBuffer& rec);
// Deletes the record of key from index 1; false when there is none.
bool DeleteHeaderRecord(COrvex& file, unsigned key);
// Longest header record this file can hold: the format's 1024 bytes, or less when the engine's record
// limit is lower.
int HeaderRecordLimit(COrvex& file);

}  // namespace oxr
