// CIdBitSet: a set of 32-bit record ids. The first few ids are kept in a small array searched in order (a
// look-up by key returns one or a handful of records, and a fresh fetch per look-up should not make and clear
// a page); beyond that as bits, in pages of 65,536 ids made when first touched. The non-blocking fetches
// enter every id they return, so an id is tested and entered in a few instructions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CIdBitSet {
public:
    CIdBitSet() = default;
    CIdBitSet(const CIdBitSet&) = delete;
    CIdBitSet& operator=(const CIdBitSet&) = delete;

    // Enters id; true when it was not in the set.
    bool Insert(uint32_t id);
    // Empties the set.
    void Clear() {
        pages_.clear();
        few_ = 0;
    }

private:
    static constexpr int kPageBits = 16;
    static constexpr size_t kPageWords = (size_t(1) << kPageBits) / 64;
    static constexpr int kFewMax = 16;

    bool InsertBit(uint32_t id);

    uint32_t fewIds_[kFewMax];  // the first ids entered, while few_ <= kFewMax
    int few_ = 0;               // ids in fewIds_; kFewMax + 1 once they moved into the pages
    std::vector<std::unique_ptr<uint64_t[]>> pages_;  // by id >> kPageBits; null: no id there yet
};
