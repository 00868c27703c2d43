// Record changes: add, append, update, delete and the delete of many keys, each one operation under the
// file lock (unless a Lock_OX or a batch already holds it), written back before the lock is released.
#include <cstring>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/WinTick.h"

using namespace ox;

namespace {

// Common checks of a writing call: a handle, and a file this process may change.
int CheckWriter(OxHandle* h) {
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (h->writeRefused) return Fail(h, OXE_SCRAMBLED);
    return 0;
}

// Runs change(h) between taking and releasing the file lock, with find_path for key first and the
// write-back after. A failure leaves the handle to re-read the file on its next call. The clock is read
// only for a change whose phases are timed: an import makes several changes per row. A change that keeps
// the current data block's record offsets up to date as it writes (keepsOffsets: the insert, the delete) finds
// them kept from the call before; any other change has them worked out anew after.
template <class Change>
int LockedChange(OxHandle* h, const uint8_t* key, Change change, int* phases = nullptr, bool keepsOffsets = false) {
    const auto tick = [phases] { return phases ? WinGetTickCount() : 0u; };
    uint32_t t0 = tick();
    if (!keepsOffsets) h->offsetsOfPath = false;
    bool took = false;
    if (TakeLock(h, took) != 0) return -1;
    uint32_t t1 = tick();
    int r = find_path(h, key);
    uint32_t t2 = tick();
    if (r == 0) r = change();
    uint32_t t3 = tick();
    if (r == 0) r = flush_ox(h);
    uint32_t t4 = tick();
    if (r != 0) InvalidatePath(h);
    if (!keepsOffsets) h->offsetsOfPath = false;
    if (ReleaseLock(h, took) != 0) r = -1;
    if (phases) {
        uint32_t t5 = WinGetTickCount();
        phases[0] += static_cast<int>(t5 - t0);
        phases[1] += static_cast<int>(t1 - t0);
        phases[2] += static_cast<int>(t2 - t1);
        phases[3] += static_cast<int>(t3 - t2);
        phases[4] += static_cast<int>(t4 - t3);
        phases[5] += static_cast<int>(t5 - t4);
    }
    return r;
}

int Insert(OxHandle* h, const void* rec, int len, int mode) {
    OxCall call(h);
    if (CheckWriter(h) != 0) return -1;
    h->hd.curRecMark = 0;
    const uint8_t* r = static_cast<const uint8_t*>(rec);
    if (!rec || len < h->hd.keyPos + h->hd.keyLen) return Fail(h, OXE_BAD_LENGTH);
    const uint8_t* key = r + h->hd.keyPos;
    if (LockedChange(h, key, [&] { return ins_rec(h, r, len, mode); }, mode == 1 ? st_AddRec_OX_ar : nullptr, true) != 0)
        return -1;
    set_cur_key(h, key);
    h->hd.curRecMark = 1;
    return 0;
}

int Delete(OxHandle* h, const uint8_t* key) {
    // The all-zero key is that of the file's reserved first record, which is never removed.
    if (IsZeroKey(key, h->hd.keyLen)) return Fail(h, OXE_ZERO_KEY);
    if (LockedChange(h, key, [&] { return del_rec_blk(h, key); }, nullptr, true) != 0) return -1;
    uint8_t k[kMaxKeyLen];
    std::memcpy(k, key, h->hd.keyLen);
    set_cur_key(h, k);
    h->hd.curRecMark = 1;
    return 0;
}

}  // namespace

