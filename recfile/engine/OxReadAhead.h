// OxReadAhead: the blocks of one-pass walks that go up the main file, read a window at a time. A walk that
// passes data blocks in ascending places (every block of a table, or most of them) would make one read
// call per block; once a read lands just after the one before of its walk, the next read brings a whole
// window, and the blocks after it are copied from there. Walks over two trees of one file take turns (an
// index and the bodies it names), so each of a few windows follows a walk of its own. A window belongs to
// the block cache's view and to the handle's write count when it was read, and is only filled while that
// view is settled, so it is as good as a cached block: it serves only while both are unchanged (see
// OxBlockCache). A walk that reads the children of key blocks one after the other reads the blocks of the
// next children in one batch (BatchRead), kept under the same rules as a window.
#pragma once
#include <cstdint>
#include <vector>

class RandomAccessFile;

namespace ox {

class OxReadAhead {
public:
    // Copies the len bytes at off from a window into buf when one holds them for view and writes.
    bool Take(long long off, uint8_t* buf, int len, uint64_t view, uint64_t writes);
    // Reads the len bytes at off of f into buf by plain reads. With keep (the view is settled) and a read
    // that follows closely on one before, a whole window starting at off is read and kept. 0, or -1 with
    // errno set (EIO at the end of the file inside the block).
    int Read(RandomAccessFile* f, long long off, uint8_t* buf, int len, bool keep, uint64_t view, uint64_t writes);
    // Notes that a walk is about to read the data block of entry i (of count) of the key block at parent,
    // and answers how many blocks from that entry on are worth reading in one batch now (0: none): a walk
    // that reads the children of key blocks one after the other (every data block of an index, or nearly)
    // reads the next ones in batches, which cost one system call instead of one per block.
    int SiblingsWanted(uint32_t parent, int i, int count, int len);
    // Reads the n blocks of len bytes at offs of f in one batch and keeps them for view and writes (n at
    // most kBatchBlocks); nothing when f reads no batches. Take hands them out as it does a window's bytes.
    // True when a batch was read.
    bool ReadBatch(RandomAccessFile* f, const long long* offs, int n, int len, uint64_t view, uint64_t writes);
    // Forgets every window and batch.
    void Clear();

    // The most blocks, and bytes, of one batch.
    static constexpr int kBatchBlocks = 64, kBatchBytes = 128 << 10;

private:
    // A window's size follows what its walk used of the one before: copying a window costs about as much
    // as a few read calls, so a walk that skips most blocks reads smaller ones.
    static constexpr int kLeastBytes = 8 << 10, kWindowBytes = 64 << 10;
    static constexpr int kWindows = 4;
    struct Window {
        std::vector<uint8_t> bytes;
        long long start = 0;  // the file offset of bytes[0]
        int size = 0;         // the bytes read; 0: none
        int served = 0;       // the bytes handed out of it
        int want = 16 << 10;  // the size of its next read
        uint64_t view = 0, writes = 0;
        long long last = -1;  // the offset of the walk's last block
        uint64_t used = 0;    // when it served last
    };
    Window windows_[kWindows];
    uint64_t uses_ = 0;

    // A walk over the children of key blocks, and the blocks read ahead for it. Walks over two indexes
    // of one file take turns, so each of a few follows one.
    struct Siblings {
        uint32_t parent = 0;  // the key block of the child read last
        int next = -1;        // the entry expected next
        int streak = 0;       // children read one after the other
        bool atEnd = false;   // the child read last was its key block's last
        int batchEnd = 0;     // the entry of parent after the last one the batch read
        int want = 8;         // the size of the next batch
        uint64_t used = 0;
        std::vector<uint8_t> bytes;  // the batch: blocks of len bytes
        std::vector<long long> offs;
        int served = 0;       // the batch's blocks handed out
        int len = 0;
        uint64_t view = 0, writes = 0;
    };
    static constexpr int kSiblingWalks = 4;
    Siblings siblings_[kSiblingWalks];
    // Notes how much of the walk's batch served (the size of the next walk's first batch follows) and
    // forgets the batch.
    void JudgeBatch(Siblings& s);
    static constexpr int kLeastBatch = 2;
    int firstWant_ = 8;             // the size of a new walk's first batch
    Siblings* batchFor_ = nullptr;  // the walk SiblingsWanted answered last
    bool noBatches_ = false;        // the file read no batch: none is tried again
};

}  // namespace ox
