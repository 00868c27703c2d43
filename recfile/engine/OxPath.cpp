// The handle's view of the file: header transfer, the file lock of one operation, loading the path
// from the root to a data block with change-counter checks, and writing back what an operation changed.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

namespace {
// Readings of a path before find_path waits for the file lock: with the pauses, about half a second.
constexpr int kLoadAttempts = 50;
}  // namespace

bool PlausibleBlock(const OxHandle* h, uint32_t pos) {
    return pos >= static_cast<uint32_t>(h->hd.ImageSize()) && pos < h->hd.endPos;
}

void EnsureBlockBuffer(std::vector<uint8_t>& buf, int size) {
    if (static_cast<int>(buf.size()) < BufferSize(size)) buf.assign(BufferSize(size), 0);
}

// ---- Header.

int ReadHeaderImage(OxHandle* h) {
    uint8_t img[hdr::MultiSize];
    int size = h->hd.ImageSize();
    if (ReadBlock(h, 0, img, size) != 0) return -1;
    bool multi = h->IsMulti();
    DecodeHeader(img, size, h->hd);
    if (h->IsMulti() != multi) return Fail(h, OXE_BAD_BLOCK);
    return 0;
}

namespace {

// The stored header image (len bytes) for the read path's checks, made on every look-up: outside a change
// straight from the main file as the block layer reads a header (from byte 2: byte 0 is the file-lock
// byte, the type word is known), with its statistics and its error on failure; else through the block
// layer (a change's own header may wait in its cache). 0 or -1.
int ReadViewHeader(OxHandle* h, uint8_t* img, int len) {
    OxIoRequest& rq = *h->io;
    if (rq.cacheOn || !rq.main) return ReadBlock(h, 0, img, len);
    ++st_OX_f_io_ar[0];
    if (ReadFully(rq.main.get(), 2, img + 2, len - 2) != 0) {
        rq.result = -1;
        return FailErrno(h);
    }
    PutU16(img, kTypeHeader);
    return 0;
}

}  // namespace

int ReadStoredModCount(OxHandle* h, uint16_t& count) {
    uint8_t img[hdr::MultiSize];
    // The counter is all that is asked for: outside a batch only the header's start up to it is read (the
    // run stamps ask for it on every look-up). A batch's cache keeps whole header images, so it reads one.
    const int len = h->io->cacheOn ? h->hd.ImageSize() : hdr::ModCnt + 2;
    if (ReadBlock(h, 0, img, len) != 0) return -1;
    count = StoredModCount(img);
    return 0;
}

namespace {

// PeekStoredModCount's rarer ways, kept out of its own so that the usual peek costs no more than it needs:
// a peek that brought less than both bytes is read again as any header read is, and a change's own header
// may wait in its cache: read through the block layer, keeping the codes.
[[gnu::noinline]] bool ReadModCountAgain(OxHandle* h, uint16_t& count) {
    uint8_t b[2];
    if (ReadFully(h->io->main.get(), hdr::ModCnt, b, 2) != 0) return false;
    count = GetU16(b);
    return true;
}

[[gnu::noinline]] bool ReadModCountOfChange(OxHandle* h, uint16_t& count) {
    const int flag = ERflg, code = OXerr, hflag = h->erflg, hcode = h->oxerr;
    const bool ok = ReadStoredModCount(h, count) == 0;
    SetError(h, hflag, hcode);
    ERflg = flag;
    OXerr = code;
    return ok;
}

}  // namespace

bool PeekStoredModCount(OxHandle* h, uint16_t& count) {
    OxIoRequest& rq = *h->io;
    if (rq.cacheOn || !rq.main) return ReadModCountOfChange(h, count);
    // Outside a change the counter is the file's: its two bytes straight from the main file (through its
    // mapping where it has one), without the block layer's bookkeeping. The end of the file is a failure,
    // as for any header read. One peek nearly always brings both bytes.
    uint8_t b[2];
    if (rq.main->PeekAt(hdr::ModCnt, b, 2) != 2) return ReadModCountAgain(h, count);
    count = GetU16(b);
    return true;
}

bool FileQuiet(OxIoRequest& rq) {
    if (!rq.fs) return false;
    if (rq.journalName.IsEmpty()) rq.journalName = OxJournal::NameFor(rq.path);
    return !rq.fs->Exists(rq.journalName);
}

