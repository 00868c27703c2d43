// OxChangeCache: the blocks a change (one span of the file lock) or an update batch wrote or read,
// waiting to be written back when it ends. A block is found by its position through an open-addressing
// table (no tree walk, no allocation on a hit); emptied, the cache keeps its entries and their buffers
// for the next change. The buffers of a large cache come from its block arena (see OxBlockArena). The write-back takes the changed (dirty) entries in order of position; the cache
// counts them, so that its owner bounds them apart from the clean ones, which it may drop at any time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "recfile/engine/OxBlockArena.h"

namespace ox {

// Bytes of changed blocks a change's cache holds before it writes them back early, whatever the number
// of blocks allows (64 MiB). Tests shorten it.
extern size_t ChangeCacheBytes;

// One block of the cache. writes == 0: clean (read, or written back already). writes changes only
// through the cache (Wrote, SetClean), which counts the dirty entries.
struct OxCacheEntry {
    int origin = 0;
    uint32_t pos = 0;
    BlockBytes data;
    int hits = 0;
    int writes = 0;
    bool used = false;  // found since the last DropClean: a clean entry so kept survives it once
    size_t dirtyBytes = 0;  // the length counted in the cache's dirty bytes while dirty
    // Clean and as read from the main file, no check having amended it: its first write keeps the bytes
    // stored in the file in before, the journal's before-image of the block (no read of the file then).
    bool asRead = false;
    BlockBytes before;  // empty unless so kept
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
    // Entries written in the change and not yet written back.
    size_t Dirty() const { return dirty_; }
    // Their bytes, as long as each was when it was first written.
    size_t DirtyBytes() const { return dirtyBytes_; }
    // Counts a write of e (its first makes it dirty); SetClean: e's bytes are the file's now.
    void Wrote(OxCacheEntry& e);
    void SetClean(OxCacheEntry& e);
    // Forgets every block (the buffers stay for the next ones).
    void Clear();
    // Forgets the block at pos (its buffer stays); other entries move. Costs a pass over the entries.
    void Drop(uint32_t pos);
    // Forgets the clean entries not used since the last call (the others lose their mark); all clean
    // ones when every one was used. With keep, only the oldest of them, as many as leave keep clean
    // entries (nothing when no more are held). Dirty entries stay; entries move, references to them go
    // stale.
    void DropClean(size_t keep = 0);
    // The entries (the dirty ones only with dirtyOnly) in ascending order of position.
    std::vector<OxCacheEntry*> Ordered(bool dirtyOnly = false);

private:
    static constexpr int kNone = -1;
    // Entries whose buffers come from the heap; the buffers of later ones come from the arena. A change
    // of a few records never maps a region; a batch's thousands of blocks fill regions instead of pages.
    static constexpr size_t kHeapEntries = 512;
    // The slot that holds pos, or the empty slot where it would go.
    size_t Slot(uint32_t pos) const;
    // Makes the table large enough for one more entry.
    void Reserve();
    // Puts every entry of [0, count_) into a table of size slots.
    void Rehash(size_t size);

    OxBlockArena arena_;  // before the entries: it outlives their buffers
    std::vector<OxCacheEntry> entries_;  // [0, count_) in use, in order of addition
    size_t count_ = 0;
    size_t dirty_ = 0;        // entries of [0, count_) with writes > 0
    size_t dirtyBytes_ = 0;   // the sum of their dirtyBytes
    struct TableSlot {
        uint32_t pos = 0;
        int entry = kNone;  // index into entries_, or kNone: an empty slot
    };
    std::vector<TableSlot> table_;  // linear probing; a power of 2, at most half full
    int shift_ = 32;          // 32 - log2(table size)
};

}  // namespace ox
