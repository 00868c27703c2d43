// CRecIdKeySet: the set of record-id keys a result has taken. A key is the record-id texts of one row (one
// per table of the result). Ids in the engine's own form ("123" or "2_123": a file number and an id) are
// kept as numbers: one id as a bit over its file's id range while that range stays dense (a table's ids
// run from 1 up), else in an open-addressing hash set of 64-bit values; several packed into one text of
// 8 bytes each; any other key (an id text in another form, or no id column at all) as its texts joined
// by ":". An id has exactly one such text, so two keys are equal exactly when their texts are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rtl/AnsiString.h"

class CRecIdKeySet {
public:
    // Adds the key of the texts ids[0..n-1]; true when it was not in the set before.
    bool Add(const std::string_view* ids, int n);
    // The same for a key of one id given as the number of its text (IdNumber's), with no text made.
    bool AddNumber(uint64_t number);
    // The number of keys held.
    int Count() const { return static_cast<int>(bitsHeld_ + used_ + packed_.size() + texts_.size()); }
    void Clear();

    // The number of the engine's id text: the id in the low 32 bits, the file number plus one above
    // (0 for an id without a file number); false for any other text, digits with a leading zero included.
    static bool IdNumber(std::string_view text, uint64_t& number);

private:
    // The ids of one file number (the number's upper 32 bits) taken, one bit each from id 0 up.
    struct IdBits {
        uint32_t file = 0;
        std::vector<uint64_t> words;
    };
    // The word and mask of the number's bit, growing its file's range while the bits stay no larger than
    // the hash set would be; false when the id lies beyond that (or too many files have bits already).
    bool BitOf(uint64_t number, uint64_t*& word, uint64_t& mask);
    bool HashHas(uint64_t number) const;
    bool HashAdd(uint64_t number);
    void Grow();

    std::vector<IdBits> bits_;
    size_t lastBits_ = 0;  // the file of the number before, looked at first
    size_t bitsHeld_ = 0;

    // Open addressing with linear probing; a slot holds the number plus one, 0 is free.
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
    std::unordered_set<std::string> packed_;
    std::unordered_set<std::string> texts_;
};
