// OxBlockCache: the blocks one open file read or wrote lately, in memory form (descrambled and checked),
// so that reading them again costs no system call. It is bounded by bytes and gives up the least recently
// used block first.
//
// A cache holds blocks for one stored header image, its view: the handle compares the header it reads on
// every call with the view, and any other image (another writer's change, however small) drops every
// block. Blocks read from the file enter only while the view is settled, that is once no other process
// was seen writing a change back (FileQuiet) after the view's image was read; a writer makes the header
// differ before it overwrites any byte in place, so a reader that finds another header after it read
// blocks drops them all (ConfirmView), and a block read while a writer was half way through writing its
// change is never kept. Every block written through the handle replaces its entry (write-through), and the
// handle's own header writes become the view, so a writer keeps its cache. During an update batch the
// batch's own cache serves, and blocks read do not enter this one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ox {

// Capacity of each open file's cache in bytes of block data (4 MiB). Tests shorten it.
extern size_t BlockCacheBytes;

class OxBlockCache {
public:
    OxBlockCache() = default;
    OxBlockCache(const OxBlockCache&) = delete;
    OxBlockCache& operator=(const OxBlockCache&) = delete;

    // ---- The view.
    // True when img (len bytes of a stored header) is the view.
    bool SameView(const uint8_t* img, int len) const;
    // Makes img the view and forgets every block; settled: blocks read may enter from now on.
    void NewView(const uint8_t* img, int len, bool settled);
    // Makes img the view keeping the blocks: the handle changed the header itself (it holds the file
    // lock, so the blocks it did not write are still the file's). Settles the view.
    void OwnView(const uint8_t* img, int len);
    bool Settled() const { return settled_; }
    // Counts the views that began by NewView or Clear (not OwnView): what was read under an earlier
    // number may be stale.
    uint64_t ViewNumber() const { return viewNumber_; }
    void Settle() { settled_ = true; }
    // Forgets the view and every block.
    void Clear();

    // ---- Blocks.
    // The block of len bytes at pos, or null; a hit makes it the most recently used.
    const uint8_t* Find(uint32_t pos, int len);
    // A whole block just read from the file: kept while the view is settled.
    void Read(uint32_t pos, const uint8_t* buf, int len);
    // A block written to the file (ok) or not (a failed write): replaces the entry of the same length,
    // else drops the entry at pos (a block not held is not added). A header (pos 0) written becomes the
    // view.
    void Written(uint32_t pos, const uint8_t* buf, int len, bool ok);
    // Forgets the block at pos.
    void Drop(uint32_t pos);

    size_t Count() const { return count_; }
    size_t Bytes() const { return bytes_; }

private:
    static constexpr int kNone = -1;
    // An entry of the slab; prev and next link the entries in order of use, free ones through next.
    struct Entry {
        uint32_t pos = 0;
        std::vector<uint8_t> data;
        int prev = kNone;  // towards the most recently used
        int next = kNone;  // towards the least recently used
    };
    // The slot of the table that holds pos, or the empty slot where it would go.
    size_t Slot(uint32_t pos) const;
    // The entry of pos, or kNone.
    int Lookup(uint32_t pos) const;
    void Store(uint32_t pos, const uint8_t* buf, int len);
    // Removes entry e from the table, the list of use and the byte count, and frees it.
    void Remove(int e);
    void Unlink(int e);
    void PushFront(int e);
    // Makes the table large enough for one more entry.
    void Reserve();

    std::vector<uint8_t> view_;  // the stored header image the blocks belong to; empty: none
    bool settled_ = false;
    uint64_t viewNumber_ = 0;
    std::vector<Entry> entries_;  // the slab
    int free_ = kNone;            // first free entry of the slab
    std::vector<int> table_;      // open addressing, linear probing: entry index or kNone; a power of 2
    size_t count_ = 0;
    int head_ = kNone;  // most recently used
    int tail_ = kNone;  // least recently used
    size_t bytes_ = 0;
};

}  // namespace ox
