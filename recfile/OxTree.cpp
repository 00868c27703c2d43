// B+tree algorithms of the record-file engine: path loading, searches in key and data blocks, inserts
// with block splits, deletes with merges, free lists and write-back.
#include "recfile/OxTree.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "recfile/OxBlockIo.h"
#include "recfile/OxCall.h"
#include "recfile/OxStatistics.h"
#include "recfile/Tunables.h"
#include "recfile/WinTick.h"

namespace ox {

namespace {

// An entry is the key's bytes followed by the 4-byte position of the child block, so keyLen = 12
// gives 16 bytes per entry.
int EntrySize(const OxHandle* h) { return h->hd.keyLen + 4; }
uint8_t* Entry(const OxHandle* h, uint8_t* b, int i) { return b + kb::Entries + i * EntrySize(h); }
const uint8_t* Entry(const OxHandle* h, const uint8_t* b, int i) { return b + kb::Entries + i * EntrySize(h); }
int KeyCapacity(const OxHandle* h) { return (h->K() - kb::Entries) / EntrySize(h); }
// Keys compare as unsigned bytes over the full key length, so a key must be stored in a form whose
// byte order is its sort order.
int Cmp(const OxHandle* h, const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, h->hd.keyLen); }

// Grows only. A buffer that is too small is replaced by zeros, so its old contents are lost and
// pointers into it no longer hold.
void EnsureBuffer(std::vector<uint8_t>& buf, int size) {
    if (static_cast<int>(buf.size()) < BufferSize(size)) buf.assign(BufferSize(size), 0);
}

int ReadBlock(OxHandle* h, uint32_t pos, uint8_t* buf, int len) { return blk_io(*h->io, OX_IO_READ, pos, buf, len); }
int WriteRaw(OxHandle* h, uint32_t pos, uint8_t* buf, int len) { return blk_io(*h->io, OX_IO_WRITE, pos, buf, len); }

// Position of the first entry of key block b whose key is not below key; found when it is equal.
int srch_key_blk(const OxHandle* h, const uint8_t* b, const uint8_t* key, bool& found) {
    int n = GetI16(b + kb::Count);
    found = false;
    // Both searches give the same answer, the binary one from LimitVal_02_OX entries on. With keys
    // 10, 20, 30, key 20 gives position 1 and found, key 25 gives 2, key 40 gives 3, the count.
    if (AskKeyAMethod_OX == 1 && n >= LimitVal_02_OX) {
        int lo = 0, hi = n;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (Cmp(h, Entry(h, b, mid), key) < 0) lo = mid + 1;
            else hi = mid;
        }
        found = lo < n && Cmp(h, Entry(h, b, lo), key) == 0;
        return lo;
    }
    for (int i = 0; i < n; ++i) {
        int c = Cmp(h, key, Entry(h, b, i));
        if (c <= 0) {
            found = c == 0;
            return i;
        }
    }
    return n;
}

// The child of key block b that covers key: the equal entry's, else the last entry below the key's.
uint32_t ChildFor(const OxHandle* h, const uint8_t* b, const uint8_t* key) {
    bool found = false;
    int at = srch_key_blk(h, b, key, found);
    // An entry carries the first key of its child. With entries 10, 20, 30, key 25 stops at
    // position 2 and so belongs to child 1; key 5 stops at 0 and is held at child 0, since no
    // entry lies below it.
    int i = found ? at : std::max(at - 1, 0);
    return GetU32(Entry(h, b, i) + h->hd.keyLen);
}

// Checks a key block just read for level v: its level word and a count the block can hold. Sets the
// free bytes from the count.
bool KeyBlockSound(const OxHandle* h, uint8_t* b, int v) {
    int n = GetI16(b + kb::Count);
    if (GetI16(b + kb::Level) != v || n < 1 || n > KeyCapacity(h)) return false;
    // The free word is worked out from the count instead of being taken from the file, because
    // ins_key decides by it whether another entry fits.
    PutU16(b + kb::Free, static_cast<uint32_t>(h->K() - kb::Entries - n * EntrySize(h)));
    return true;
}

bool FreeListSound(const OxHandle* h, const std::vector<uint8_t>& b, uint16_t type) {
    int n = GetI16(b.data() + fl::Count);
    return GetU16(b.data()) == type && n >= 0 && n <= FreeListCapacity(h->K());
}

// Both list heads are read anew from the positions in the header, so the header must have been
// decoded first. Pending changes to the old heads are dropped with their flags.
int ReadFreeHeads(OxHandle* h) {
    EnsureBuffer(h->datFree, h->K());
    EnsureBuffer(h->keyFree, h->K());
    if (ReadBlock(h, h->hd.datFreePos, h->datFree.data(), h->K()) != 0) return -1;
    if (ReadBlock(h, h->hd.keyFreePos, h->keyFree.data(), h->K()) != 0) return -1;
    if (!FreeListSound(h, h->datFree, kTypeDatFree) || !FreeListSound(h, h->keyFree, kTypeKeyFree))
        return Fail(h, OXE_CHAIN_BROKEN);
    h->datFreeChanged = h->keyFreeChanged = false;
    return 0;
}

// ---- Free lists.

int free_blk(OxHandle* h, uint32_t pos, int level);

