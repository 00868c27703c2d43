// Finding records by key and walking them in key order, and the key-only variants. Readers take no
// lock: find_path confirms that no other process wrote while the path was read, and a call that reads on
// to a neighbouring block confirms it again; they fall back to the lock only when disturbed repeatedly.
#include <cstring>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"

using namespace ox;

namespace {

// Starts of a read call that met changes of other processes before it goes on under the file lock.
constexpr int kMovedAttempts = 10;

// Copies record i of the current data block to out, makes its key current; returns its length.
int TakeRecord(OxHandle* h, int i, void* out) {
    const uint8_t* b = h->path[0].buf.data();
    const int off = h->recOffsets[i];
    const int len = GetI16(b + off);
    if (out) std::memcpy(out, b + off + 2, len);
    set_cur_key(h, RecKey(h, b, off, i));
    h->hd.curRecMark = 1;
    return len;
}

// Replaces the current data block by its neighbour at pos; the neighbour must hold records (an empty
// one means a broken chain, reported as such rather than as the end of the data).
int StepTo(OxHandle* h, uint32_t pos, int statElement) {
    uint8_t* b = h->path[0].buf.data();
    if (!PlausibleBlock(h, pos)) {
        h->hd.path[0] = 0;
        return Fail(h, OXE_CHAIN_BROKEN);
    }
    const uint64_t reads = h->io->fileReads;
    ReadNextSiblingsAhead(h, pos);
    if (blk_io(*h->io, OX_IO_READ, pos, b, h->D()) != 0) {
        h->hd.path[0] = 0;
        return -1;
    }
    // A block read from the file after the path was confirmed may already be another process's change:
    // the whole call starts again then.
    if (h->io->fileReads != reads && !ConfirmView(h)) {
        InvalidatePath(h);
        h->viewMoved = true;
        return Fail(h, OXE_CHAIN_BROKEN);
    }
    h->hd.path[0] = pos;
    h->path[0].changed = false;
    h->pathChained = false;  // a neighbour along the chain may have another parent
    if (!DataBlockSound(b)) {
        ++st_OX_err_check_ar[statElement];
        h->hd.path[0] = 0;
        return Fail(h, OXE_CHAIN_BROKEN);
    }
    h->offsetsEnd = RecordOffsets(h, b);
    h->offsetsOfPath = true;
    return 0;
}

bool IsReserved(const OxHandle* h, int i) { return i == 0 && GetU32(h->path[0].buf.data() + db::Prev) == 0; }

// Loads the path for key; the index of the record with that key in the current data block, else -1
// (OXE_NOT_FOUND when there is none).
int FindEqual(OxHandle* h, const uint8_t* key) {
    if (find_path(h, key) != 0) return -1;
    DatSearch s = SearchPathBlock(h, key);
    if (!s.found || IsReserved(h, s.at)) return Fail(h, OXE_NOT_FOUND);
    return s.at;
}

// Makes the data block of the first record with a key above key (or equal when allowed) current and
// returns that record's index in it (h->recOffsets are the block's), or -1.
int find_g_rec(OxHandle* h, const uint8_t* key, bool equalAllowed) {
    if (find_path(h, key) != 0) return -1;
    const uint8_t* b = h->path[0].buf.data();
    DatSearch s = SearchPathBlock(h, key);
    int i = s.found && !equalAllowed ? s.at + 1 : s.at;
    if (i < s.count) {
        // Records of a block are in key order; a damaged block that is not must not send a walk round.
        int c = KeyCmp(h, RecKey(h, b, h->recOffsets[i], i), key);
        if (c < 0 || (c == 0 && !equalAllowed)) return Fail(h, OXE_CHAIN_BROKEN);
        return i;
    }
    uint32_t next = GetU32(b + db::Next);
    if (next == kNoNext) return Fail(h, OXE_NO_GREATER);
    if (StepTo(h, next, 2) != 0) return -1;
    // The chain must lead upward: a first key not above the one sought means a damaged chain, which
    // must not turn a walk into an endless loop.
    if (KeyCmp(h, RecKey(h, h->path[0].buf.data(), h->recOffsets[0], 0), key) <= 0) return Fail(h, OXE_CHAIN_BROKEN);
    return 0;
}

// ---- The step of a walk by runs.

// StepToNext's answer when the step does not serve: the caller descends from the root.
constexpr int kNoStep = -2;

// The entry of the path's key block that names the path's data block, or -1 when none does (the data block
// was reached along the chain from a child of another key block).
int DataEntry(OxHandle* h) {
    const uint8_t* parent = h->path[1].buf.data();
    const int entries = GetI16(parent + kb::Count);
    auto names = [&](int e) {
        return e >= 0 && e < entries && GetU32(KeyEntry(h, parent, e) + h->hd.keyLen) == h->hd.path[0];
    };
    if (names(h->dataEntry)) return h->dataEntry;
    const int e = ChildEntry(h, parent, RecKey(h, h->path[0].buf.data(), h->recOffsets[0], 0));
    return names(e) ? e : -1;
}

// A walk by runs that has used up the run it holds asks for a key past every record of that run's data
// block; the answer then most likely lies in the next data block, which the path's key block names beside
// it. When the handle's path is one its view confirmed, under the rules walk_loaded_path's own walk follows
// (outside a change, the view settled, the path read under it), and the key lies past every record of the
// path's data block and below the key block's entry after the next one, the next data block becomes the
// path's without a descent from the root: read as the descent reads it (with the batch of the siblings
// after it), checked as the descent and the chain are checked (in place under its entry, linked both ways
// with the block before, its first key above that block's last), and trusted only once the stored header
// proves to be still the view after the read. The index of the first record above key (or equal when
// allowed) in the new data block; kNoStep when the step does not serve, with the error codes as they were
// and the path as valid as before or forgotten: the caller then descends as it always did.
int StepToNext(OxHandle* h, const uint8_t* key, bool equalAllowed) {
    OxIoRequest& rq = *h->io;
    OxHeader& hd = h->hd;
    if (rq.cacheOn || !rq.blocks.Settled() || h->pathView != rq.blocks.ViewNumber() || hd.state != 2 ||
        hd.height < 1 || hd.height > kMaxLevels || hd.path[0] == 0 || hd.path[1] == 0 || h->path[0].changed ||
        h->path[1].changed)
        return kNoStep;
    uint8_t* b = h->path[0].buf.data();
    if (!h->offsetsOfPath) {
        h->offsetsEnd = RecordOffsets(h, b);
        h->offsetsOfPath = true;
    }
    const int count = static_cast<int>(h->recOffsets.size());
    if (count < 1) return kNoStep;
    const int toLast = KeyCmp(h, RecKey(h, b, h->recOffsets[count - 1], count - 1), key);
    if (equalAllowed ? toLast >= 0 : toLast > 0) return kNoStep;
    const uint8_t* parent = h->path[1].buf.data();
    const int entries = GetI16(parent + kb::Count);
    const int at = DataEntry(h);
    if (at < 0 || at + 1 >= entries) return kNoStep;
    // Every record of the block after the next one begins at its entry's key: one at or below the key
    // sought means the answer lies further on, where a descent goes straight.
    const uint8_t* low = KeyEntry(h, parent, at + 1);
    const uint8_t* high = at + 2 < entries ? KeyEntry(h, parent, at + 2) : nullptr;
    if (high && KeyCmp(h, high, key) <= 0) return kNoStep;
    const uint32_t from = hd.path[0], next = GetU32(low + hd.keyLen);
    if (GetU32(b + db::Next) != next || !PlausibleBlock(h, next)) return kNoStep;
    uint8_t fromLast[kMaxKeyLen];
    std::memcpy(fromLast, RecKey(h, b, h->recOffsets[count - 1], count - 1), static_cast<size_t>(hd.keyLen));

    const int flag = ERflg, code = OXerr;
    auto decline = [&] {
        SetError(h, flag, code);
        return kNoStep;
    };
    ReadSiblingsAhead(h, parent, at + 1);
    // From here the data block's buffer is the next block's, or the path forgets its data block. A block
    // read from the file is walked by its check, which leaves the record offsets the search needs.
    h->offsetsOfPath = false;
    int read = -1;
    {
        struct Asked {
            OxIoRequest& rq;
            ~Asked() { rq.offsetsOut = nullptr; }
        } asked{rq};
        rq.offsetsOut = &h->recOffsets;
        rq.offsetsEnd = 0;
        read = ReadBlock(h, next, b, h->D());
    }
    if (read != 0) {
        hd.path[0] = 0;
        return decline();
    }
    hd.path[0] = next;
    if (!DataBlockSound(b) || GetU32(b + db::Prev) != from) {
        hd.path[0] = 0;
        return decline();
    }
    h->offsetsEnd = rq.offsetsEnd != 0 ? rq.offsetsEnd : RecordOffsets(h, b);
    h->offsetsOfPath = true;
    if (!BlockInPlace(h, b, 0, low, high) || KeyCmp(h, RecKey(h, b, h->recOffsets[0], 0), fromLast) <= 0) {
        hd.path[0] = 0;
        h->offsetsOfPath = false;
        return decline();
    }
    // A block read without the lock is another process's change, or half of one, unless the stored header
    // is still the view: else everything the handle holds goes and the caller reads the file afresh.
    if (!ConfirmView(h)) {
        InvalidatePath(h);
        return decline();
    }
    h->dataEntry = at + 1;
    const DatSearch s = SearchPathBlock(h, key);
    const int i = s.found && !equalAllowed ? s.at + 1 : s.at;
    if (i >= s.count) return decline();
    ++st_OX_read_blk_ar[5];
    return i;
}

// First record with a key above key (or equal when allowed).
int get_g_rec(OxHandle* h, const uint8_t* key, void* out, bool equalAllowed) {
    const int i = find_g_rec(h, key, equalAllowed);
    return i < 0 ? -1 : TakeRecord(h, i, out);
}

// The records of the current data block from record i to its last into out as stored (length word,
// bytes); their number. A walk goes on upward, so what lies below record i is not handed over. offsets
// (when given) receives where each record copied begins in out, then where the copy ends.
int CopyRun(OxHandle* h, int i, uint8_t* out, int most, int* offsets) {
    const uint8_t* b = h->path[0].buf.data();
    const int count = static_cast<int>(h->recOffsets.size());
    const int n = most > 0 && most < count - i ? most : count - i;
    const int begin = h->recOffsets[i];
    const int end = i + n < count ? h->recOffsets[i + n] : h->offsetsEnd;
    std::memcpy(out, b + begin, static_cast<size_t>(end - begin));
    if (offsets) {
        const int* offs = h->recOffsets.data() + i;
        for (int k = 0; k < n; ++k) offsets[k] = offs[k] - begin;
        offsets[n] = end - begin;
    }
    return n;
}

// ---- Seeks in order: many look-ups in one call, confirmed once.

// After a failed read of a call that confirms its view only at its end: true when the failure stands (no
// block came from the file since the view was confirmed, or the file proves quiet and unchanged), else the
// call must start again (viewMoved). The path is forgotten either way; the error code is as the read left it.
bool FailureStands(OxHandle* h, uint64_t confirmedReads) {
    const int flag = ERflg, code = OXerr;
    const bool stands = h->io->fileReads == confirmedReads || ConfirmView(h);
    InvalidatePath(h);
    if (!stands) {
        h->viewMoved = true;
        return false;
    }
    SetError(h, flag, code);
    return true;
}

// The index of the first record of the current data block at or above key, searched from record i on;
// the block's count when every record lies below key.
int SearchFrom(OxHandle* h, const uint8_t* key, int i) {
    const uint8_t* b = h->path[0].buf.data();
    int hi = static_cast<int>(h->recOffsets.size());
    while (i < hi) {
        const int mid = (i + hi) / 2;
        if (KeyCmp(h, RecKey(h, b, h->recOffsets[mid], mid), key) < 0) i = mid + 1;
        else hi = mid;
    }
    return i;
}

// The first record at or above key for a call that confirms its view at its end (confirmedReads: the file
// reads when it was last confirmed): searched in the current data block from record i on when the records
// before i are known to lie below key (i < 0: nothing known), else over the handle's own path for key
// and, when every record there lies below it, in the next block. Its index in the current data block, or
// -1 (OXE_NO_GREATER at the end of the index; viewMoved when the call must start again).
int ForwardGte(OxHandle* h, const uint8_t* key, int i, uint64_t confirmedReads) {
    const int count = static_cast<int>(h->recOffsets.size());
    int at = i >= 0 && i < count ? SearchFrom(h, key, i) : count;
    if (at >= count) {
        if (walk_own_path(h, key) != 0) {
            FailureStands(h, confirmedReads);
            return -1;
        }
        at = SearchPathBlock(h, key).at;
    }
    if (at < static_cast<int>(h->recOffsets.size())) return IsReserved(h, at) ? ForwardGte(h, key, at + 1, confirmedReads) : at;
    uint8_t* b = h->path[0].buf.data();
    const uint32_t next = GetU32(b + db::Next);
    if (next == kNoNext) return Fail(h, OXE_NO_GREATER);
    // A block read before the view is confirmed again may be another process's change half written: what
    // looks like damage is damage only once the file proves quiet and unchanged.
    const bool read = PlausibleBlock(h, next) ? blk_io(*h->io, OX_IO_READ, next, b, h->D()) == 0 && DataBlockSound(b)
                                              : false;
    if (!read) {
        if (OXerr == 0) Fail(h, OXE_CHAIN_BROKEN);
        FailureStands(h, confirmedReads);
        return -1;
    }
    h->hd.path[0] = next;
    h->path[0].changed = false;
    h->pathChained = false;  // a neighbour along the chain may have another parent
    h->offsetsEnd = RecordOffsets(h, b);
    h->offsetsOfPath = true;
    // The chain must lead upward (a damaged one must not answer below the key).
    if (KeyCmp(h, RecKey(h, b, h->recOffsets[0], 0), key) < 0) {
        Fail(h, OXE_CHAIN_BROKEN);
        FailureStands(h, confirmedReads);
        return -1;
    }
    return 0;
}

// A walk that passes each block once reads its data blocks as passed (PassingReads): the walk would push
// out of the block cache the blocks that are read again (the key blocks: ReadKeyBlock).

// GetGteKeys_OX's work: the answers for keys in turn, confirmed once at the end.
int gte_keys(OxHandle* h, const uint8_t* keys, int n, uint8_t* out) {
    if (n <= 0) return 0;
    const int keyLen = h->hd.keyLen;
    int i = find_g_rec(h, keys, true);
    // find_g_rec confirmed what it read: from here on reads are confirmed once, at the end. The blocks
    // read on are passed once and do not enter the block cache.
    const uint64_t confirmed = h->io->fileReads;
    const PassingReads passing(*h->io, true);
    if (i >= 0 && IsReserved(h, i)) i = ForwardGte(h, keys, i + 1, confirmed);
    int answered = 0;
    while (i >= 0) {
        const uint8_t* key = keys + static_cast<size_t>(answered) * keyLen;
        std::memcpy(out + static_cast<size_t>(answered) * keyLen, RecKey(h, h->path[0].buf.data(), h->recOffsets[i], i),
                    static_cast<size_t>(keyLen));
        if (++answered == n) break;
        // Records before the answer lie below the next key only when the keys ascend.
        const uint8_t* next = key + keyLen;
        i = ForwardGte(h, next, KeyCmp(h, key, next) <= 0 ? i : -1, confirmed);
    }
    if (i < 0 && (h->viewMoved || OXerr != OXE_NO_GREATER)) return -1;
    if (h->io->fileReads != confirmed && !ConfirmView(h)) {
        InvalidatePath(h);
        h->viewMoved = true;
        return Fail(h, OXE_CHAIN_BROKEN);
    }
    if (answered > 0) {
        set_cur_key(h, out + static_cast<size_t>(answered - 1) * keyLen);
        h->hd.curRecMark = 1;
    }
    SetError(h, OX_FLAG_ENGINE, 0);
    return answered;
}

// Last record with a key below key.
int get_l_rec(OxHandle* h, const uint8_t* key, void* out) {
    if (find_path(h, key) != 0) return -1;
    const uint8_t* b = h->path[0].buf.data();
    DatSearch s = SearchPathBlock(h, key);
    if (s.at > 0) {
        if (IsReserved(h, s.at - 1)) return Fail(h, OXE_NO_SMALLER);
        if (KeyCmp(h, RecKey(h, b, h->recOffsets[s.at - 1], s.at - 1), key) >= 0) return Fail(h, OXE_CHAIN_BROKEN);
        return TakeRecord(h, s.at - 1, out);
    }
    uint32_t prev = GetU32(b + db::Prev);
    if (prev == 0) return Fail(h, OXE_NO_SMALLER);
    if (StepTo(h, prev, 3) != 0) return -1;
    int n = GetI16(h->path[0].buf.data() + db::Count);
    if (IsReserved(h, n - 1)) return Fail(h, OXE_NO_SMALLER);
    if (KeyCmp(h, RecKey(h, h->path[0].buf.data(), h->recOffsets[n - 1], n - 1), key) >= 0)
        return Fail(h, OXE_CHAIN_BROKEN);
    return TakeRecord(h, n - 1, out);
}

// The equal record, else the last record below key.
int get_le_rec(OxHandle* h, const uint8_t* key, void* out) {
    if (find_path(h, key) != 0) return -1;
    const uint8_t* b = h->path[0].buf.data();
    DatSearch s = SearchPathBlock(h, key);
    int i = s.found ? s.at : s.at - 1;
    if (i < 0) return get_l_rec(h, key, out);
    if (IsReserved(h, i) || GetI16(b + h->recOffsets[i]) == 0) return Fail(h, OXE_NO_SMALLER);
    if (KeyCmp(h, RecKey(h, b, h->recOffsets[i], i), key) > 0) return Fail(h, OXE_CHAIN_BROKEN);
    return TakeRecord(h, i, out);
}

// A read without the file lock that met what looks like damage, or the end of the file inside a block,
// may have met a writer half way through writing its change back: it is done once more under the lock,
// where no writer is (and a change a dead writer left is taken back first).
template <class Read>
int ReadSettled(OxHandle* h, Read read) {
    h->viewMoved = false;
    int r = read();
    // A call that met another process's change half way starts again (each start waits in find_path while
    // that process writes).
    for (int attempt = 0; r < 0 && h->viewMoved && attempt < kMovedAttempts; ++attempt) {
        h->viewMoved = false;
        SetError(h, OX_FLAG_ENGINE, 0);
        r = read();
    }
    h->viewMoved = false;
    if (r >= 0 || h->io->lockHeld || h->io->cacheOn) return r;
    if (ERflg != OX_FLAG_FILE && OXerr != OXE_CHAIN_BROKEN && OXerr != OXE_BAD_BLOCK) return r;
    bool took = false;
    if (TakeLock(h, took) != 0) return -1;
    InvalidatePath(h);
    SetError(h, OX_FLAG_ENGINE, 0);
    int again = read();
    const int flag = ERflg, code = OXerr;
    if (ReleaseLock(h, took) != 0) return -1;
    SetError(h, flag, code);
    return again;
}

template <class Find>
int RecordCall(OxHandle* h, Find find) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    return ReadSettled(h, [&] {
        h->hd.curRecMark = 0;
        return find();
    });
}