bool NoteHeaderImage(OxHandle* h, const uint8_t* img) {
    OxIoRequest& rq = *h->io;
    OxBlockCache& blocks = rq.blocks;
    const int len = h->hd.ImageSize();
    if (rq.cacheOn) {
        // This handle holds the file lock: a header it wrote in the change under way waits in its cache and
        // is its own (the header write at the change's end becomes the view). Until it wrote one, the file's
        // image is compared with the view, as another writer may have changed the file before the lock.
        // (A read-only file's batch turns the cache on without the lock.)
        const OxCacheEntry* own = rq.cache.Find(0);
        if (own && own->writes > 0) return true;
        if (blocks.SameView(img, len)) {
            if (!blocks.Settled() && (!rq.readOnly || FileQuiet(rq))) blocks.Settle();
            return true;
        }
        blocks.NewView(img, len, !rq.readOnly || FileQuiet(rq));
        return false;
    }
    // A view is settled once no writer was seen at work after its image was read: blocks read from then on
    // belong to it as long as the header stays that image (see ConfirmView).
    if (blocks.SameView(img, len)) {
        if (!blocks.Settled() && FileQuiet(rq)) blocks.Settle();
        return true;
    }
    blocks.NewView(img, len, FileQuiet(rq));
    return false;
}

bool ConfirmView(OxHandle* h) {
    OxIoRequest& rq = *h->io;
    if (rq.cacheOn && !rq.readOnly) return true;
    // Blocks read after the view settled are the file as its header describes while the header is still
    // the view's image; no look for a journal is needed here. A view settles only when no journal was
    // there after its image was read, so every writer that overwrote bytes since began its change after
    // that; and a writer makes the stored header differ from the image it found before it overwrites any
    // existing byte in place (OxJournal::Protect: the header leads its writes, or the change counter is
    // advanced first), and never writes that image back during its change; a rollback does not either
    // (ApplyJournal). So a block half written, or written by a change not yet complete, comes with a header
    // that is not the view. A writer that died leaves such a header and its journal: no view settles on it
    // until the next holder of the lock has taken the change back. Like the block cache itself, this relies
    // on the header not coming back to an image a reader holds through later complete changes (each moves
    // the counter). The fence keeps the header read after the block reads it vouches for.
    if (!rq.blocks.Settled()) return false;
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
    // ThreadSanitizer does not model a fence, and GCC says so (-Wtsan); what the fence orders here are
    // reads of the file, whose writers are other processes the sanitizer does not see either.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
    std::atomic_thread_fence(std::memory_order_acquire);
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    uint8_t img[hdr::MultiSize];
    return ReadViewHeader(h, img, h->hd.ImageSize()) == 0 && NoteHeaderImage(h, img);
}

int WriteHeaderImage(OxHandle* h) {
    uint8_t img[hdr::MultiSize];
    int size = h->hd.ImageSize();
    h->hd.erFlag = static_cast<uint32_t>(h->erflg);
    h->hd.erCode = static_cast<uint32_t>(h->oxerr);
    EncodeHeader(h->hd, img, size);
    return WriteBlock(h, 0, img, size);
}

int WriteTreeBlock(OxHandle* h, uint32_t pos, uint8_t* buf, int len) {
    PutU16(buf + 2, static_cast<uint32_t>(h->hd.curIdx));
    return WriteBlock(h, pos, buf, len);
}

// ---- Locks.

int TakeLock(OxHandle* h, bool& took) {
    took = false;
    // Held by Lock_OX, a batch, or the call this one runs inside.
    if (h->io->lockHeld || h->io->cacheOn) return 0;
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
    h->offsetsOfPath = false;
    h->pathChained = false;
    // What the handle holds may not be the file's any more (a failed change, a rollback): its cache goes too.
    h->io->blocks.Clear();
    h->hd.state = 1;
    h->hd.changed = false;
    for (int j = 0; j < kPathSlots; ++j) h->path[j].changed = false;
    h->keyFreeChanged = h->datFreeChanged = false;
}