// Takes a free key block (data = false) or data block position, or one at the end of the file set.
// A position a free list or a chain word may name: past the header, before the end.
bool PlausibleBlock(const OxHandle* h, uint32_t pos) {
    return pos >= static_cast<uint32_t>(h->hd.ImageSize()) && pos < h->hd.endPos;
}

// Positions come off the end of the list, the last one freed first. Only when the list and the
// chain behind it yield nothing does the file set grow. The block's contents are not cleared here,
// and the caller has to write it.
int alloc_blk(OxHandle* h, bool data, uint32_t& pos) {
    for (int round = 0;; ++round) {
        if (round > 64) return Fail(h, OXE_CHAIN_BROKEN);  // a free list chained in a circle
        std::vector<uint8_t>& head = data ? h->datFree : h->keyFree;
        bool& headChanged = data ? h->datFreeChanged : h->keyFreeChanged;
        int n = GetI16(head.data() + fl::Count);
        if (n > 0) {
            pos = GetU32(head.data() + fl::Entries + 4 * (n - 1));
            if (!PlausibleBlock(h, pos)) return Fail(h, OXE_CHAIN_BROKEN);
            PutU16(head.data() + fl::Count, static_cast<uint32_t>(n - 1));
            headChanged = true;
            return 0;
        }
        uint32_t next = GetU32(head.data() + fl::Next);
        if (next == 0) break;
        // The head is empty: the older block behind it becomes the head, and the old head's own block
        // goes onto the key free list.
        uint32_t& headPos = data ? h->hd.datFreePos : h->hd.keyFreePos;
        // Kept because headPos is about to name the older block, while the block that held the
        // emptied head still has to be freed.
        uint32_t oldHead = headPos;
        if (!PlausibleBlock(h, next)) return Fail(h, OXE_CHAIN_BROKEN);
        if (ReadBlock(h, next, head.data(), h->K()) != 0) return -1;
        if (!FreeListSound(h, head, data ? kTypeDatFree : kTypeKeyFree)) return Fail(h, OXE_CHAIN_BROKEN);
        headPos = next;
        headChanged = true;
        h->hd.changed = true;
        n = GetI16(head.data() + fl::Count);
        if (n > 0) {
            pos = GetU32(head.data() + fl::Entries + 4 * (n - 1));
            if (!PlausibleBlock(h, pos)) return Fail(h, OXE_CHAIN_BROKEN);
            PutU16(head.data() + fl::Count, static_cast<uint32_t>(n - 1));
            // Level 1 sends the old head to the key free list even when data positions were
            // wanted, as free-list blocks have the size of key blocks. The entry is already taken
            // off the list here, so free_blk works on the reduced count.
            return free_blk(h, oldHead, 1);
        }
        // The older block was empty as well. For key blocks the old head is now an entry of the
        // list, so the next round hands it out; for data blocks the next round follows the chain
        // further.
        if (free_blk(h, oldHead, 1) != 0) return -1;
    }
    // Growing only moves endPos in memory and marks the header changed. The new end reaches the
    // file when flush_ox writes the header.
    uint32_t size = data ? static_cast<uint32_t>(h->D()) : static_cast<uint32_t>(h->K());
    uint32_t end = h->hd.endPos;
    if (end >= kEndLimit) return Fail(h, OXE_FILE_FULL);
    uint32_t next = 0;
    if (!AdvanceEndPositionExact(end, size, next)) return Fail(h, OXE_FILE_FULL);
    pos = end;
    h->hd.endPos = next;
    h->hd.changed = true;
    return 0;
}

// Puts a freed block on the data (level 0) or key free list, starting a new head block when it is full.
int free_blk(OxHandle* h, uint32_t pos, int level) {
    bool data = level == 0;
    std::vector<uint8_t>* head = data ? &h->datFree : &h->keyFree;
    int n = GetI16(head->data() + fl::Count);
    // With K = 1024 the limit is 251: the list still takes an entry at count 251, and at 252 a new
    // head block is started.
    if (n > (h->K() - 20) / 4) {
        uint32_t newHead = 0;
        // The new head is itself a key block and may come off the key free list. When that is the
        // very list being extended, its count drops by one before the full block is written.
        if (alloc_blk(h, false, newHead) != 0) return -1;
        head = data ? &h->datFree : &h->keyFree;
        uint32_t& headPos = data ? h->hd.datFreePos : h->hd.keyFreePos;
        // The buffer is reused for the new head, and flush_ox writes only the current head, so the
        // full block has to reach the file before it is cleared.
        if (WriteRaw(h, headPos, head->data(), h->K()) != 0) return -1;
        std::fill(head->begin(), head->end(), 0);
        PutU16(head->data() + fl::Type, data ? kTypeDatFree : kTypeKeyFree);
        // The new head points back to the full block. alloc_blk follows this word once the new
        // head has run empty.
        PutU32(head->data() + fl::Next, headPos);
        headPos = newHead;
        h->hd.changed = true;
        n = 0;
    }
    PutU32(head->data() + fl::Entries + 4 * n, pos);
    PutU16(head->data() + fl::Count, static_cast<uint32_t>(n + 1));
    (data ? h->datFreeChanged : h->keyFreeChanged) = true;
    return 0;
}

// ---- Key insertion and deletion.

