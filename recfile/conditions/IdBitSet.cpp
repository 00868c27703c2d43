// CIdBitSet: the small array of the first ids, then pages of bits.
#include "recfile/conditions/IdBitSet.h"

bool CIdBitSet::Insert(uint32_t id) {
    if (few_ <= kFewMax) {
        for (int i = 0; i < few_; ++i)
            if (fewIds_[i] == id) return false;
        if (few_ < kFewMax) {
            fewIds_[few_++] = id;
            return true;
        }
        // The array is full: its ids and every later one go into the pages.
        for (int i = 0; i < kFewMax; ++i) InsertBit(fewIds_[i]);
        few_ = kFewMax + 1;
    }
    return InsertBit(id);
}

bool CIdBitSet::InsertBit(uint32_t id) {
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
