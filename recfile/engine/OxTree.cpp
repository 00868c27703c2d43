// B+tree changes of the record-file engine: record inserts with data-block splits, key inserts with
// key-block splits up to a new root, record deletes with freeing and merging of data blocks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

namespace {

void InsertEntry(OxHandle* h, uint8_t* b, const uint8_t* key, uint32_t child) {
    int n = GetI16(b + kb::Count);
    bool found = false;
    int at = srch_key_blk(h, b, key, found);
    int es = KeyEntrySize(h);
    std::memmove(KeyEntry(h, b, at + 1), KeyEntry(h, b, at), static_cast<size_t>((n - at) * es));
    std::memcpy(KeyEntry(h, b, at), key, h->hd.keyLen);
    PutU32(KeyEntry(h, b, at) + h->hd.keyLen, child);
    PutU16(b + kb::Count, static_cast<uint32_t>(n + 1));
    PutU16(b + kb::Free, static_cast<uint32_t>(GetI16(b + kb::Free) - es));
}

// Inserts the entry (key, child) at level v of the current path. steer is the key under which the
// current block of level v - 1 is found: when this level splits, the half holding it stays on the path,
// so the path stays one chain of parents and children.
int ins_key(OxHandle* h, int v, const uint8_t* key, uint32_t child, int mode, const uint8_t* steer) {
    if (v >= kPathSlots) return Fail(h, OXE_TOO_DEEP);
    const int K = h->K(), kl = h->hd.keyLen, es = KeyEntrySize(h);
    if (v > h->hd.height) {
        // The root split: a new root above it, with the entry of the block below.
        uint32_t pos = 0;
        if (alloc_blk(h, false, pos) != 0) return -1;
        EnsureBlockBuffer(h->path[v].buf, K);
        uint8_t* b = h->path[v].buf.data();
        std::memset(b, 0, K);
        PutU16(b + kb::Level, static_cast<uint32_t>(v));
        PutU16(b + kb::Count, 1);
        PutU16(b + kb::Free, static_cast<uint32_t>(K - kl - 20));
        std::memcpy(KeyEntry(h, b, 0), KeyEntry(h, h->path[v - 1].buf.data(), 0), kl);
        PutU32(KeyEntry(h, b, 0) + kl, h->hd.path[v - 1]);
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
    int keep = mode == 1 ? n / 2 : n - 1;
    keep = std::max(1, std::min(keep, n - 1));
    std::vector<uint8_t> nb(BufferSize(K), 0);
    std::memcpy(nb.data(), b, kb::Entries);
    std::memcpy(KeyEntry(h, nb.data(), 0), KeyEntry(h, b, keep), static_cast<size_t>((n - keep) * es));
    PutU16(nb.data() + kb::Count, static_cast<uint32_t>(n - keep));
    PutU16(nb.data() + kb::Free, static_cast<uint32_t>(K - kb::Entries - (n - keep) * es));
    PutU16(b + kb::Count, static_cast<uint32_t>(keep));
    PutU16(b + kb::Free, static_cast<uint32_t>(K - kb::Entries - keep * es));
    uint8_t newFirst[kMaxKeyLen], oldFirst[kMaxKeyLen];
    std::memcpy(newFirst, KeyEntry(h, nb.data(), 0), kl);
    std::memcpy(oldFirst, KeyEntry(h, b, 0), kl);
    bool newCurrent = KeyCmp(h, steer, newFirst) >= 0;
    if (ins_key(h, v + 1, newFirst, npos, mode, newCurrent ? newFirst : oldFirst) != 0) {
        PutU16(b + kb::Count, static_cast<uint32_t>(n));
        PutU16(b + kb::Free, static_cast<uint32_t>(K - kb::Entries - n * es));
        return -1;
    }
    b = h->path[v].buf.data();
    InsertEntry(h, KeyCmp(h, key, newFirst) < 0 ? b : nb.data(), key, child);
    if (newCurrent) {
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
    uint8_t hb[db::HeaderSize];
    if (!PlausibleBlock(h, pos)) return Fail(h, OXE_CHAIN_BROKEN);
    if (ReadBlock(h, pos, hb, db::HeaderSize) != 0) return -1;
    if (GetU16(hb) != 0) return Fail(h, OXE_CHAIN_BROKEN);
    PutU32(hb + which, value);
    return WriteBlock(h, pos, hb, db::HeaderSize);
}

// Removes the entry of key at level v (replacement null), or gives it the key replacement; a block
// emptied or whose first key changed carries the change up one level.
int del_key(OxHandle* h, int v, const uint8_t* key, const uint8_t* replacement) {
    if (v > h->hd.height) return Fail(h, OXE_CHAIN_BROKEN);
    const int kl = h->hd.keyLen, es = KeyEntrySize(h);
    uint8_t* b = h->path[v].buf.data();
    bool found = false;
    int at = srch_key_blk(h, b, key, found);
    if (!found) return Fail(h, OXE_CHAIN_BROKEN);
    int n = GetI16(b + kb::Count);
    if (replacement) {
        std::memcpy(KeyEntry(h, b, at), replacement, kl);
    } else {
        uint32_t c = GetU32(KeyEntry(h, b, at) + kl);
        std::memmove(KeyEntry(h, b, at), KeyEntry(h, b, at + 1), static_cast<size_t>((n - at - 1) * es));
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
            if (WriteBlock(h, c, fh, db::HeaderSize) != 0) return -1;
            if (prev != 0 && RelinkDataBlock(h, prev, db::Next, next) != 0) return -1;
            if (next != kNoNext && RelinkDataBlock(h, next, db::Prev, prev) != 0) return -1;
            if (free_blk(h, c, 0) != 0) return -1;
        } else {
            if (free_blk(h, c, v - 1) != 0) return -1;
        }
    }
    h->path[v].changed = true;
    if (at != 0 || v >= h->hd.height) return 0;
    if (n == 0) {
        h->path[v].changed = false;
        return del_key(h, v + 1, key, nullptr);
    }
    uint8_t first[kMaxKeyLen];
    std::memcpy(first, KeyEntry(h, b, 0), kl);
    return del_key(h, v + 1, key, first);
}

void CountChange(OxHandle* h, int records) {
    h->hd.recCount += records;
    if (h->IsMulti()) h->hd.idx[h->hd.curIdx - 1].count += records;
    ++h->hd.modCnt;
    h->hd.changed = true;
}

}  // namespace

// ---- Insert.

int ins_rec(OxHandle* h, const uint8_t* rec, int len, int mode) {
    const int D = h->D(), kl = h->hd.keyLen;
    const uint8_t* key = rec + h->hd.keyPos;
    if (len < h->hd.keyPos + kl) return Fail(h, OXE_BAD_LENGTH);
    if (IsZeroKey(key, kl)) return Fail(h, OXE_ZERO_KEY);
    if (len >= RecordLimit(D)) return Fail(h, OXE_BAD_LENGTH);
    // A split leaves room for the new record; a few rounds at most even with very long keys.
    for (int round = 0; round < 8; ++round) {
        uint8_t* b = h->path[0].buf.data();
        // The first round's block is the one find_path just loaded, whose record offsets it (or the insert
        // before, into the same block) may have worked out. A key above the block's last record (rows added
        // in key order) goes at its end with no search.
        DatSearch s;
        const int known = static_cast<int>(h->recOffsets.size());
        if (round == 0 && h->offsetsOfPath && known > 0 &&
            KeyCmp(h, key, RecKey(h, b, h->recOffsets[known - 1], known - 1)) > 0) {
            s.at = s.count = known;
            s.endOff = h->offsetsEnd;
        } else {
            s = round == 0 ? SearchPathBlock(h, key) : srch_dat_blk(h, b, key);
        }
        // The block changes below: its offsets hold again only once they are brought up to date.
        h->offsetsOfPath = false;
        if (s.found) return Fail(h, OXE_DUPLICATE);
        int freeBytes = GetI16(b + db::Free);
        if (freeBytes >= kl + len + 2) {
            int off = s.at < s.count ? h->recOffsets[s.at] : s.endOff;
            std::memmove(b + off + len + 2, b + off, static_cast<size_t>(s.endOff - off));
            PutU16(b + off, static_cast<uint32_t>(len));
            std::memcpy(b + off + 2, rec, len);
            PutU16(b + db::Free, static_cast<uint32_t>(freeBytes - len - 2));
            PutU16(b + db::Count, static_cast<uint32_t>(s.count + 1));
            h->path[0].changed = true;
            CountChange(h, 1);
            // The offsets of the block as it now stands: the new record's, and those after it moved on.
            std::vector<int>& offs = h->recOffsets;
            offs.insert(offs.begin() + s.at, off);
            for (size_t i = static_cast<size_t>(s.at) + 1; i < offs.size(); ++i) offs[i] += len + 2;
            h->offsetsEnd = s.endOff + len + 2;
            h->offsetsOfPath = true;
            return 0;
        }
        // Split the data block: the records from moveFrom on go to a new block.
        if (s.count < 2) return Fail(h, OXE_CHAIN_BROKEN);
        uint32_t npos = 0;
        if (alloc_blk(h, true, npos) != 0) return -1;
        b = h->path[0].buf.data();
        // Read only until keepEnd is known: nothing below works out other offsets before then.
        const std::vector<int>& offs = h->recOffsets;
        int moveFrom;
        if (mode == 1) {
            const int mid = db::Records + (D - db::Records) / 2;
            int m = s.count - 1;
            for (int i = 0; i < s.count; ++i) {
                if (offs[i] + 2 + GetI16(b + offs[i]) > mid) {
                    m = i;
                    break;
                }
            }
            moveFrom = KeyCmp(h, key, RecKey(h, b, offs[m], m)) < 0 ? m : m + 1;
        } else {
            moveFrom = s.count - 1;
        }
        moveFrom = std::max(1, std::min(moveFrom, s.count - 1));
        const int keepEnd = offs[moveFrom];
        const int moved = s.endOff - keepEnd;
        // The new block is built in the handle's split buffer: a row-by-row load splits often.
        std::vector<uint8_t>& nb = h->splitBlock;
        nb.assign(static_cast<size_t>(BufferSize(D)), 0);
        std::memcpy(nb.data(), b, db::HeaderSize);
        std::memcpy(nb.data() + db::Records, b + keepEnd, moved);
        PutU16(nb.data() + db::Count, static_cast<uint32_t>(s.count - moveFrom));
        PutU16(nb.data() + db::Free, static_cast<uint32_t>(D - db::Records - moved));
        PutU16(b + db::Count, static_cast<uint32_t>(moveFrom));
        PutU16(b + db::Free, static_cast<uint32_t>(D - keepEnd));
        uint8_t newFirst[kMaxKeyLen], oldFirst[kMaxKeyLen];
        std::memcpy(newFirst, nb.data() + db::Records + 2 + h->hd.keyPos, kl);
        std::memcpy(oldFirst, RecKey(h, b, offs[0], 0), kl);
        const bool newCurrent = KeyCmp(h, key, newFirst) >= 0;
        if (ins_key(h, 1, newFirst, npos, mode, newCurrent ? newFirst : oldFirst) != 0) {
            PutU16(b + db::Count, static_cast<uint32_t>(s.count));
            PutU16(b + db::Free, static_cast<uint32_t>(freeBytes));
            return -1;
        }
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
        if (successor != kNoNext && RelinkDataBlock(h, successor, db::Prev, npos) != 0) return -1;
    }
    return Fail(h, OXE_CHAIN_BROKEN);
}

// ---- Delete.

int del_rec_blk(OxHandle* h, const uint8_t* key) {
    const int D = h->D(), kl = h->hd.keyLen;
    uint8_t* b = h->path[0].buf.data();
    // The block find_path just loaded, whose record offsets it (or the delete before, from the same block)
    // may have worked out: deletes of keys close together find them kept.
    DatSearch s = SearchPathBlock(h, key);
    if (!s.found) return Fail(h, OXE_NOT_FOUND);
    const int i = s.at;
    const int off = h->recOffsets[i];
    const int len = GetI16(b + off);
    if (i == 0) {
        if (s.count == 1) {
            // The block is freed: the path no longer leads to it.
            h->offsetsOfPath = false;
            h->pathChained = false;
            if (del_key(h, 1, key, nullptr) != 0) return -1;
            CountChange(h, -1);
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
    // The offsets of the block as it now stands: the record's gone, those after it moved back.
    std::vector<int>& offs = h->recOffsets;
    offs.erase(offs.begin() + i);
    for (size_t j = static_cast<size_t>(i); j < offs.size(); ++j) offs[j] -= len + 2;
    h->offsetsEnd = s.endOff - len - 2;

    // Merge into the previous block when this one is nearly empty and the previous one has room.
    const long long M = DelRecMagic_OX;
    const uint32_t prev = GetU32(b + db::Prev);
    if (prev == 0 || !(freeBytes * M > (M - 1) * (D - db::Records))) return 0;
    std::vector<uint8_t> pb(BufferSize(D), 0);
    if (!PlausibleBlock(h, prev)) return Fail(h, OXE_CHAIN_BROKEN);
    if (ReadBlock(h, prev, pb.data(), D) != 0) return -1;
    if (!DataBlockSound(pb.data())) return Fail(h, OXE_CHAIN_BROKEN);
    const int used = D - db::Records - freeBytes;
    if (GetI16(pb.data() + db::Free) <= used) return 0;
    // The records move into the previous block, which becomes the path's: offsets are worked out anew.
    h->offsetsOfPath = false;
    uint8_t prevFirst[kMaxKeyLen], thisFirst[kMaxKeyLen];
    std::memcpy(prevFirst, RecKey(h, pb.data(), db::Records, 0), kl);
    std::memcpy(thisFirst, RecKey(h, b, db::Records, 0), kl);
    h->work.assign(b, b + D);
    const int movedCount = GetI16(h->work.data() + db::Count);
    if (flush_ox(h) != 0) return -1;
    if (del_key(h, 1, thisFirst, nullptr) != 0) return -1;
    if (flush_ox(h) != 0) return -1;
    if (find_path(h, prevFirst) != 0) return -1;
    if (h->hd.path[0] != prev) return Fail(h, OXE_CHAIN_BROKEN);
    uint8_t* p = h->path[0].buf.data();
    const int pfree = GetI16(p + db::Free);
    if (pfree < used) return Fail(h, OXE_CHAIN_BROKEN);
    std::memcpy(p + D - pfree, h->work.data() + db::Records, used);
    PutU16(p + db::Free, static_cast<uint32_t>(pfree - used));
    PutU16(p + db::Count, static_cast<uint32_t>(GetI16(p + db::Count) + movedCount));
    h->path[0].changed = true;
    CountChange(h, 0);
    h->offsetsOfPath = false;
    return 0;
}

}  // namespace ox