void InsertEntry(OxHandle* h, uint8_t* b, const uint8_t* key, uint32_t child) {
    // The caller must have made sure that the block has room for one more entry; neither the free
    // bytes nor an equal key is checked here.
    int n = GetI16(b + kb::Count);
    bool found = false;
    int at = srch_key_blk(h, b, key, found);
    int es = EntrySize(h);
    std::memmove(Entry(h, b, at + 1), Entry(h, b, at), static_cast<size_t>((n - at) * es));
    std::memcpy(Entry(h, b, at), key, h->hd.keyLen);
    PutU32(Entry(h, b, at) + h->hd.keyLen, child);
    PutU16(b + kb::Count, static_cast<uint32_t>(n + 1));
    PutU16(b + kb::Free, static_cast<uint32_t>(GetI16(b + kb::Free) - es));
}

// Inserts the entry (key, child) at level v of the current path. steer is the key under which the
// current block of level v - 1 is found: when this level splits, the half holding it stays on the path,
// so the path stays one chain of parents and children.
int ins_key(OxHandle* h, int v, const uint8_t* key, uint32_t child, int mode, const uint8_t* steer) {
    if (v >= kPathSlots) return Fail(h, OXE_TOO_DEEP);
    const int K = h->K(), kl = h->hd.keyLen, es = EntrySize(h);
    // Level v is the parent of level v - 1. The recursion climbs only as far as blocks split, and
    // a level above the present height means that the root itself was split.
    if (v > h->hd.height) {
        // The root split: a new root above it, with the entry of the block below.
        uint32_t pos = 0;
        if (alloc_blk(h, false, pos) != 0) return -1;
        EnsureBuffer(h->path[v].buf, K);
        uint8_t* b = h->path[v].buf.data();
        std::memset(b, 0, K);
        PutU16(b + kb::Level, static_cast<uint32_t>(v));
        PutU16(b + kb::Count, 1);
        // Room for one entry is already taken off: 16 header bytes, the key and its 4-byte child
        // position. The entry for the second half is then added by the normal insert below.
        PutU16(b + kb::Free, static_cast<uint32_t>(K - kl - 20));
        std::memcpy(Entry(h, b, 0), Entry(h, h->path[v - 1].buf.data(), 0), kl);
        // The position of the old root is still in the path here, because the level below switches
        // to its new half only after this call returns.
        PutU32(Entry(h, b, 0) + kl, h->hd.path[v - 1]);
        h->hd.path[v] = pos;
        h->hd.height = v;
        h->hd.changed = true;
        h->path[v].changed = true;
    }
    uint8_t* b = h->path[v].buf.data();
    if (GetI16(b + kb::Free) >= es) {
        InsertEntry(h, b, key, child);
        h->path[v].changed = true;
        return 0;
    }
    // Split: the second part moves to a new block.
    uint32_t npos = 0;
    if (alloc_blk(h, false, npos) != 0) return -1;
    int n = GetI16(b + kb::Count);
    // Mode 1 halves the block; other modes leave it nearly full and move just the last entry,
    // which suits keys arriving in ascending order. With n = 10, mode 1 keeps 5 and moves 5, the
    // others keep 9 and move 1.
    int keep = mode == 1 ? n / 2 : n - 1;
    keep = std::max(1, std::min(keep, n - 1));
    std::vector<uint8_t> nb(BufferSize(K), 0);
    std::memcpy(nb.data(), b, kb::Entries);
    std::memcpy(Entry(h, nb.data(), 0), Entry(h, b, keep), static_cast<size_t>((n - keep) * es));
    PutU16(nb.data() + kb::Count, static_cast<uint32_t>(n - keep));
    PutU16(nb.data() + kb::Free, static_cast<uint32_t>(K - kb::Entries - (n - keep) * es));
    PutU16(b + kb::Count, static_cast<uint32_t>(keep));
    PutU16(b + kb::Free, static_cast<uint32_t>(K - kb::Entries - keep * es));
    uint8_t newFirst[kMaxKeyLen], oldFirst[kMaxKeyLen];
    std::memcpy(newFirst, Entry(h, nb.data(), 0), kl);
    std::memcpy(oldFirst, Entry(h, b, 0), kl);
    // The path has to keep the half whose entry leads to the current block one level down. That is
    // the new half once steer reaches its first key.
    bool newCurrent = Cmp(h, steer, newFirst) >= 0;
    // The parent gets its entry before either half is written. The moved entries are still in the
    // old buffer behind the reduced count, so on failure it is enough to put back the count and
    // the free bytes.
    if (ins_key(h, v + 1, newFirst, npos, mode, newCurrent ? newFirst : oldFirst) != 0) {
        PutU16(b + kb::Count, static_cast<uint32_t>(n));
        PutU16(b + kb::Free, static_cast<uint32_t>(K - kb::Entries - n * es));
        return -1;
    }
    b = h->path[v].buf.data();
    // Goes by the key being inserted, not by steer: the new entry may belong in the half that
    // leaves the path, so it is put in before that half is written.
    InsertEntry(h, Cmp(h, key, newFirst) < 0 ? b : nb.data(), key, child);
    if (newCurrent) {
        // The path has one buffer per level. The half leaving it is written now, and the half that
        // stays is marked changed and left to flush_ox.
        if (WriteTreeBlock(h, h->hd.path[v], b, K) != 0) return -1;
        std::memcpy(b, nb.data(), K);
        h->hd.path[v] = npos;
    } else {
        if (WriteTreeBlock(h, npos, nb.data(), K) != 0) return -1;
    }
    h->path[v].changed = true;
    return 0;
}

