// CIdBitSet: pages of bits.
#include "recfile/conditions/IdBitSet.h"

bool CIdBitSet::Insert(uint32_t id) {
    const uint32_t page = id >> kPageBits;
    if (pages_.size() <= page) pages_.resize(static_cast<size_t>(page) + 1);
    std::unique_ptr<uint64_t[]>& p = pages_[page];
    if (!p) p.reset(new uint64_t[kPageWords]());
    const uint32_t bit = id & ((1u << kPageBits) - 1);
    uint64_t& word = p[bit >> 6];
    const uint64_t mask = uint64_t(1) << (bit & 63);
    if (word & mask) return false;
    word |= mask;
    return true;
}
