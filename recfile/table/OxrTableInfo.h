// COxrTableInfo: the header records of a table file (index 1): the counter record (highest record id,
// highest string id, column counter, body-scramble seed and option), the version text, and the owner,
// group, access-mode and access-table texts. A plain value object; table operations make one per use.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

class COrvex;

class COxrTableInfo {
public:
    COxrTableInfo() = default;

    // Writes record 1 from the fields (update, else add).
    bool Write_a(COrvex& file);
    // Writes record 2, "OxRecord Version %d" of Version (update, else add).
    bool Write_b(COrvex& file);
    // Write_a, then Write_b.
    bool Write(COrvex& file);
    // Reads record 1 (false when absent), then Read_b.
    bool Read(COrvex& file);
    // Reads record 1 into the fields; false when absent.
    bool Read_a(COrvex& file);
    // Sets Version from record 2, or to 0 when the record is missing or does not hold the version text;
    // always true.
    bool Read_b(COrvex& file);
    // Rereads record 1, raises one counter (kind 0 highest record id, 1 highest string id, 2 column
    // counter) and writes it back. Requires: the caller holds the file lock. False when record 1 is
    // missing, the kind is another number or the write fails.
    bool Increment_a(COrvex& file, int kind);
    // Increment_a under the file lock, which it takes and releases; false when the lock cannot be had.
    bool Increment(COrvex& file, int kind);
    // Zeroes the three counters.
    void Init();

    // Text records (update, else add); false when the text is longer than the format holds
    // (1019 bytes) or the write fails.
    bool WriteStr(COrvex& file, const AnsiString& text, unsigned key);
    bool WriteUserId(COrvex& file, const AnsiString& text);
    bool WriteGroupId(COrvex& file, const AnsiString& text);
    bool WriteAccMode(COrvex& file, const AnsiString& text);
    bool WriteAcTableId(COrvex& file, const AnsiString& text);
    // Reads a text record; false when it is missing or holds no more than its key.
    bool ReadStr(COrvex& file, AnsiString& out, unsigned key);
    bool ReadUserId(COrvex& file, AnsiString& out);
    bool ReadGroupId(COrvex& file, AnsiString& out);
    bool ReadAccMode(COrvex& file, AnsiString& out);
    bool ReadAcTableId(COrvex& file, AnsiString& out);

    int HeaderIdx = 1;         // index of the header records
    unsigned CounterKey = 1;   // key of record 1; records 2 to 6 are this key plus 1 to 5
    uint32_t MaxRecId = 0;     // highest record id issued
    uint32_t MaxStrId = 0;     // highest string id issued
    uint32_t ColCount = 0;     // column counter
    int Version = 110;         // format version
    uint32_t RecUniv = 0;      // body-scramble seed of this file
    uint32_t RecUnivOpt = 0;   // body-scramble option of this file
};