// Rewrites the 16-byte header of the data block at pos with a new previous (which = db::Prev) or next
// (db::Next) word.
int RelinkDataBlock(OxHandle* h, uint32_t pos, int which, uint32_t value) {
    // Only the header is read and written back, so the records stay as they are. It goes straight
    // to the file past the path buffers, so pos must not be the current data block, whose later
    // write would undo the new link.
    uint8_t hb[db::HeaderSize];
    if (!PlausibleBlock(h, pos)) return Fail(h, OXE_CHAIN_BROKEN);
    if (ReadBlock(h, pos, hb, db::HeaderSize) != 0) return -1;
    // Type word 0 marks a data block in use. A block freed by del_key carries 0x00FF and is
    // refused here as a neighbour.
    if (GetU16(hb) != 0) return Fail(h, OXE_CHAIN_BROKEN);
    PutU32(hb + which, value);
    return WriteRaw(h, pos, hb, db::HeaderSize);
}

// Removes the entry of key at level v (replacement null), or gives it the key replacement; a block
// emptied or whose first key changed carries the change up one level.
int del_key(OxHandle* h, int v, const uint8_t* key, const uint8_t* replacement) {
    // The path must lead to the entry: key is the first key of the current block one level down,
    // exactly as the parent stores it. A missing entry therefore means that the tree does not
    // agree with itself.
    if (v > h->hd.height) return Fail(h, OXE_CHAIN_BROKEN);
    const int kl = h->hd.keyLen, es = EntrySize(h);
    uint8_t* b = h->path[v].buf.data();
    bool found = false;
    int at = srch_key_blk(h, b, key, found);
    if (!found) return Fail(h, OXE_CHAIN_BROKEN);
    int n = GetI16(b + kb::Count);
    if (replacement) {
        std::memcpy(Entry(h, b, at), replacement, kl);
    } else {
        // Read before the entries behind close the gap and overwrite it.
        uint32_t c = GetU32(Entry(h, b, at) + kl);
        std::memmove(Entry(h, b, at), Entry(h, b, at + 1), static_cast<size_t>((n - at - 1) * es));
        --n;
        PutU16(b + kb::Count, static_cast<uint32_t>(n));
        PutU16(b + kb::Free, static_cast<uint32_t>(GetI16(b + kb::Free) + es));
        if (v == 1) {
            // c is the current data block: mark it freed and link its neighbours to each other.
            if (h->hd.path[0] != c) return Fail(h, OXE_CHAIN_BROKEN);
            const uint8_t* d = h->path[0].buf.data();
            uint32_t prev = GetU32(d + db::Prev), next = GetU32(d + db::Next);
            uint8_t fh[db::HeaderSize];
            PutU16LE(fh + db::Type, 0x00FF);
            PutU16LE(fh + db::Index, 0);
            PutU16LE(fh + db::Count, GetU16(d + db::Count));
            PutU16LE(fh + db::Free, GetU16(d + db::Free));
            PutU32LE(fh + db::Prev, prev);
            PutU32LE(fh + db::Next, next);
            if (WriteRaw(h, c, fh, db::HeaderSize) != 0) return -1;
            // A previous word of 0 marks the first data block and kNoNext the last one; at those
            // ends there is no neighbour to relink.
            if (prev != 0 && RelinkDataBlock(h, prev, db::Next, next) != 0) return -1;
            if (next != kNoNext && RelinkDataBlock(h, next, db::Prev, prev) != 0) return -1;
            if (free_blk(h, c, 0) != 0) return -1;
        } else {
            if (free_blk(h, c, v - 1) != 0) return -1;
        }
    }
    h->path[v].changed = true;
    // The parent knows a block by its first key only, so a change at any other position ends here,
    // as does one in the root.
    if (at != 0 || v >= h->hd.height) return 0;
    if (n == 0) {
        // The block is about to be freed by the level above, so flush_ox must not write it back.
        h->path[v].changed = false;
        // The entry removed was the block's first one, so the same key finds the block's own entry
        // in the parent.
        return del_key(h, v + 1, key, nullptr);
    }
    uint8_t first[kMaxKeyLen];
    std::memcpy(first, Entry(h, b, 0), kl);
    return del_key(h, v + 1, key, first);
}

// Every call raises modCnt, even with records = 0. That count is how find_path and
// load_path_blocks notice that blocks read earlier may be out of date.
void CountChange(OxHandle* h, int records) {
    h->hd.recCount += records;
    if (h->IsMulti()) h->hd.idx[h->hd.curIdx - 1].count += records;
    ++h->hd.modCnt;
    h->hd.changed = true;
}

}  // namespace

// ---- Header.

int ReadHeaderImage(OxHandle* h) {
    uint8_t img[hdr::MultiSize];
    int size = h->hd.ImageSize();
    if (ReadBlock(h, 0, img, size) != 0) return -1;
    // The image size was chosen by the kind of file known before decoding. If the decoded header
    // says the other kind, the wrong number of bytes was read.
    bool multi = h->IsMulti();
    DecodeHeader(img, size, h->hd);
    if (h->IsMulti() != multi) return Fail(h, OXE_BAD_BLOCK);
    return 0;
}