extern "C" {

int AddRec_OX(OxHandle* h, const void* rec, int len) { return Insert(h, rec, len, 1); }

int AppendRec_OX(OxHandle* h, const void* rec, int len) { return Insert(h, rec, len, 2); }

int UpdRec_OX(OxHandle* h, const void* rec, int len) {
    OxCall call(h);
    if (CheckWriter(h) != 0) return -1;
    h->hd.curRecMark = 0;
    const uint8_t* r = static_cast<const uint8_t*>(rec);
    const int kl = h->hd.keyLen;
    if (!rec || len < h->hd.keyPos + kl) return Fail(h, OXE_BAD_LENGTH);
    const uint8_t* key = r + h->hd.keyPos;
    // A length the insert would refuse is refused before the old record is deleted. The all-zero key is
    // that of the file's reserved first record, which no call may change or remove.
    if (len >= RecordLimit(h->D())) return Fail(h, OXE_BAD_LENGTH);
    if (IsZeroKey(key, kl)) return Fail(h, OXE_ZERO_KEY);
    bool absent = false;
    int result = LockedChange(
        h, key,
        [&]() -> int {
            uint8_t* b = h->path[0].buf.data();
            // The block find_path just loaded (its record offsets perhaps worked out, or kept from the change
            // before in the same block).
            DatSearch s = SearchPathBlock(h, key);
            if (!s.found) {
                absent = true;
                return -1;
            }
            std::vector<int>& offs = h->recOffsets;
            const int off = offs[s.at];
            const int oldLen = GetI16(b + off);
            const int freeBytes = GetI16(b + db::Free);
            const int delta = len - oldLen;
            // The record is replaced where it lies unless it grows past the room an insert would leave in
            // the block: the records behind it move by the difference, and the block's keys (hence its
            // key-block entry) stay as they are. A record that does not fit is deleted and inserted again,
            // which splits the block.
            if (delta > 0 && freeBytes - delta < kl) {
                if (del_rec_blk(h, key) != 0 || flush_ox(h) != 0 || find_path(h, key) != 0) return -1;
                return ins_rec(h, r, len, 1);
            }
            if (delta != 0) {
                const int tail = off + 2 + oldLen;
                std::memmove(b + tail + delta, b + tail, static_cast<size_t>(s.endOff - tail));
                PutU16(b + off, static_cast<uint32_t>(len));
                PutU16(b + db::Free, static_cast<uint32_t>(freeBytes - delta));
                for (size_t i = static_cast<size_t>(s.at) + 1; i < offs.size(); ++i) offs[i] += delta;
                h->offsetsEnd = s.endOff + delta;
            }
            std::memcpy(b + off + 2, r, len);
            h->path[0].changed = true;
            ++h->hd.modCnt;
            h->hd.changed = true;
            return 0;
        },
        nullptr, true);
    if (result != 0) {
        if (absent) SetError(h, OX_FLAG_ENGINE, 0);
        return -1;
    }
    set_cur_key(h, key);
    h->hd.curRecMark = 1;
    return 0;
}

int DelRec_OX(OxHandle* h, const void* key) {
    OxCall call(h);
    if (CheckWriter(h) != 0) return -1;
    h->hd.curRecMark = 0;
    if (!key) return Fail(h, OXE_NOT_FOUND);
    return Delete(h, static_cast<const uint8_t*>(key));
}

int DelCurRec_OX(OxHandle* h) {
    OxCall call(h);
    if (CheckWriter(h) != 0) return -1;
    if (!h->hd.curRecMark) return Fail(h, OXE_NO_CURRENT);
    h->hd.curRecMark = 0;
    uint8_t key[kMaxKeyLen];
    std::memcpy(key, h->hd.curKey, kMaxKeyLen);
    return Delete(h, key);
}

int DelRecs_OX(OxHandle* h, const void* keys, int n, uint8_t* gone) {
    OxCall call(h);
    if (CheckWriter(h) != 0) return -1;
    h->hd.curRecMark = 0;
    if (n < 0 || (n > 0 && !keys)) return Fail(h, OXE_NOT_FOUND);
    const uint8_t* all = static_cast<const uint8_t*>(keys);
    const int kl = h->hd.keyLen;
    if (gone) std::memset(gone, 0, static_cast<size_t>(n));
    // The all-zero key is that of the file's reserved first record, which is never removed.
    for (int i = 0; i < n; ++i)
        if (IsZeroKey(all + static_cast<size_t>(i) * kl, kl)) return Fail(h, OXE_ZERO_KEY);
    bool took = false;
    if (TakeLock(h, took) != 0) return -1;
    int deleted = 0, r = 0;
    // The path leads to the data block of the key before, whose changes wait in the path's buffers: the
    // next key in the same block is deleted from it as it stands. One beyond it, or a block freed or merged
    // (its record offsets are then unknown), writes the path back and loads the path anew.
    bool loaded = false;
    for (int i = 0; r == 0 && i < n; ++i) {
        const uint8_t* key = all + static_cast<size_t>(i) * kl;
        if (!loaded || !PathBlockHolds(h, key)) {
            if (loaded) r = flush_ox(h);
            if (r == 0) r = find_path(h, key);
            if (r != 0) break;
            loaded = true;
        }
        // A key without a record fails before anything changes: it is passed over.
        r = del_rec_blk(h, key);
        if (r != 0 && OXerr == OXE_NOT_FOUND && ERflg == OX_FLAG_ENGINE) {
            SetError(h, OX_FLAG_ENGINE, 0);
            r = 0;
            continue;
        }
        if (r != 0) break;
        ++deleted;
        if (gone) gone[i] = 1;
    }
    if (r == 0 && loaded) r = flush_ox(h);
    if (r != 0) InvalidatePath(h);
    if (ReleaseLock(h, took) != 0) r = -1;
    return r == 0 ? deleted : -1;
}

int ReadBlk(OxHandle* h, const void* key) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    return find_path(h, static_cast<const uint8_t*>(key));
}

}  // extern "C"
