// The engine's B+tree over one open file, internal to the engine (the public calls are in OxEngine.h):
// header transfer, path loading and write-back (OxPath.cpp), searches inside blocks (OxBlockSearch.cpp),
// the free lists (OxFreeList.cpp), and record and key inserts and deletes (OxTree.cpp).
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxHandle.h"
#include "recfile/values/OxrBigEndian.h"

namespace ox {

// Bytes of a buffer for a block of blockSize bytes: with slack after the block, so that reading a key
// past the end of a damaged record (at most a record limit plus a key further) never leaves the buffer.
inline int BufferSize(int blockSize) { return blockSize + blockSize / 4 + 2 * kMaxKeyLen + 16; }

// ---- Block access.
// Bytes of one key-block entry (key, then the child position) of the current index.
inline int KeyEntrySize(const OxHandle* h) { return h->hd.keyLen + 4; }
inline uint8_t* KeyEntry(const OxHandle* h, uint8_t* b, int i) { return b + kb::Entries + i * KeyEntrySize(h); }
inline const uint8_t* KeyEntry(const OxHandle* h, const uint8_t* b, int i) {
    return b + kb::Entries + i * KeyEntrySize(h);
}
// Entries a key block holds.
inline int KeyCapacity(const OxHandle* h) { return (h->K() - kb::Entries) / KeyEntrySize(h); }
// Keys of the current index compared as unsigned byte strings.
inline int KeyCmp(const OxHandle* h, const uint8_t* a, const uint8_t* b) { return oxrbe::KeyCmp(a, b, h->hd.keyLen); }
inline int ReadBlock(OxHandle* h, uint32_t pos, uint8_t* buf, int len) {
    return blk_io(*h->io, OX_IO_READ, pos, buf, len);
}
// While it lives, the handle's data blocks are read as blocks passed once (passing: without entering the
// block cache but for a block passed before, which enters into room the cache has: OxPassedBlocks) or as
// blocks read again (not passing);
// the mode before is restored at its end.
class PassingReads {
public:
    PassingReads(OxIoRequest& rq, bool passing) : rq_(rq), was_(rq.passing) { rq_.passing = passing; }
    ~PassingReads() { rq_.passing = was_; }
    PassingReads(const PassingReads&) = delete;
    PassingReads& operator=(const PassingReads&) = delete;

private:
    OxIoRequest& rq_;
    const bool was_;
};
// Reads a key block of the tree. Key blocks are passed by look-up after look-up, so they are kept in the
// block cache even while the handle's blocks are passed once.
inline int ReadKeyBlock(OxHandle* h, uint32_t pos, uint8_t* buf) {
    const PassingReads again(*h->io, false);
    return ReadBlock(h, pos, buf, h->K());
}
inline int WriteBlock(OxHandle* h, uint32_t pos, uint8_t* buf, int len) {
    return blk_io(*h->io, OX_IO_WRITE, pos, buf, len);
}
// Before a passing read of the data block of entry i of key block b (the path's level 1): a walk that
// reads the key block's children one after the other gets the next ones read in one batch
// (OxReadAhead::SiblingsWanted). The batch counts as a read of the file: the walk's view is confirmed after
// it, as after any block read from the file.
void ReadSiblingsAhead(OxHandle* h, const uint8_t* b, int i);
// As ReadSiblingsAhead, before a passing read of the data block at pos that the chain leads to from the
// path's data block: when pos is a child of the path's key block.
void ReadNextSiblingsAhead(OxHandle* h, uint32_t pos);
// Makes buf at least BufferSize(size) bytes (zeroed when it grows).
void EnsureBlockBuffer(std::vector<uint8_t>& buf, int size);
// True when a position read from a block or the header may name a block: past the header, before the end.
bool PlausibleBlock(const OxHandle* h, uint32_t pos);

// ---- Key-block search.
// Position of the first entry of key block b whose key is not below key; found when it is equal.
int srch_key_blk(const OxHandle* h, const uint8_t* b, const uint8_t* key, bool& found);
// The child of key block b that covers key: the equal entry's, else the last entry below the key's.
uint32_t ChildFor(const OxHandle* h, const uint8_t* b, const uint8_t* key);
// The entry of key block b whose child covers key.
int ChildEntry(const OxHandle* h, const uint8_t* b, const uint8_t* key);
// True when block b of the given level, reached through a parent entry of key low (the root: the all-zero
// key) followed by one of key high (null: none), lies where the tree says: it begins with low and, a
// data block, ends below high. Cheap checks of a descent that keep a damaged tree from answering wrong.
bool BlockInPlace(const OxHandle* h, const uint8_t* b, int level, const uint8_t* low, const uint8_t* high);
// Checks a key block just read for level v: its level word and a count the block can hold; sets its
// free bytes from the count.
bool KeyBlockSound(const OxHandle* h, uint8_t* b, int v);
// Checks a data block just read for a place in the tree: a data block there holds at least one record
// (an index's first block its reserved record).
inline bool DataBlockSound(const uint8_t* b) { return GetU16(b) == 0 && GetI16(b + db::Count) >= 1; }

// ---- Free lists.
// Reads both free-list head blocks from the positions in the header.
int ReadFreeHeads(OxHandle* h);
// Takes a free key block (data = false) or data block position, or one at the end of the file set.
int alloc_blk(OxHandle* h, bool data, uint32_t& pos);
// Puts a freed block on the data (level 0) or key free list, starting a new head block when it is full.
int free_blk(OxHandle* h, uint32_t pos, int level);

// ---- Header.
// Reads the stored header image of the handle's kind into the handle's header fields.
int ReadHeaderImage(OxHandle* h);
// Reads the stored change counter into count (outside a batch, only the header bytes up to it).
int ReadStoredModCount(OxHandle* h, uint16_t& count);
// As ReadStoredModCount for the run stamps, asked on every look-up: outside a change two bytes straight from
// the main file. Leaves every error code as it was; false when the counter cannot be read.
bool PeekStoredModCount(OxHandle* h, uint16_t& count);
// Writes the handle's header fields as the stored image.
int WriteHeaderImage(OxHandle* h);

// ---- File lock for one operation.
// Takes the file lock unless a Lock_OX or a batch holds it; took tells whether this call took it.
int TakeLock(OxHandle* h, bool& took);
// Releases the lock when took is set.
int ReleaseLock(OxHandle* h, bool took);

// ---- Path.
// Loads the header and the path from the current index's root down to the data block that holds (or
// would hold) key, re-reading only blocks that moved or changed.
int load_path(OxHandle* h, const uint8_t* key);
// Loads the path for key and makes sure no other process changed the file meanwhile. A handle whose path
// was confirmed under the stored header it reads now walks on its own header copy, its path and its block
// cache; when that walk read blocks from the file, the file is confirmed again (ConfirmView). Otherwise
// load_path, repeated while another process writes into the file (then under the file lock).
int find_path(OxHandle* h, const uint8_t* key);
// For a call that confirmed its view with find_path and confirms it again before it answers (ConfirmView,
// when blocks were read from the file since): loads the path for key over the handle's own header copy,
// path buffers and block cache, without reading the stored header. On failure the path is forgotten.
int walk_own_path(OxHandle* h, const uint8_t* key);
// True when no other process is writing a change into the file now. A change overwrites bytes of the
// file only while its journal exists (it holds the file lock all the while), so a journal beside the file
// means a change half written, or left half written by a writer that died.
bool FileQuiet(OxIoRequest& rq);
// After reads without the file lock: true when what they read is the file as the stored header the
// handle's view holds describes it, that is the view is settled and the header is still that view (a
// writer changes the header before it overwrites any byte in place). The handle's own lock confirms at
// once. False: the caller forgets what it read.
bool ConfirmView(OxHandle* h);
// Writes the header, the free-list heads and every changed path block; -1 on the first failed write.
int flush_ox(OxHandle* h);
// After a failed change or a change of the file under the handle: forgets the path and free-list
// buffers and empties the block cache, so the next operation reads the file.
void InvalidatePath(OxHandle* h);
// Notes a stored header image read from the file with the block cache; true when it is the image the
// handle saw last (or, during a batch, the batch's own), false when the file changed: the cache is then
// emptied and the path must be read anew.
bool NoteHeaderImage(OxHandle* h, const uint8_t* img);
// Index from (1-based; 0: none) stops being current and index to becomes current: keeps from's path
// positions and buffers, and brings back to's when they are still valid (else its positions are cleared,
// so the next descent reads its blocks).
void SwitchPath(OxHandle* h, int from, int to);

// ---- Data-block search.
// Result of srch_dat_blk over the handle's record offsets (h->recOffsets).
struct DatSearch {
    bool found = false;
    int at = 0;      // index of the equal record, or of the first record above the key (count when none)
    int count = 0;   // records in the block
    int endOff = 0;  // offset just past the last record
};
// Fills h->recOffsets with the record offsets of data block b; returns the offset past the last record.
int RecordOffsets(OxHandle* h, const uint8_t* b);
// Searches the data block b for key (current index's key length and position).
DatSearch srch_dat_blk(OxHandle* h, const uint8_t* b, const uint8_t* key);
// srch_dat_blk over the current data block (path[0]) for readers: its record offsets are worked out once
// per block loaded and kept while h->offsetsOfPath holds.
DatSearch SearchPathBlock(OxHandle* h, const uint8_t* key);
// The key bytes of record i (at offset off) of data block b: the reserved first record of an index's
// first block has its key at record offset 0.
const uint8_t* RecKey(const OxHandle* h, const uint8_t* b, int off, int i);
// True when data block b, its records at offs, holds the place of key: key lies between its first and
// its last record, or past the last when the block is the index's last. A record of key, if the index
// holds one, is in that block, and a new one goes there.
bool BlockHolds(const OxHandle* h, const uint8_t* b, const std::vector<int>& offs, const uint8_t* key);
// BlockHolds for the path's data block, when its record offsets are known.
bool PathBlockHolds(const OxHandle* h, const uint8_t* key);

// ---- Changes. Require: the file lock held and find_path done for the record's key.
// Inserts a record of len bytes; mode 1 splits blocks in the middle, mode 2 (ascending input) moves only
// the last record.
int ins_rec(OxHandle* h, const uint8_t* rec, int len, int mode);
// Deletes the record with key from the current data block, merging the block into its predecessor when
// it has become nearly empty.
int del_rec_blk(OxHandle* h, const uint8_t* key);

// ---- Current key.
// Stores key as the handle's current key and as the current index's own current key.
void set_cur_key(OxHandle* h, const uint8_t* key);

// Writes block buf (len bytes) at pos, with the current index number in its offset-2 word.
int WriteTreeBlock(OxHandle* h, uint32_t pos, uint8_t* buf, int len);

}  // namespace ox