// Leaves the decoded header in the handle untouched, so that the caller can compare its own modCnt
// with the one in the file.
int ReadStoredModCount(OxHandle* h, uint16_t& count) {
    uint8_t img[hdr::SingleSize];
    if (ReadBlock(h, 0, img, hdr::SingleSize) != 0) return -1;
    count = StoredModCount(img);
    return 0;
}

int WriteHeaderImage(OxHandle* h) {
    uint8_t img[hdr::MultiSize];
    int size = h->hd.ImageSize();
    // The handle's error state travels with the header, so each header write also stores the
    // current erflg and oxerr.
    h->hd.erFlag = static_cast<uint32_t>(h->erflg);
    h->hd.erCode = static_cast<uint32_t>(h->oxerr);
    EncodeHeader(h->hd, img, size);
    return WriteRaw(h, 0, img, size);
}

int WriteTreeBlock(OxHandle* h, uint32_t pos, uint8_t* buf, int len) {
    // Tree blocks carry the number of their index in bytes 2 and 3. The caller's buffer is changed
    // too, not just the file.
    PutU16(buf + 2, static_cast<uint32_t>(h->hd.curIdx));
    return WriteRaw(h, pos, buf, len);
}

// ---- Locks.

int TakeLock(OxHandle* h, bool& took) {
    // An inner call made while the lock is held reports took = false, and handing that to
    // ReleaseLock leaves the lock to the outer holder.
    took = false;
    if (h->io->lockHeld) return 0;
    if (blk_io(*h->io, OX_IO_LOCK) != 0) return -1;
    took = true;
    return 0;
}

int ReleaseLock(OxHandle* h, bool took) {
    if (!took) return 0;
    return blk_io(*h->io, OX_IO_UNLOCK);
}

// ---- Path.

void InvalidatePath(OxHandle* h) {
    // State 1 makes the next load read every block of the path and both free-list heads again.
    // Changes not yet flushed are given up along with the flags.
    h->hd.state = 1;
    h->hd.changed = false;
    for (auto& p : h->path) p.changed = false;
    h->keyFreeChanged = h->datFreeChanged = false;
}

namespace {
int load_path_blocks(OxHandle* h, const uint8_t* key);
}

int load_path(OxHandle* h, const uint8_t* key) {
    // A load that stops half way leaves buffers that no longer match their positions: read all anew next time.
    if (load_path_blocks(h, key) == 0) return 0;
    InvalidatePath(h);
    return -1;
}

namespace {
int load_path_blocks(OxHandle* h, const uint8_t* key) {
    uint32_t t0 = WinGetTickCount();
    OxHeader& hd = h->hd;
    // Decoding the header overwrites these fields with what is in the file. The old positions and
    // modCnt say what the buffers hold; the current index, key and record mark belong to this
    // handle and are put back.
    uint32_t oldPos[kPathSlots];
    std::memcpy(oldPos, hd.path, sizeof oldPos);
    const uint16_t oldMod = hd.modCnt;
    const int oldState = hd.state;
    const int cur = hd.curIdx;
    const int curRecMark = hd.curRecMark;
    uint8_t curKey[kMaxKeyLen];
    std::memcpy(curKey, hd.curKey, kMaxKeyLen);
    const bool firstLoad = oldState == 1;

    if (ReadHeaderImage(h) != 0) return -1;
    // The three counters each add the time since t0, so the time in slot 4 includes that of slots
    // 3 and 2.
    st_OX_read_blk_ar[2] += static_cast<int>(WinGetTickCount() - t0);
    std::memcpy(hd.curKey, curKey, kMaxKeyLen);
    hd.state = oldState;
    hd.curRecMark = curRecMark;
    uint32_t root = 0;
    if (h->IsMulti()) {
        if (cur < 1 || cur > hd.idxCount || hd.idxCount > kMaxIndexes) return Fail(h, OXE_BAD_BLOCK);
        // In a multi-index file, key length, height and root come from the entry of the current
        // index, and the key starts at byte 0 of the record. A single-index file has its root in
        // the header's own path, at the slot of its height.
        const OxIndexEntry& e = hd.idx[cur - 1];
        hd.curIdx = hd.idxCurCopy = cur;
        hd.keyPos = 0;
        hd.keyLen = hd.curKeyLen = e.keyLen;
        hd.height = e.height;
        root = e.root;
    } else {
        if (hd.height >= 1 && hd.height <= kMaxLevels) root = hd.path[hd.height];
    }
    if (hd.height < 1 || hd.height > kMaxLevels || hd.keyLen < 1 || hd.keyLen > kMaxKeyLen || root == 0 ||
        hd.keyBlk < kb::Entries + hd.keyLen + 4)
        return Fail(h, OXE_BAD_BLOCK);
    // Below the root the old positions are put back, since they tell which block each buffer
    // holds. Slots above the height become 0, which flush_ox skips.
    for (int j = 0; j < kPathSlots; ++j) hd.path[j] = j < hd.height ? oldPos[j] : 0;
    hd.path[hd.height] = root;
    for (int j = 0; j <= hd.height; ++j) EnsureBuffer(h->path[j].buf, j == 0 ? h->D() : h->K());

    // An unchanged modCnt means that buffers from the last load still match the file, so only
    // levels whose position differs are read again.
    const bool changed = firstLoad || hd.modCnt != oldMod;
    if (changed && ReadFreeHeads(h) != 0) return -1;
    h->keyFreeChanged = h->datFreeChanged = false;
    st_OX_read_blk_ar[3] += static_cast<int>(WinGetTickCount() - t0);

    uint32_t d = root;
    for (int j = hd.height; j >= 0; --j) {
        OxPathBlock& pb = h->path[j];
        if (changed || d != oldPos[j]) {
            if (ReadBlock(h, d, pb.buf.data(), j == 0 ? h->D() : h->K()) != 0) return -1;
            hd.path[j] = d;
            // A data block in the tree holds at least one record (the first one the reserved record).
            if (j > 0 ? !KeyBlockSound(h, pb.buf.data(), j)
                      : GetU16(pb.buf.data()) != 0 || GetI16(pb.buf.data() + db::Count) < 1) {
                hd.path[j] = 0;
                return Fail(h, OXE_CHAIN_BROKEN);
            }
        }
        pb.changed = false;
        // The block just loaded names the one to load next, so the walk has to run from the root
        // down to the data block at level 0.
        if (j > 0) d = ChildFor(h, pb.buf.data(), key);
    }
    // Set only after the whole path is loaded; an early return leaves the state at 1 and the next
    // load reads everything.
    if (hd.state == 1) hd.state = 2;
    st_OX_read_blk_ar[4] += static_cast<int>(WinGetTickCount() - t0);
    return 0;
}
}  // namespace

