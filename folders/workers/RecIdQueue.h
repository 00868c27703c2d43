// CRecIdQueue: record ids gathered for a later pass, kept compactly: an id in the engine's own form ("123",
// or "2_123" for a further file) as one 64-bit number, any other text as it is. The texts come back
// exactly as they were added, in order.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/AnsiString.h"

class CRecIdQueue {
public:
    void Add(std::string_view id);
    int Count() const { return static_cast<int>(items_.size()); }
    // The id text added i-th.
    AnsiString Text(int i) const;
    void Clear();
    // Puts the ids of the engine's form in ascending order of file and id, before any other text (kept in
    // the order added): a pass over them then meets the table's blocks in order.
    void Sort();

    // The number of an id text in the engine's form: the id in the low 32 bits, the file number plus one
    // above (0 for an id without a file number); false for any other text, digits with a leading zero
    // included. Every number has exactly one such text (TextOf).
    static bool Number(std::string_view text, uint64_t& number);
    // The engine's id text of a number Number gave.
    static AnsiString TextOf(uint64_t number);

private:
    // A number, or kText and the position of the text among texts_.
    static constexpr uint64_t kText = uint64_t(1) << 63;
    std::vector<uint64_t> items_;
    std::vector<std::string> texts_;
};