// The record call find reads into the handle's work buffer; its key goes to out.
template <class Find>
int KeyCall(OxHandle* h, void* out, Find find) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (static_cast<int>(h->work.size()) < h->D() / 2) h->work.assign(h->D() / 2, 0);
    int r = ReadSettled(h, [&] {
        h->hd.curRecMark = 0;
        return find(h->work.data());
    });
    if (r < 0) return -1;
    std::memcpy(out, h->hd.curKey, h->hd.keyLen);
    return h->hd.keyLen;
}

const uint8_t* K(const void* key) { return static_cast<const uint8_t*>(key); }

std::vector<uint8_t> HighKey(const OxHandle* h) { return std::vector<uint8_t>(h->hd.keyLen, 0xFF); }
std::vector<uint8_t> LowKey(const OxHandle* h) { return std::vector<uint8_t>(h->hd.keyLen, 0x00); }

// Remembers the current key before the mark is cleared: the walking calls start from it.
bool CurrentKey(OxHandle* h, uint8_t* key) {
    if (!h->hd.curRecMark) return false;
    std::memcpy(key, h->hd.curKey, kMaxKeyLen);
    return true;
}

}  // namespace

extern "C" {

int GetEqlRec_OX(OxHandle* h, const void* key, void* out) {
    return RecordCall(h, [&] {
        const int i = FindEqual(h, K(key));
        return i < 0 ? -1 : TakeRecord(h, i, out);
    });
}

int GetRun_OX(OxHandle* h, const void* key, int orEqual, void* out, int* first, int most, int* offsets) {
    return RecordCall(h, [&] {
        // The caller keeps the run it copies out (COrvexRun): its data block is read once.
        const PassingReads passing(*h->io, true);
        const uint8_t* k = K(key);
        // A walk that has used up its run asks past it: the next data block answers without a descent.
        int i = StepToNext(h, k, orEqual != 0);
        if (i == kNoStep) i = find_g_rec(h, k, orEqual != 0);
        // The reserved record is not a record: from the all-zero key the walk starts after it.
        if (i == 0 && IsReserved(h, 0)) {
            if (h->recOffsets.size() > 1) i = 1;
            else i = find_g_rec(h, LowKey(h).data(), false);
        }
        if (i < 0) return -1;
        // h->recOffsets are the block's: SearchPathBlock or StepTo worked them out.
        TakeRecord(h, i, nullptr);
        if (first) *first = 0;
        return CopyRun(h, i, static_cast<uint8_t*>(out), most, offsets);
    });
}

int GetGteKeys_OX(OxHandle* h, const void* keys, int n, void* outKeys) {
    return RecordCall(h, [&] { return gte_keys(h, K(keys), n, static_cast<uint8_t*>(outKeys)); });
}

int GetBlkSize_OX(OxHandle* h) { return h ? h->D() : -1; }

int GetGrtRec_OX(OxHandle* h, const void* key, void* out) {
    return RecordCall(h, [&] { return get_g_rec(h, K(key), out, false); });
}
int GetGteRec_OX(OxHandle* h, const void* key, void* out) {
    return RecordCall(h, [&] { return get_g_rec(h, K(key), out, true); });
}
int GetLssRec_OX(OxHandle* h, const void* key, void* out) {
    return RecordCall(h, [&] { return get_l_rec(h, K(key), out); });
}
int GetLteRec_OX(OxHandle* h, const void* key, void* out) {
    return RecordCall(h, [&] { return get_le_rec(h, K(key), out); });
}
int GetLstRec_OX(OxHandle* h, void* out) {
    return RecordCall(h, [&] { return get_g_rec(h, LowKey(h).data(), out, false); });
}
int GetHstRec_OX(OxHandle* h, void* out) {
    return RecordCall(h, [&] { return get_le_rec(h, HighKey(h).data(), out); });
}

int GetNxtRec_OX(OxHandle* h, void* out) {
    uint8_t key[kMaxKeyLen];
    bool current = h && CurrentKey(h, key);
    return RecordCall(h, [&] { return current ? get_g_rec(h, key, out, false) : Fail(h, OXE_NO_CURRENT); });
}

int GetPreRec_OX(OxHandle* h, void* out) {
    uint8_t key[kMaxKeyLen];
    bool current = h && CurrentKey(h, key);
    return RecordCall(h, [&] { return current ? get_l_rec(h, key, out) : Fail(h, OXE_NO_CURRENT); });
}

int GetRecSize_OX(OxHandle* h, const void* key) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    return ReadSettled(h, [&] {
        const int i = FindEqual(h, K(key));
        return i < 0 ? -1 : static_cast<int>(GetI16(h->path[0].buf.data() + h->recOffsets[i]));
    });
}