// Reads without the lock first and compares modCnt afterwards. Ten disturbed attempts lead to one
// load under the lock.
int find_path(OxHandle* h, const uint8_t* key) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (load_path(h, key) != 0) return -1;
        uint16_t stored = 0;
        if (ReadStoredModCount(h, stored) != 0) return -1;
        if (stored == h->hd.modCnt) return 0;
        // Another process wrote while the path was read: good enough when the key is in the block.
        if (srch_dat_blk(h, h->path[0].buf.data(), key).found) return 0;
    }
    bool took = false;
    if (TakeLock(h, took) != 0) return -1;
    int r = load_path(h, key);
    // A failed unlock makes the whole call fail, even when the path was loaded.
    if (ReleaseLock(h, took) != 0) r = -1;
    return r;
}

int flush_ox(OxHandle* h) {
    OxHeader& hd = h->hd;
    if (hd.changed) {
        if (h->IsMulti()) {
            // The entry of the current index is brought up to date before the header is encoded,
            // as a root split changes both height and root.
            hd.idx[hd.curIdx - 1].height = hd.height;
            hd.idx[hd.curIdx - 1].root = hd.path[hd.height];
        }
        hd.changed = false;
        if (WriteHeaderImage(h) != 0) return -1;
    }
    if (h->datFreeChanged) {
        if (WriteRaw(h, hd.datFreePos, h->datFree.data(), h->K()) != 0) return -1;
        h->datFreeChanged = false;
    }
    if (h->keyFreeChanged) {
        if (WriteRaw(h, hd.keyFreePos, h->keyFree.data(), h->K()) != 0) return -1;
        h->keyFreeChanged = false;
    }
    // Stops at the first level that has not been given a buffer yet; levels fill from 0 upwards,
    // so none in use lies beyond it.
    for (int j = 0; j < kPathSlots && !h->path[j].buf.empty(); ++j) {
        if (hd.path[j] != 0 && h->path[j].changed) {
            if (WriteTreeBlock(h, hd.path[j], h->path[j].buf.data(), j == 0 ? h->D() : h->K()) != 0) return -1;
            h->path[j].changed = false;
        }
    }
    return 0;
}

// ---- Data-block search.

int RecordOffsets(OxHandle* h, const uint8_t* b) {
    // Each record is a 2-byte length and its bytes. Lengths 10 and 20 starting at offset R give
    // the offsets R and R + 12 and the returned end R + 34. The list lives in the handle, so the
    // next search overwrites it.
    int n = GetI16(b + db::Count);
    h->recOffsets.clear();
    int off = db::Records;
    for (int i = 0; i < n; ++i) {
        h->recOffsets.push_back(off);
        off += 2 + GetI16(b + off);
    }
    return off;
}

const uint8_t* RecKey(const OxHandle* h, const uint8_t* b, int off, int i) {
    // The first record of the first data block is the reserved one. Its key starts at byte 0
    // whatever keyPos says, so keys have to be fetched through here when that record may be meant.
    bool reserved = i == 0 && GetU32(b + db::Prev) == 0;
    return b + off + 2 + (reserved ? 0 : h->hd.keyPos);
}

DatSearch srch_dat_blk(OxHandle* h, const uint8_t* b, const uint8_t* key) {
    DatSearch s;
    // Lengths vary, so even the binary search needs the full offset list first. The result gives
    // the position where the key is or would be inserted, and the end of the used bytes.
    s.endOff = RecordOffsets(h, b);
    s.count = static_cast<int>(h->recOffsets.size());
    const std::vector<int>& offs = h->recOffsets;
    if (AskRecMethod_OX == 1 && s.count >= LimitVal_01_OX) {
        if (s.count == 0) {
            ++st_OX_err_check_ar[1];
            return s;
        }
        int lo = 0, hi = s.count;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (Cmp(h, RecKey(h, b, offs[mid], mid), key) < 0) lo = mid + 1;
            else hi = mid;
        }
        s.at = lo;
        s.found = lo < s.count && Cmp(h, RecKey(h, b, offs[lo], lo), key) == 0;
        return s;
    }
    s.at = s.count;
    for (int i = 0; i < s.count; ++i) {
        int c = Cmp(h, key, RecKey(h, b, offs[i], i));
        if (c <= 0) {
            s.at = i;
            s.found = c == 0;
            break;
        }
    }
    return s;
}