namespace {

// True when the handle may have written the block at pos since its write count was since.
bool WrittenSince(const OxIoRequest& rq, uint64_t since, uint32_t pos) { return rq.WrittenSince(since, pos); }

// True when none of the blocks of the kept path of index n was written since it was kept and its root is
// still the index's: the handle's own writes to other indexes leave it as it was.
bool PathUnwritten(const OxHandle* h, const OxSavedPath& in, int n) {
    const OxIoRequest& rq = *h->io;
    if (in.writes == rq.writes) return true;
    const OxIndexEntry& e = h->hd.idx[n - 1];
    if (e.height < 1 || e.height > kMaxLevels || in.pos[e.height] != e.root) return false;
    for (int j = 0; j <= e.height; ++j)
        if (WrittenSince(rq, in.writes, in.pos[j])) return false;
    return true;
}

// The walk leaves the block at level j of the path (at pos, its buffer trusted as the file's) for the
// block at next: the block left becomes the level's spare, and the spare comes back as the path's block
// when it is the block at next and still the file's (true: the buffer holds it, its record offsets
// brought back with it where they were kept). Else the buffer is the old spare's, to be read into.
bool SwapSpare(OxHandle* h, int j, uint32_t pos, uint32_t next) {
    OxIoRequest& rq = *h->io;
    OxSpareBlock& sp = h->spare[j];
    OxPathBlock& pb = h->path[j];
    const uint64_t view = rq.blocks.ViewNumber();
    const bool back = sp.pos == next && next != 0 && sp.view == view && !WrittenSince(rq, sp.writes, next);
    pb.buf.swap(sp.buf);
    if (j == 0) {
        sp.offsets.swap(h->recOffsets);
        std::swap(sp.offsetsEnd, h->offsetsEnd);
        const bool kept = sp.offsetsKept;
        sp.offsetsKept = h->offsetsOfPath;
        h->offsetsOfPath = back && kept;
    }
    sp.pos = pos;
    sp.writes = rq.writes;
    sp.view = view;
    return back;
}

}  // namespace

void ReadSiblingsAhead(OxHandle* h, const uint8_t* b, int i) {
    OxIoRequest& rq = *h->io;
    if (!rq.passing || rq.cacheOn || !rq.blocks.Settled() || !rq.main) return;
    const int n = rq.ahead.SiblingsWanted(h->hd.path[1], i, GetI16(b + kb::Count), h->D());
    long long offs[OxReadAhead::kBatchBlocks];
    int k = 0;
    for (; k < n; ++k) {
        const uint32_t pos = GetU32(KeyEntry(h, b, i + k) + h->hd.keyLen);
        if ((pos & 0x80000000u) != 0 || !PlausibleBlock(h, pos)) break;
        offs[k] = pos;
    }
    if (rq.ahead.ReadBatch(rq.main.get(), offs, k, h->D(), rq.blocks.ViewNumber(), rq.writes)) ++rq.fileReads;
}

void ReadNextSiblingsAhead(OxHandle* h, uint32_t pos) {
    const OxHeader& hd = h->hd;
    if (!h->io->passing || hd.state != 2 || hd.height < 1 || hd.path[1] == 0 || h->path[1].buf.empty()) return;
    const uint8_t* b = h->path[1].buf.data();
    const int count = GetI16(b + kb::Count);
    for (int i = 0; i < count && i <= KeyCapacity(h); ++i)
        if (GetU32(KeyEntry(h, b, i) + hd.keyLen) == pos) return ReadSiblingsAhead(h, b, i);
}

