// The filter of blocks passing reads have brought in.
#include "recfile/engine/OxPassedBlocks.h"

namespace ox {

bool OxPassedBlocks::PassedAgain(uint32_t pos) {
    if (bits_.empty()) bits_.assign(kBits / 64, 0);
    // Blocks lie at multiples of a few hundred bytes: the multiplication spreads their positions.
    const uint32_t bit = static_cast<uint32_t>((uint64_t{pos} * 0x9E3779B97F4A7C15ull) >> 45) & (kBits - 1);
    uint64_t& word = bits_[bit / 64];
    const uint64_t mask = uint64_t{1} << (bit % 64);
    const bool again = (word & mask) != 0;
    word |= mask;
    return again;
}

void OxPassedBlocks::Clear() { bits_.clear(); }

}  // namespace ox