void set_cur_key(OxHandle* h, const uint8_t* key) {
    // The rest of the field is cleared so that a shorter key leaves no old bytes behind. For this
    // reason key must not point into curKey itself.
    std::memset(h->hd.curKey, 0, kMaxKeyLen);
    std::memcpy(h->hd.curKey, key, h->hd.keyLen);
    if (h->IsMulti() && h->hd.curIdx >= 1 && h->hd.curIdx <= kMaxIndexes)
        std::memcpy(h->idxKey[h->hd.curIdx - 1], h->hd.curKey, kMaxKeyLen);
}

// ---- Insert.

int ins_rec(OxHandle* h, const uint8_t* rec, int len, int mode) {
    // The path must already lead to the data block for this key, and the changed blocks stay in
    // memory until flush_ox.
    const int D = h->D(), kl = h->hd.keyLen;
    const uint8_t* key = rec + h->hd.keyPos;
    if (len < h->hd.keyPos + kl) return Fail(h, OXE_BAD_LENGTH);
    if (IsZeroKey(key, kl)) return Fail(h, OXE_ZERO_KEY);
    if (len >= RecordLimit(D)) return Fail(h, OXE_BAD_LENGTH);
    // A split leaves room for the new record; a few rounds at most even with very long keys.
    for (int round = 0; round < 8; ++round) {
        uint8_t* b = h->path[0].buf.data();
        DatSearch s = srch_dat_blk(h, b, key);
        if (s.found) return Fail(h, OXE_DUPLICATE);
        int freeBytes = GetI16(b + db::Free);
        // Asks for kl bytes more than the record takes. With kl = 8 and len = 50 the block must
        // have 60 bytes free, though the insert uses 52.
        if (freeBytes >= kl + len + 2) {
            int off = s.at < s.count ? h->recOffsets[s.at] : s.endOff;
            std::memmove(b + off + len + 2, b + off, static_cast<size_t>(s.endOff - off));
            PutU16(b + off, static_cast<uint32_t>(len));
            std::memcpy(b + off + 2, rec, len);
            PutU16(b + db::Free, static_cast<uint32_t>(freeBytes - len - 2));
            PutU16(b + db::Count, static_cast<uint32_t>(s.count + 1));
            h->path[0].changed = true;
            CountChange(h, 1);
            return 0;
        }
        // Split the data block: the records from moveFrom on go to a new block.
        if (s.count < 2) return Fail(h, OXE_CHAIN_BROKEN);
        uint32_t npos = 0;
        if (alloc_blk(h, true, npos) != 0) return -1;
        b = h->path[0].buf.data();
        const std::vector<int> offs = h->recOffsets;
        int moveFrom;
        if (mode == 1) {
            // Mode 1 looks for the first record that reaches past the middle of the record area;
            // with 1000 bytes for records that is 500 bytes into it.
            const int mid = db::Records + (D - db::Records) / 2;
            int m = s.count - 1;
            for (int i = 0; i < s.count; ++i) {
                if (offs[i] + 2 + GetI16(b + offs[i]) > mid) {
                    m = i;
                    break;
                }
            }
            // If the new key sorts before record m, m moves too and the new record joins the first
            // half; otherwise m stays and the new block starts with the record after it.
            moveFrom = Cmp(h, key, RecKey(h, b, offs[m], m)) < 0 ? m : m + 1;
        } else {
            moveFrom = s.count - 1;
        }
        // Both halves keep at least one record. Record 0, which in the first block is the reserved
        // one, stays where it is.
        moveFrom = std::max(1, std::min(moveFrom, s.count - 1));
        const int keepEnd = offs[moveFrom];
        const int moved = s.endOff - keepEnd;
        std::vector<uint8_t> nb(BufferSize(D), 0);
        std::memcpy(nb.data(), b, db::HeaderSize);
        std::memcpy(nb.data() + db::Records, b + keepEnd, moved);
        PutU16(nb.data() + db::Count, static_cast<uint32_t>(s.count - moveFrom));
        PutU16(nb.data() + db::Free, static_cast<uint32_t>(D - db::Records - moved));
        PutU16(b + db::Count, static_cast<uint32_t>(moveFrom));
        PutU16(b + db::Free, static_cast<uint32_t>(D - keepEnd));
        uint8_t newFirst[kMaxKeyLen], oldFirst[kMaxKeyLen];
        // moveFrom is at least 1, so this cannot be the reserved record and keyPos applies
        // directly.
        std::memcpy(newFirst, nb.data() + db::Records + 2 + h->hd.keyPos, kl);
        std::memcpy(oldFirst, RecKey(h, b, offs[0], 0), kl);
        const bool newCurrent = Cmp(h, key, newFirst) >= 0;
        // The level above is updated first. The moved records are still behind the reduced count,
        // so a failure is undone by restoring count and free bytes.
        if (ins_key(h, 1, newFirst, npos, mode, newCurrent ? newFirst : oldFirst) != 0) {
            PutU16(b + db::Count, static_cast<uint32_t>(s.count));
            PutU16(b + db::Free, static_cast<uint32_t>(freeBytes));
            return -1;
        }
        // The new block is chained in between the old one and its successor. This has to happen
        // before path[0] may switch to npos, as it still names the old block here.
        PutU32(nb.data() + db::Prev, h->hd.path[0]);
        PutU32(nb.data() + db::Next, GetU32(b + db::Next));
        PutU32(b + db::Next, npos);
        const uint32_t successor = GetU32(nb.data() + db::Next);
        if (newCurrent) {
            if (WriteTreeBlock(h, h->hd.path[0], b, D) != 0) return -1;
            std::memcpy(b, nb.data(), D);
            h->hd.path[0] = npos;
        } else {
            if (WriteTreeBlock(h, npos, nb.data(), D) != 0) return -1;
        }
        h->path[0].changed = true;
        // The successor must point back to the new block. The loop then searches again in the half
        // now on the path, and splits once more if the record still does not fit.
        if (successor != kNoNext && RelinkDataBlock(h, successor, db::Prev, npos) != 0) return -1;
    }
    return Fail(h, OXE_CHAIN_BROKEN);
}