void SwitchPath(OxHandle* h, int from, int to) {
    OxHeader& hd = h->hd;
    const OxIoRequest& rq = *h->io;
    if (from >= 1 && from <= kMaxIndexes) {
        OxSavedPath& out = h->savedPaths[from - 1];
        std::memcpy(out.pos, hd.path, sizeof out.pos);
        out.writes = rq.writes;
        out.view = rq.blocks.ViewNumber();
        out.valid = hd.state == 2 && h->pathView == out.view;
        // The data block's buffer stays the index's own: its offsets hold while nothing reads it anew.
        out.offsetsKept = out.valid && h->offsetsOfPath;
        out.chained = out.valid && h->pathChained;
        if (out.offsetsKept) {
            out.offsets.swap(h->recOffsets);
            out.offsetsEnd = h->offsetsEnd;
        }
    }
    h->offsetsOfPath = false;
    h->pathChained = false;
    std::memset(hd.path, 0, sizeof hd.path);
    if (to < 1 || to > kMaxIndexes) return;
    // The index's own buffers; its positions only when they are still valid.
    h->path = h->pathSets[to - 1];
    h->spare = h->spareSets[to - 1];
    h->sparePath = &h->sparePaths[to - 1];
    for (int j = 0; j < kPathSlots; ++j) h->path[j].changed = false;
    OxSavedPath& in = h->savedPaths[to - 1];
    h->pathView = ~uint64_t{0};
    if (in.valid && in.view == rq.blocks.ViewNumber() && PathUnwritten(h, in, to)) {
        std::memcpy(hd.path, in.pos, sizeof hd.path);
        h->pathView = in.view;
        h->pathChained = in.chained;
        if (in.offsetsKept) {
            h->recOffsets.swap(in.offsets);
            h->offsetsEnd = in.offsetsEnd;
            h->offsetsOfPath = true;
        }
    }
    in.valid = false;
    in.offsetsKept = false;
    in.chained = false;
}

