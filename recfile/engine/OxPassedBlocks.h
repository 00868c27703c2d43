// OxPassedBlocks: the main-file blocks that passing reads (one-pass walks, look-ups of scattered records)
// have brought in, so that a block passed again is known as one read again. A look-up of records in the
// order of another index (amounts, say, whose records lie all over the file) comes back to the same data
// blocks over and over: such a block, once passed a second time, enters the block cache (into room it
// has, pushing out no other block), while a walk that passes each block once keeps out of it. A filter of
// hashed positions: a block taken for passed that was not (two positions share a bit) only enters early.
#pragma once
#include <cstdint>
#include <vector>

namespace ox {

class OxPassedBlocks {
public:
    // Notes the block at pos as passed; true when it was (or shares its bit with one that was).
    bool PassedAgain(uint32_t pos);
    // Forgets every block.
    void Clear();

private:
    static constexpr uint32_t kBits = 1u << 19;  // 64 KiB of bits
    std::vector<uint64_t> bits_;
};

}  // namespace ox