// ---- Delete.

int del_rec_blk(OxHandle* h, const uint8_t* key) {
    const int D = h->D(), kl = h->hd.keyLen;
    uint8_t* b = h->path[0].buf.data();
    DatSearch s = srch_dat_blk(h, b, key);
    if (!s.found) return Fail(h, OXE_NOT_FOUND);
    const int i = s.at;
    const int off = h->recOffsets[i];
    const int len = GetI16(b + off);
    // The parent entry carries the first key of this block. Removing that record means giving the
    // entry the second key, or dropping the entry and freeing the block when no record is left.
    if (i == 0) {
        if (s.count == 1) {
            if (del_key(h, 1, key, nullptr) != 0) return -1;
            CountChange(h, -1);
            // del_key has marked the block as freed in the file; writing the buffer back would put
            // the old header over that mark.
            h->path[0].changed = false;
            return 0;
        }
        uint8_t second[kMaxKeyLen];
        std::memcpy(second, RecKey(h, b, h->recOffsets[1], 1), kl);
        if (del_key(h, 1, key, second) != 0) return -1;
    }
    std::memmove(b + off, b + off + len + 2, static_cast<size_t>(s.endOff - off - len - 2));
    const int freeBytes = GetI16(b + db::Free) + len + 2;
    PutU16(b + db::Free, static_cast<uint32_t>(freeBytes));
    PutU16(b + db::Count, static_cast<uint32_t>(s.count - 1));
    h->path[0].changed = true;
    CountChange(h, -1);

    // Merge into the previous block when this one is nearly empty and the previous one has room.
    const long long M = DelRecMagic_OX;
    const uint32_t prev = GetU32(b + db::Prev);
    // With M = 4 and 1000 bytes for records, a merge is tried once more than 750 are free. M is a
    // long long so that the products do not overflow an int.
    if (prev == 0 || !(freeBytes * M > (M - 1) * (D - db::Records))) return 0;
    std::vector<uint8_t> pb(BufferSize(D), 0);
    if (!PlausibleBlock(h, prev)) return Fail(h, OXE_CHAIN_BROKEN);
    if (ReadBlock(h, prev, pb.data(), D) != 0) return -1;
    if (GetU16(pb.data()) != 0 || GetI16(pb.data() + db::Count) < 1) return Fail(h, OXE_CHAIN_BROKEN);
    const int used = D - db::Records - freeBytes;
    if (GetI16(pb.data() + db::Free) <= used) return 0;
    uint8_t prevFirst[kMaxKeyLen], thisFirst[kMaxKeyLen];
    std::memcpy(prevFirst, RecKey(h, pb.data(), db::Records, 0), kl);
    std::memcpy(thisFirst, RecKey(h, b, db::Records, 0), kl);
    // find_path will load the previous block into this buffer, so the remaining records are set
    // aside first.
    h->work.assign(b, b + D);
    const int movedCount = GetI16(h->work.data() + db::Count);
    // Clears the block's changed flag before del_key marks it as freed; otherwise the next flush
    // would write the old block over that mark.
    if (flush_ox(h) != 0) return -1;
    if (del_key(h, 1, thisFirst, nullptr) != 0) return -1;
    // find_path decodes the header from the file again, so the new free lists, links and key
    // entries must be there first.
    if (flush_ox(h) != 0) return -1;
    if (find_path(h, prevFirst) != 0) return -1;
    if (h->hd.path[0] != prev) return Fail(h, OXE_CHAIN_BROKEN);
    uint8_t* p = h->path[0].buf.data();
    const int pfree = GetI16(p + db::Free);
    if (pfree < used) return Fail(h, OXE_CHAIN_BROKEN);
    // D - pfree is the end of the used bytes. With D = 1024, pfree = 600 and used = 100, the
    // records go to offset 424 and 500 bytes stay free. Appending keeps the order, as this block's
    // keys all follow those of the previous one.
    std::memcpy(p + D - pfree, h->work.data() + db::Records, used);
    PutU16(p + db::Free, static_cast<uint32_t>(pfree - used));
    PutU16(p + db::Count, static_cast<uint32_t>(GetI16(p + db::Count) + movedCount));
    h->path[0].changed = true;
    // No record is gained or lost by the merge, but modCnt must rise so that other users of the
    // file read the moved blocks again.
    CountChange(h, 0);
    return 0;
}

}  // namespace ox