uint32_t GetRecPos_OX(OxHandle* h, const void* key) {
    OxCall call(h);
    if (!h) {
        Fail(nullptr, OXE_NULL_HANDLE);
        return 0;
    }
    const int i = FindEqual(h, K(key));
    return i < 0 ? 0 : h->hd.path[0] + static_cast<uint32_t>(h->recOffsets[i] + 2);
}

int GetCurKey_OX(OxHandle* h, void* out) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (!h->hd.curRecMark) return Fail(h, OXE_NO_CURRENT);
    std::memcpy(out, h->hd.curKey, h->hd.keyLen);
    return h->hd.keyLen;
}

int GetLstKey_OX(OxHandle* h, void* out) {
    return KeyCall(h, out, [&](uint8_t* w) { return get_g_rec(h, LowKey(h).data(), w, false); });
}
int GetHstKey_OX(OxHandle* h, void* out) {
    return KeyCall(h, out, [&](uint8_t* w) { return get_le_rec(h, HighKey(h).data(), w); });
}
int GetNxtKey_OX(OxHandle* h, void* out) {
    uint8_t key[kMaxKeyLen];
    bool current = h && CurrentKey(h, key);
    return KeyCall(h, out, [&](uint8_t* w) { return current ? get_g_rec(h, key, w, false) : Fail(h, OXE_NO_CURRENT); });
}
int GetPreKey_OX(OxHandle* h, void* out) {
    uint8_t key[kMaxKeyLen];
    bool current = h && CurrentKey(h, key);
    return KeyCall(h, out, [&](uint8_t* w) { return current ? get_l_rec(h, key, w) : Fail(h, OXE_NO_CURRENT); });
}
int GetGrtKey_OX(OxHandle* h, const void* key, void* out) {
    return KeyCall(h, out, [&](uint8_t* w) { return get_g_rec(h, K(key), w, false); });
}
int GetGteKey_OX(OxHandle* h, const void* key, void* out) {
    return KeyCall(h, out, [&](uint8_t* w) { return get_g_rec(h, K(key), w, true); });
}
int GetLssKey_OX(OxHandle* h, const void* key, void* out) {
    return KeyCall(h, out, [&](uint8_t* w) { return get_l_rec(h, K(key), w); });
}
int GetLteKey_OX(OxHandle* h, const void* key, void* out) {
    return KeyCall(h, out, [&](uint8_t* w) { return get_le_rec(h, K(key), w); });
}

}  // extern "C"
