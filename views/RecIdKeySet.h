// CRecIdKeySet: the set of record-id keys a result has taken. A key is the record-id texts of one row (one
// per table of the result). Ids in the engine's own form ("123" or "2_123": a file number and an id) are
// kept as numbers: one id in an open-addressing hash set of 64-bit values, several packed into one text of
// 8 bytes each; any other key (an id text in another form, or no id column at all) as its texts joined
// by ":". An id has exactly one such text, so two keys are equal exactly when their texts are.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "rtl/AnsiString.h"

class CRecIdKeySet {
public:
    // Adds the key of the texts ids[0..n-1]; true when it was not in the set before.
    bool Add(const AnsiString* const* ids, int n);
    // The number of keys held.
    int Count() const { return static_cast<int>(used_ + packed_.size() + texts_.size()); }
    void Clear();

    // The number of the engine's id text: the id in the low 32 bits, the file number plus one above
    // (0 for an id without a file number); false for any other text, digits with a leading zero included.
    static bool IdNumber(const AnsiString& text, uint64_t& number);

private:
    bool AddNumber(uint64_t number);
    void Grow();

    // Open addressing with linear probing; a slot holds the number plus one, 0 is free.
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
    std::unordered_set<std::string> packed_;
    std::unordered_set<std::string> texts_;
};
