// CRecId: a cursor over the record ids filed under one key prefix of a stream (a string id in the string
// occurrence index, a value key in a value index, or a record id itself), moved forward by the leapfrog
// intersection of a condition module. CRecIdList: one cursor per stream, at the same positions.
#pragma once
#include <cstdint>

#include "recfile/table/OxrBuffer.h"
#include "recfile/conditions/OxrCondControl.h"
#include "recfile/conditions/OxrIndexGap.h"
#include "rtl/List.h"

class COrvex;
class COxrColInfo;
class CStringId;
class CStringIdList;

class CRecId {
public:
    CRecId() = default;
    CRecId(const CRecId&) = delete;
    CRecId& operator=(const CRecId&) = delete;

    // Takes the stream's column, seek index and current prefix; the record id starts at 0.
    void SetStream(CStringId* stream);
    // Moves to the next record id under the prefix above the current one (GetGrt) or at or above it
    // (GetGte); false when none is left or the file failed (GetFault).
    bool GetGrt(COrvex& file);
    bool GetGte(COrvex& file);
    // As GetGrt, noting in gap what a read that finds the next entry outside the prefix established (the
    // entry after the last one under it: often the first of the stream's next prefix).
    bool GetGrt(COrvex& file, COxrIndexGap& gap);
    // Answers GetGrt from gap when it can: 1 moved to the entry gap found, 0 none is left under the prefix,
    // -1 gap does not tell (GetGrt must read).
    int GetGrtFrom(const COxrIndexGap& gap);
    // Sets the record id part of the key.
    void SetRecId(uint32_t id);
    uint32_t GetRecId() const;
    // <0, 0, >0: this cursor's record id against other's.
    int Compare(const CRecId& other) const;
    CStringId* Stream() const { return stream_; }
    const COxrReadFault& GetFault() const { return fault_; }

private:
    bool Move(COrvex& file, bool orEqual, COxrIndexGap* gap);

    COxrColInfo* column_ = nullptr;
    int width_ = 0;           // prefix width
    COxrBuffer key_{8};       // prefix, then the record id
    int idAt_ = 0;            // where the record id lies in key_
    int seekIdx_ = 0;
    CStringId* stream_ = nullptr;
    COxrReadFault fault_;
};

class CRecIdList : public TList {
public:
    CRecIdList() = default;
    ~CRecIdList() override { ClearItems(); }
    void ClearItems();
    void Clear() override { ClearItems(); }
    CRecId* Get(int i) const { return i >= 0 && i < Count() ? static_cast<CRecId*>(Items(i)) : nullptr; }
    // One cursor per stream (made as needed); the cursors of enabled streams start under the streams'
    // current prefixes.
    void SetStrIds(const CStringIdList& streams);
};
