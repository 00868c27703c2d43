// OxReadAhead: the blocks of one-pass walks that go up the main file, read a window at a time. A walk that
// passes data blocks in ascending places (every block of a table, or most of them) would make one read
// call per block; once a read lands just after the one before of its walk, the next read brings a whole
// window, and the blocks after it are copied from there. Walks over two trees of one file take turns (an
// index and the bodies it names), so each of a few windows follows a walk of its own. A window belongs to
// the block cache's view and to the handle's write count when it was read, and is only filled while that
// view is settled, so it is as good as a cached block: it serves only while both are unchanged (see
// OxBlockCache).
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
    // Forgets every window.
    void Clear();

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
};

}  // namespace ox
