// COxrTableInfo: counter, version and text records of a table's header index.
#include "recfile/table/OxrTableInfo.h"

#include <cstdio>
#include <cstring>

#include "recfile/engine/Orvex.h"
#include "recfile/table/OxrBuffer.h"
#include "recfile/table/OxrHeaderRecord.h"
#include "recfile/table/OxrLayout.h"

bool COxrTableInfo::Write_a(COrvex& file) {
    COxrBuffer rec(32);
    oxr::BeginHeaderRecord(rec, CounterKey);
    // The order of the values is the record format: Read_a assigns them back by position, so both
    // lists must change together.
    for (uint32_t v : {MaxRecId, MaxStrId, ColCount, RecUniv, RecUnivOpt}) rec.Add(static_cast<unsigned>(v));
    return oxr::WriteHeaderRecord(file, rec);
}

bool COxrTableInfo::Write_b(COrvex& file) {
    AnsiString text;
    text.sprintf(oxr::kVersionFormat, Version);
    return WriteStr(file, text, CounterKey + 1);
}

// The version text is not written when the counter record fails.
bool COxrTableInfo::Write(COrvex& file) { return Write_a(file) && Write_b(file); }

bool COxrTableInfo::Read(COrvex& file) {
    // Success depends on the counter record alone, since Read_b reports true even without a
    // version record.
    if (!Read_a(file)) return false;
    return Read_b(file);
}

bool COxrTableInfo::Read_a(COrvex& file) {
    COxrBuffer rec(64);
    if (!oxr::ReadHeaderRecord(file, CounterKey, rec)) return false;
    // A record cut short by damage reads its missing counters as 0.
    rec.Fill(0, 20);
    uint32_t* fields[] = {&MaxRecId, &MaxStrId, &ColCount, &RecUniv, &RecUnivOpt};
    // The values follow the 4-byte key, so they are read at offsets 4, 8, 12, 16 and 20.
    for (int i = 0; i < 5; ++i) *fields[i] = static_cast<uint32_t>(rec.GetInt(oxr::kRecIdLen + 4 * i));
    return true;
}

bool COxrTableInfo::Read_b(COrvex& file) {
    // Cleared first so that a missing or unreadable record gives 0, the older layout, and does not
    // leave the default of 110 standing.
    Version = 0;
    AnsiString text;
    int version = 0;
    if (ReadStr(file, text, CounterKey + 1) && std::sscanf(text.c_str(), oxr::kVersionFormat, &version) == 1)
        Version = version;
    return true;
}

// Rereading under the caller's lock keeps increments made by other writers. It also replaces all
// five counter-record fields of this object, so unsaved changes to them are lost. The raised value
// stays in its field: with 41 stored, kind 0 leaves MaxRecId at 42. The field is already raised
// when the write fails.
bool COxrTableInfo::Increment_a(COrvex& file, int kind) {
    if (kind < 0 || kind > 2) return false;
    if (!Read_a(file)) return false;
    uint32_t* counters[] = {&MaxRecId, &MaxStrId, &ColCount};
    ++*counters[kind];
    return Write_a(file);
}

bool COxrTableInfo::Increment(COrvex& file, int kind) {
    if (!file.Lock()) return false;
    // The result is held back so that the lock is released on failure too.
    bool ok = Increment_a(file, kind);
    file.Ulock();
    return ok;
}

// Changes memory only; the version, the scramble seed and the scramble option keep their values.
void COxrTableInfo::Init() { MaxRecId = MaxStrId = ColCount = 0; }

bool COxrTableInfo::WriteStr(COrvex& file, const AnsiString& text, unsigned key) {
    // Refused before anything is written: 1024 less the 4-byte key and the NUL leaves 1019 bytes,
    // the longest record ReadStr's buffer is meant for.
    if (text.Length() > oxr::kHeaderTextMax) return false;
    COxrBuffer rec(text.Length() + 8);
    oxr::BeginHeaderRecord(rec, key);
    // The extra byte stores the NUL at which ReadStr ends the text.
    rec.Add(text.c_str(), text.Length() + 1);
    return oxr::WriteHeaderRecord(file, rec);
}

bool COxrTableInfo::ReadStr(COrvex& file, AnsiString& out, unsigned key) {
    COxrBuffer rec(oxr::kHeaderRecMax);
    // On failure out is left as it was. A record holding just its key counts as missing, while one
    // holding the key and a NUL gives an empty text and true.
    if (!oxr::ReadHeaderRecord(file, key, rec) || rec.Length() <= oxr::kRecIdLen) return false;
    // The text ends at its NUL, or at the record's end when damage took the NUL away.
    const char* p = reinterpret_cast<const char*>(rec.Data()) + oxr::kRecIdLen;
    int n = rec.Length() - oxr::kRecIdLen;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(n));
    out = AnsiString(p, nul ? static_cast<int>(static_cast<const char*>(nul) - p) : n);
    return true;
}

// The offsets 2 to 5 used here and in the readers below give keys 3 to 6 while CounterKey is 1,
// matching kRecUserId to kRecAcTableId. Another CounterKey moves all the records together.
bool COxrTableInfo::WriteUserId(COrvex& file, const AnsiString& text) { return WriteStr(file, text, CounterKey + 2); }
bool COxrTableInfo::WriteGroupId(COrvex& file, const AnsiString& text) { return WriteStr(file, text, CounterKey + 3); }
bool COxrTableInfo::WriteAccMode(COrvex& file, const AnsiString& text) { return WriteStr(file, text, CounterKey + 4); }
bool COxrTableInfo::WriteAcTableId(COrvex& file, const AnsiString& text) {
    return WriteStr(file, text, CounterKey + 5);
}
bool COxrTableInfo::ReadUserId(COrvex& file, AnsiString& out) { return ReadStr(file, out, CounterKey + 2); }
bool COxrTableInfo::ReadGroupId(COrvex& file, AnsiString& out) { return ReadStr(file, out, CounterKey + 3); }
bool COxrTableInfo::ReadAccMode(COrvex& file, AnsiString& out) { return ReadStr(file, out, CounterKey + 4); }
bool COxrTableInfo::ReadAcTableId(COrvex& file, AnsiString& out) { return ReadStr(file, out, CounterKey + 5); }
