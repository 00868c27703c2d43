// OxChangeCache: the blocks a change (one span of the file lock) or an update batch wrote or read,
// waiting to be written back when it ends. A block is found by its position through an open-addressing
// table (no tree walk, no allocation on a hit); emptied, the cache keeps its entries and their buffers
// for the next change. The write-back takes the entries in order of position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ox {

// One block of the cache. writes == 0: clean (read, never written).
struct OxCacheEntry {
    int origin = 0;
    uint32_t pos = 0;
    std::vector<uint8_t> data;
    int hits = 0;
    int writes = 0;
    // Clean and as read from the main file, no check having amended it: its first write keeps the bytes
    // stored in the file in before, the journal's before-image of the block (no read of the file then).
    bool asRead = false;
    std::vector<uint8_t> before;  // empty unless so kept
};

class OxChangeCache {
public:
    OxChangeCache() = default;
    OxChangeCache(const OxChangeCache&) = delete;
    OxChangeCache& operator=(const OxChangeCache&) = delete;

    // The entry of the block at pos, or null.
    OxCacheEntry* Find(uint32_t pos);
    // The entry of the block at pos; a new one (no data, no hits, no writes) when there was none.
    OxCacheEntry& Get(uint32_t pos);
    size_t Size() const { return count_; }
    // Forgets every block (the buffers stay for the next ones).
    void Clear();
    // The entries in ascending order of position.
    std::vector<OxCacheEntry*> Ordered();

private:
    static constexpr int kNone = -1;
    // The slot that holds pos, or the empty slot where it would go.
    size_t Slot(uint32_t pos) const;
    // Makes the table large enough for one more entry.
    void Reserve();

    std::vector<OxCacheEntry> entries_;  // [0, count_) in use, in order of addition
    size_t count_ = 0;
    std::vector<int> table_;  // entry index or kNone; linear probing; a power of 2, at most half full
    int shift_ = 32;          // 32 - log2(table size)
};

}  // namespace ox