namespace {

// For a walk from a chained path whose data block does not hold the key: when the index's spare path
// leads to the key's place and every block of it is at hand and still the file's, it becomes the path
// (the path left becoming the spare path) and true is returned; else nothing changes.
bool TakeSparePath(OxHandle* h, const uint8_t* key) {
    OxSparePath& sp = *h->sparePath;
    OxHeader& hd = h->hd;
    const OxIoRequest& rq = *h->io;
    if (!sp.valid || sp.view != rq.blocks.ViewNumber() || sp.height != hd.height || sp.pos[hd.height] != hd.path[hd.height])
        return false;
    for (int j = 0; j <= hd.height; ++j) {
        if (sp.pos[j] == 0 || WrittenSince(rq, sp.writes, sp.pos[j])) return false;
        if (sp.pos[j] == hd.path[j]) continue;
        // The path's own block at this level becomes the spare: only as the file holds it.
        const OxSpareBlock& b = h->spare[j];
        if (hd.path[j] == 0 || h->path[j].changed || b.pos != sp.pos[j] || b.view != sp.view ||
            WrittenSince(rq, b.writes, b.pos))
            return false;
    }
    // The key's place: its data block is the spare's (the paths differ there, or the path's own would
    // have held it), with its record offsets.
    const OxSpareBlock& data = h->spare[0];
    if (sp.pos[0] == hd.path[0] || !data.offsetsKept || !BlockHolds(h, data.buf.data(), data.offsets, key)) return false;
    uint32_t left[kPathSlots];
    std::memcpy(left, hd.path, sizeof left);
    for (int j = 0; j <= hd.height; ++j) {
        if (sp.pos[j] == left[j]) continue;
        SwapSpare(h, j, left[j], sp.pos[j]);
        hd.path[j] = sp.pos[j];
    }
    std::memcpy(sp.pos, left, sizeof sp.pos);
    std::swap(sp.dataEntry, h->dataEntry);
    sp.writes = rq.writes;
    h->pathChained = true;
    return true;
}

// Takes a stored header image into the handle, keeping what is the handle's own: the current index and
// key, the record mark, the state and the path positions below the root. The root comes from the image.
// Fails when the image describes another kind of file or has no usable current index.
int AdoptHeader(OxHandle* h, const uint8_t* img) {
    OxHeader& hd = h->hd;
    const bool multi = h->IsMulti();
    const int cur = hd.curIdx, curRecMark = hd.curRecMark, state = hd.state, oldK = hd.keyBlk, oldD = hd.datBlk;
    uint32_t oldPos[kPathSlots];
    std::memcpy(oldPos, hd.path, sizeof oldPos);
    uint8_t curKey[kMaxKeyLen];
    std::memcpy(curKey, hd.curKey, kMaxKeyLen);

    DecodeHeader(img, hd.ImageSize(), hd);
    if (h->IsMulti() != multi || hd.keyBlk != oldK || hd.datBlk != oldD) return Fail(h, OXE_BAD_BLOCK);
    std::memcpy(hd.curKey, curKey, kMaxKeyLen);
    hd.state = state;
    hd.curRecMark = curRecMark;
    uint32_t root = 0;
    if (h->IsMulti()) {
        if (cur < 1 || cur > hd.idxCount || hd.idxCount > kMaxIndexes) return Fail(h, OXE_BAD_BLOCK);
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
    for (int j = 0; j < kPathSlots; ++j) hd.path[j] = j < hd.height ? oldPos[j] : 0;
    hd.path[hd.height] = root;
    return 0;
}

// load_path's work; on failure the caller forgets the buffers. With readHeader the stored header is
// taken first; without, the handle's own copy guides the walk (the caller checks the counter after).
int load_path_blocks(OxHandle* h, const uint8_t* key, bool readHeader) {
    uint32_t t0 = WinGetTickCount();
    OxHeader& hd = h->hd;
    uint32_t oldPos[kPathSlots];
    std::memcpy(oldPos, hd.path, sizeof oldPos);
    bool changed = hd.state == 1;
    if (readHeader) {
        const uint16_t oldMod = hd.modCnt;
        uint8_t img[hdr::MultiSize];
        if (ReadViewHeader(h, img, hd.ImageSize()) != 0) return -1;
        const bool same = NoteHeaderImage(h, img);
        if (AdoptHeader(h, img) != 0) return -1;
        st_OX_read_blk_ar[2] += static_cast<int>(WinGetTickCount() - t0);
        changed = changed || !same || hd.modCnt != oldMod;
    }
    const uint32_t root = hd.path[hd.height];
    for (int j = 0; j <= hd.height; ++j) EnsureBlockBuffer(h->path[j].buf, j == 0 ? h->D() : h->K());

    if (changed && ReadFreeHeads(h) != 0) return -1;
    h->keyFreeChanged = h->datFreeChanged = false;
    st_OX_read_blk_ar[3] += static_cast<int>(WinGetTickCount() - t0);
    // A path left as a descent left it, whose data block holds the key's place, is where a descent would
    // lead again: changes one after the other in one block, or adds past the end, walk no key block.
    if (!changed && h->pathChained) {
        if (PathBlockHolds(h, key) || TakeSparePath(h, key)) return 0;
        // The path is left for another: it is kept, its blocks as the walk leaves them.
        OxSparePath& sp = *h->sparePath;
        std::memcpy(sp.pos, hd.path, sizeof sp.pos);
        sp.height = hd.height;
        sp.dataEntry = h->dataEntry;
        sp.writes = h->io->writes;
        sp.view = h->io->blocks.ViewNumber();
        sp.valid = true;
    }
    h->pathChained = false;

    uint32_t d = root;
    // The keys that the block reached must begin with (the root's: the all-zero key) and stay below (none).
    static const uint8_t kZeroKey[kMaxKeyLen] = {};
    const uint8_t* low = kZeroKey;
    const uint8_t* high = nullptr;
    for (int j = hd.height; j >= 0; --j) {
        OxPathBlock& pb = h->path[j];
        if (!PlausibleBlock(h, d)) return Fail(h, OXE_CHAIN_BROKEN);
        if (changed || d != oldPos[j]) {
            // A block of the path as the file holds it (no change of it waiting) is kept as the level's
            // spare when the walk leaves it, and the spare is taken back when it is the block wanted.
            const bool spared = !changed && oldPos[j] != 0 && !pb.changed && SwapSpare(h, j, oldPos[j], d);
            if (!spared) {
                EnsureBlockBuffer(pb.buf, j == 0 ? h->D() : h->K());
                if (j == 0) h->offsetsOfPath = false;
                if ((j == 0 ? ReadBlock(h, d, pb.buf.data(), h->D()) : ReadKeyBlock(h, d, pb.buf.data())) != 0)
                    return -1;
            }
            hd.path[j] = d;
            const bool sound = j > 0 ? KeyBlockSound(h, pb.buf.data(), j) : DataBlockSound(pb.buf.data());
            // A data block's record offsets serve its place check and the search that follows.
            if (sound && j == 0 && !h->offsetsOfPath) {
                h->offsetsEnd = RecordOffsets(h, pb.buf.data());
                h->offsetsOfPath = true;
            }
            if (!sound || !BlockInPlace(h, pb.buf.data(), j, low, high)) {
                hd.path[j] = 0;
                return Fail(h, OXE_CHAIN_BROKEN);
            }
        }
        pb.changed = false;
        if (j > 0) {
            const uint8_t* b = pb.buf.data();
            const int i = ChildEntry(h, b, key);
            low = KeyEntry(h, b, i);
            if (i + 1 < GetI16(b + kb::Count)) high = KeyEntry(h, b, i + 1);
            d = GetU32(low + hd.keyLen);
            if (j == 1) {
                h->dataEntry = i;
                if (changed || d != oldPos[0]) ReadSiblingsAhead(h, b, i);
            }
        }
    }
    if (hd.state == 1) hd.state = 2;
    h->pathChained = true;
    st_OX_read_blk_ar[4] += static_cast<int>(WinGetTickCount() - t0);
    return 0;
}

// The walk of a loaded handle. While the view under which this handle's path was confirmed is settled
// (outside a change), the walk goes down on the handle's header, path buffers and block cache, reading from
// the file what it must, and one read of the stored header after it confirms the lot: a header that is
// still the view's image means no writer touched the file since the view settled (ConfirmView), so the
// buffers and cached blocks are the file's and so are the blocks just read. Otherwise the stored header
// comes first: when it is the view, the walk needs no further look at the file unless it had to read
// blocks from the file; then the file is confirmed once more. Returns 1 when the path cannot serve (the
// buffers are forgotten and the error code is as on entry), else the result of the walk.
int walk_loaded_path(OxHandle* h, const uint8_t* key) {
    const int flag = ERflg, code = OXerr;
    OxIoRequest& rq = *h->io;
    if (!rq.cacheOn && rq.blocks.Settled() && h->pathView == rq.blocks.ViewNumber()) {
        const int walked = load_path_blocks(h, key, false);
        const int failFlag = ERflg, failCode = OXerr;
        if (ConfirmView(h)) {
            if (walked != 0) SetError(h, failFlag, failCode);
            return walked;
        }
        InvalidatePath(h);
        SetError(h, flag, code);
        return 1;
    }
    uint8_t img[hdr::MultiSize];
    // A batch's own header (due, or written into its cache) is the view: nothing to read or compare.
    const OxCacheEntry* own = rq.cacheOn ? rq.cache.Find(0) : nullptr;
    const bool ownHeader = rq.cacheOn && (rq.headerDue || (own && own->writes > 0));
    if (!ownHeader && ReadViewHeader(h, img, h->hd.ImageSize()) != 0) return -1;
    if ((ownHeader || NoteHeaderImage(h, img)) && h->pathView == rq.blocks.ViewNumber() &&
        (rq.cacheOn || rq.blocks.Settled())) {
        const uint64_t reads = rq.fileReads;
        const int walked = load_path_blocks(h, key, false);
        const int failFlag = ERflg, failCode = OXerr;
        // A block read from the file is trusted once the file proved quiet and unchanged; so is a failure.
        if (rq.fileReads == reads || ConfirmView(h)) {
            if (walked != 0) SetError(h, failFlag, failCode);
            return walked;
        }
    }
    InvalidatePath(h);
    SetError(h, flag, code);
    return 1;
}

// The walk's shortest ways, taken before any of its bookkeeping: inside a change whose header is this
// handle's own (the view, as walk_loaded_path takes it), a path left as a descent left it under that
// view whose data block holds the key's place, or the index's spare path when that one holds it, is
// where the walk would end at once, reading nothing.
bool OwnPathHolds(OxHandle* h, const uint8_t* key) {
    OxIoRequest& rq = *h->io;
    if (!rq.cacheOn || !h->pathChained || h->hd.state != 2 || h->pathView != rq.blocks.ViewNumber()) return false;
    if (!rq.headerDue) {
        const OxCacheEntry* own = rq.cache.Find(0);
        if (!own || own->writes == 0) return false;
    }
    if (!PathBlockHolds(h, key) && !TakeSparePath(h, key)) return false;
    h->keyFreeChanged = h->datFreeChanged = false;
    return true;
}

}  // namespace

int walk_own_path(OxHandle* h, const uint8_t* key) {
    const OxHeader& hd = h->hd;
    if (hd.state != 2 || hd.height < 1 || hd.height > kMaxLevels || hd.path[hd.height] == 0) return Fail(h, OXE_NO_CURRENT);
    if (load_path_blocks(h, key, false) == 0) return 0;
    InvalidatePath(h);
    return -1;
}

int load_path(OxHandle* h, const uint8_t* key) {
    // A load that stops half way leaves buffers that no longer match their positions: read all anew next time.
    if (load_path_blocks(h, key, true) == 0) return 0;
    InvalidatePath(h);
    return -1;
}

int find_path(OxHandle* h, const uint8_t* key) {
    // A loaded path (not one forgotten by a failure or a change of index) walks on the handle's header.
    const OxHeader& hd = h->hd;
    OxIoRequest& rq = *h->io;
    if (hd.state == 2 && hd.height >= 1 && hd.height <= kMaxLevels && hd.path[hd.height] != 0) {
        if (OwnPathHolds(h, key)) return 0;
        const int r = walk_loaded_path(h, key);
        if (r <= 0) {
            if (r < 0) InvalidatePath(h);
            return r;
        }
    }
    // A path read while another process wrote its change into the file may mix blocks from before and after
    // it: it is read again, at once and then after short pauses (a change is written back within
    // milliseconds), and at last under the file lock.
    for (int attempt = 0; attempt < kLoadAttempts; ++attempt) {
        const int flag = ERflg, code = OXerr;
        if (load_path_blocks(h, key, true) == 0) {
            if (ConfirmView(h)) {
                h->pathView = rq.blocks.ViewNumber();
                return 0;
            }
        } else {
            // What looks like damage may be a block half written: the failure stands when the file was
            // quiet and unchanged all the while, or when not even the header can be read.
            const int failFlag = ERflg, failCode = OXerr;
            uint8_t img[hdr::MultiSize];
            if (ConfirmView(h) || ReadBlock(h, 0, img, h->hd.ImageSize()) != 0) {
                InvalidatePath(h);
                SetError(h, failFlag, failCode);
                return -1;
            }
        }
        InvalidatePath(h);
        SetError(h, flag, code);
        if (attempt >= 2) WinSleep(static_cast<uint32_t>(std::min(attempt - 1, 10)));
    }
    bool took = false;
    if (TakeLock(h, took) != 0) return -1;
    int r = load_path(h, key);
    if (r == 0) h->pathView = rq.blocks.ViewNumber();
    if (ReleaseLock(h, took) != 0) r = -1;
    return r;
}

int flush_ox(OxHandle* h) {
    OxHeader& hd = h->hd;
    if (hd.changed) {
        if (h->IsMulti()) {
            hd.idx[hd.curIdx - 1].height = hd.height;
            hd.idx[hd.curIdx - 1].root = hd.path[hd.height];
        }
        hd.changed = false;
        // In a batch the header goes into its cache once, when it is read or the batch is written back.
        if (!defer_header(h) && WriteHeaderImage(h) != 0) return -1;
    }
    if (h->datFreeChanged) {
        if (WriteBlock(h, hd.datFreePos, h->datFree.data(), h->K()) != 0) return -1;
        h->datFreeChanged = false;
    }
    if (h->keyFreeChanged) {
        if (WriteBlock(h, hd.keyFreePos, h->keyFree.data(), h->K()) != 0) return -1;
        h->keyFreeChanged = false;
    }
    for (int j = 0; j < kPathSlots && !h->path[j].buf.empty(); ++j) {
        if (hd.path[j] != 0 && h->path[j].changed) {
            if (WriteTreeBlock(h, hd.path[j], h->path[j].buf.data(), j == 0 ? h->D() : h->K()) != 0) return -1;
            h->path[j].changed = false;
        }
    }
    return 0;
}

void set_cur_key(OxHandle* h, const uint8_t* key) {
    std::memset(h->hd.curKey, 0, kMaxKeyLen);
    std::memcpy(h->hd.curKey, key, h->hd.keyLen);
    if (h->IsMulti() && h->hd.curIdx >= 1 && h->hd.curIdx <= kMaxIndexes)
        std::memcpy(h->idxKey[h->hd.curIdx - 1], h->hd.curKey, kMaxKeyLen);
}

}  // namespace ox
