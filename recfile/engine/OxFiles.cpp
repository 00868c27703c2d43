// Whole-file calls of the engine: creating single- and multi-index files, adding indexes, removing,
// opening and closing, choosing the current index and the simple getters.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxHandlePool.h"
#include "recfile/engine/OxScramble.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/WinTick.h"

using namespace ox;

namespace {

const char kBanner[kBannerLen] = "Talvenor record file engine";

// Handles are opened on several threads at once (two imports, a search beside an import).
std::atomic<int> g_fileNumbers{0};
std::mutex g_saltMutex;
uint32_t g_lastSalt = 0;  // guarded by g_saltMutex

// A salt for a new scrambled file: the tick count, never 0 and never the previous file's.
uint32_t NewSalt() {
    std::lock_guard<std::mutex> lock(g_saltMutex);
    uint32_t s = WinGetTickCount();
    if (s == 0 || s == g_lastSalt) s = g_lastSalt + 1;
    if (s == 0) s = 1;
    g_lastSalt = s;
    return s;
}

// A new handle with its request over the default file system, for the absolute form of name.
OxHandle* NewHandle(const char* name) {
    auto* h = new OxHandle;
    h->io = std::make_unique<OxIoRequest>();
    h->io->fs = &FileSystem::Default();
    h->io->path = h->io->fs->FullPath(AnsiString(name ? name : ""));
    h->io->owner = h;
    h->fileNumber = ++g_fileNumbers;
    return h;
}

// A key block can hold two entries and a data block the reserved record and one record.
int CheckSizes(int K, int D, int keyPos, int keyLen) {
    if (keyLen < 1 || keyLen > kMaxKeyLen || keyPos < 0) return OXE_KEY_TOO_LONG;
    if (K < 2 * keyLen || K > 32767 || K < kb::Entries + 2 * (keyLen + 4)) return OXE_KEY_BLOCK_SMALL;
    if (D > 65535 || RecordLimit(D) <= keyPos + keyLen) return OXE_BAD_LENGTH;
    return 0;
}

// Builds the root key block and the first data block of a new index (1-based number) of key length
// kl; returns -1 when the file set is full.
int MakeIndexBlocks(OxHandle* h, int number, int kl, uint32_t& keyPos, std::vector<uint8_t>& kbuf,
                    uint32_t& datPos, std::vector<uint8_t>& dbuf) {
    const int K = h->K(), D = h->D();
    keyPos = h->hd.endPos;
    if (!AdvanceEndPositionExact(keyPos, K, datPos)) return Fail(h, OXE_FILE_FULL);
    uint32_t end = 0;
    if (!AdvanceEndPositionExact(datPos, D, end)) return Fail(h, OXE_FILE_FULL);
    h->hd.endPos = end;
    kbuf.assign(BufferSize(K), 0);
    PutU16(kbuf.data() + kb::Level, 1);
    PutU16(kbuf.data() + kb::Index, static_cast<uint32_t>(number));
    PutU16(kbuf.data() + kb::Count, 1);
    PutU16(kbuf.data() + kb::Free, static_cast<uint32_t>(K - kl - 20));
    PutU32(kbuf.data() + kb::Entries + kl, datPos);
    dbuf.assign(BufferSize(D), 0);
    PutU16(dbuf.data() + db::Index, static_cast<uint32_t>(number));
    PutU16(dbuf.data() + db::Count, 1);
    PutU16(dbuf.data() + db::Free, static_cast<uint32_t>(D - kl - 18));
    PutU32(dbuf.data() + db::Prev, 0);
    PutU32(dbuf.data() + db::Next, kNoNext);
    PutU16(dbuf.data() + db::Records, static_cast<uint32_t>(kl));
    return 0;
}

void InitFreeHead(std::vector<uint8_t>& b, int K, uint16_t type) {
    b.assign(BufferSize(K), 0);
    PutU16(b.data() + fl::Type, type);
}

// Creates a file with one index (lengths null: single-index, key at keyPos) or the indexes listed.
int create_file(const char* name, int keyPos, int keyLen, int K, int D, const int16_t* lengths) {
    const bool multi = lengths != nullptr;
    const int n = multi ? lengths[0] : 1;
    if (multi && (n < 1 || n > kMaxIndexes)) return Fail(nullptr, OXE_TOO_MANY_INDEXES);
    for (int i = 0; i < n; ++i) {
        int code = multi ? CheckSizes(K, D, 0, lengths[1 + i]) : CheckSizes(K, D, keyPos, keyLen);
        if (code != 0) return Fail(nullptr, code);
    }
    BuildScrambleTableIfNeeded();
    OxHandle* h = NewHandle(name);
    // A journal of an earlier file of this name must never be applied to the new one.
    if (!OxJournal::Remove(*h->io->fs, h->io->path)) {
        FailErrno(nullptr);
        FreeHandle(h);
        return -1;
    }
    if (blk_io(*h->io, OX_IO_OPEN, 0, nullptr, 0, FileOpenMode::ReadWriteCreate) != 0) {
        OXerr = h->oxerr;
        ERflg = h->erflg;
        FreeHandle(h);
        return -1;
    }
    OxHeader& hd = h->hd;
    const int H = multi ? hdr::MultiSize : hdr::SingleSize;
    hd.keyBlk = K;
    hd.datBlk = D;
    hd.curIdx = 1;
    hd.extSize = multi ? hdr::ExtSizeMulti : 0;
    hd.height = 1;
    hd.state = 3;
    hd.keyPos = multi ? 0 : keyPos;
    hd.keyLen = hd.curKeyLen = multi ? lengths[1] : keyLen;
    hd.keyFreePos = static_cast<uint32_t>(H);
    hd.datFreePos = static_cast<uint32_t>(H + K);
    hd.endPos = static_cast<uint32_t>(H + 2 * K);
    hd.salt = ScrambleTable() ? NewSalt() : 0;
    hd.changed = true;
    InitFreeHead(h->keyFree, K, kTypeKeyFree);
    InitFreeHead(h->datFree, K, kTypeDatFree);
    h->keyFreeChanged = h->datFreeChanged = true;
    int r = 0;
    for (int i = 1; i <= n && r == 0; ++i) {
        const int kl = multi ? lengths[i] : keyLen;
        uint32_t kpos = 0, dpos = 0;
        std::vector<uint8_t> kbuf, dbuf;
        if (MakeIndexBlocks(h, i, kl, kpos, kbuf, dpos, dbuf) != 0) {
            r = -1;
            break;
        }
        if (multi) {
            hd.idx[i - 1].keyLen = kl;
            hd.idx[i - 1].height = 1;
            hd.idx[i - 1].root = kpos;
            hd.idx[i - 1].count = 0;
            if (blk_io(*h->io, OX_IO_WRITE, kpos, kbuf.data(), K) != 0 ||
                blk_io(*h->io, OX_IO_WRITE, dpos, dbuf.data(), D) != 0)
                r = -1;
            if (i == 1) {
                hd.path[1] = kpos;
                hd.path[0] = dpos;
            }
        } else {
            h->path[1].buf = std::move(kbuf);
            h->path[0].buf = std::move(dbuf);
            h->path[1].changed = h->path[0].changed = true;
            hd.path[1] = kpos;
            hd.path[0] = dpos;
        }
    }
    if (multi) {
        hd.idxCount = n;
        hd.idxCurCopy = 1;
    }
    std::memcpy(hd.banner, kBanner, kBannerLen);
    if (r != 0) {
        int code = OXerr, flag = ERflg;
        FreeHandle(h);
        SetError(nullptr, flag, code);
        return -1;
    }
    return Close_OX(h);
}

// A stored header that the engine can work with.
bool HeaderSound(const OxHeader& hd) {
    if (hd.keyBlk < 32 || hd.datBlk < 64) return false;
    if (hd.extSize != 0 && hd.extSize != hdr::ExtSizeMulti) return false;
    const uint32_t headerEnd = static_cast<uint32_t>(hd.ImageSize());
    if (hd.endPos < headerEnd + 2u * static_cast<uint32_t>(hd.keyBlk) || hd.endPos >= kEndLimit) return false;
    if (hd.keyFreePos < headerEnd || hd.datFreePos < headerEnd || hd.keyFreePos >= hd.endPos ||
        hd.datFreePos >= hd.endPos || hd.keyFreePos == hd.datFreePos)
        return false;
    if (!hd.IsMulti()) {
        return hd.keyLen >= 1 && hd.keyLen <= kMaxKeyLen && hd.keyPos >= 0 &&
               hd.keyPos + hd.keyLen < RecordLimit(hd.datBlk) && hd.height >= 1 &&
               hd.height <= kMaxLevels && hd.keyBlk >= kb::Entries + hd.keyLen + 4;
    }
    if (hd.idxCount < 1 || hd.idxCount > kMaxIndexes) return false;
    for (int i = 0; i < hd.idxCount; ++i) {
        const OxIndexEntry& e = hd.idx[i];
        if (e.keyLen < 1 || e.keyLen > kMaxKeyLen || e.height < 1 || e.height > kMaxLevels || e.root == 0 ||
            hd.keyBlk < kb::Entries + e.keyLen + 4)
            return false;
    }
    return true;
}

// Reads the stored header whatever its kind: the first 512 bytes tell whether 1024 are to be read.
int ReadHeaderAnyKind(OxHandle* h) {
    uint8_t img[hdr::MultiSize];
    if (blk_io(*h->io, OX_IO_READ, 0, img, hdr::SingleSize) != 0) return -1;
    int size = GetI16(img + hdr::ExtSize) == hdr::ExtSizeMulti ? hdr::MultiSize : hdr::SingleSize;
    if (size == hdr::MultiSize && blk_io(*h->io, OX_IO_READ, 0, img, size) != 0) return -1;
    DecodeHeader(img, size, h->hd);
    return 0;
}

// Makes index n current (multi-index): key position 0, its key length and height, its current key.
void UseIndex(OxHandle* h, int n) {
    OxHeader& hd = h->hd;
    const OxIndexEntry& e = hd.idx[n - 1];
    // The path of the index left is kept; the index taken finds its own again when nothing changed.
    if (hd.curIdx != n) SwitchPath(h, hd.curIdx, n);
    hd.curIdx = hd.idxCurCopy = n;
    hd.keyPos = 0;
    hd.keyLen = hd.curKeyLen = e.keyLen;
    hd.height = e.height;
    std::memcpy(hd.curKey, h->idxKey[n - 1], kMaxKeyLen);
}

// The kept handle of the file at name (OxHandlePool), made ready as a new open leaves one: the file at the
// name untouched since it was kept, no writer at work in it, and its stored header still the view the
// handle holds. Its header, free-list heads, block cache and index paths are then the file's, as those of
// a handle left open are (each look-up checks the view again). Null when none serves.
OxHandle* ReopenParked(const char* name) {
    FileSystem& fs = FileSystem::Default();
    OxHandle* h = TakeParkedHandle(&fs, fs.FullPath(AnsiString(name ? name : "")));
    if (!h) return nullptr;
    OxIoRequest& rq = *h->io;
    uint8_t img[hdr::MultiSize];
    const int len = h->hd.ImageSize();
    if (!FileQuiet(rq) || ReadFully(rq.main.get(), 2, img + 2, len - 2) != 0) {
        FreeHandle(h);
        return nullptr;
    }
    PutU16(img, kTypeHeader);
    if (!rq.blocks.SameView(img, len)) {
        FreeHandle(h);
        return nullptr;
    }
    // What a new open sets: no current key, the first index current.
    OxHeader& hd = h->hd;
    std::memset(h->idxKey, 0, sizeof h->idxKey);
    std::memset(hd.curKey, 0, sizeof hd.curKey);
    hd.curRecMark = 0;
    if (hd.IsMulti()) UseIndex(h, 1);
    h->fileNumber = ++g_fileNumbers;
    h->oxerr = OXerr;
    h->erflg = ERflg;
    return h;
}

}  // namespace

extern "C" {

int (*OrvexCallBack)(unsigned int) = nullptr;

int Create_OX(const char* name, int keyPos, int keyLen, int keyBlk, int datBlk) {
    OxCall call(nullptr);
    if (keyLen > kMaxKeyLen) return Fail(nullptr, OXE_KEY_TOO_LONG);
    if (keyBlk < 2 * keyLen) return Fail(nullptr, OXE_KEY_BLOCK_SMALL);
    return create_file(name, keyPos, keyLen, keyBlk, datBlk, nullptr);
}

int Create_MI(const char* name, int keyBlk, int datBlk, const int16_t* idx) {
    OxCall call(nullptr);
    if (!idx) return Fail(nullptr, OXE_TOO_MANY_INDEXES);
    return create_file(name, 0, 0, keyBlk, datBlk, idx);
}

int SPcreate(const char* name, const int16_t* idx) {
    OxCall call(nullptr);
    if (!idx || idx[0] < 1) return Fail(nullptr, OXE_TOO_MANY_INDEXES);
    BuildScrambleTableIfNeeded();
    OxHandle* h = NewHandle(name);
    if (blk_io(*h->io, OX_IO_OPEN, 0, nullptr, 0, FileOpenMode::ReadWrite) != 0) {
        FreeHandle(h);
        return Fail(nullptr, OXE_EXTEND_OPEN);
    }
    // The header's end position and index table are read, changed and written back: under the file
    // lock, so that a writer in another process cannot allocate the same blocks meanwhile.
    bool took = false;
    if (TakeLock(h, took) != 0) {
        int code = OXerr, flag = ERflg;
        FreeHandle(h);
        SetError(nullptr, flag, code);
        return -1;
    }
    int r = 0;
    OxHeader& hd = h->hd;
    if (ReadHeaderAnyKind(h) != 0) r = Fail(nullptr, OXE_FILE_FULL);
    else if (!hd.IsMulti() || !HeaderSound(hd)) r = Fail(nullptr, OXE_BAD_BLOCK);
    else if (hd.idxCount + idx[0] > kMaxIndexes) r = Fail(nullptr, OXE_TOO_MANY_INDEXES);
    else if (hd.salt != 0 && !ScrambleTable()) r = Fail(nullptr, OXE_SCRAMBLED);
    for (int i = 0; r == 0 && i < idx[0]; ++i) {
        int code = CheckSizes(hd.keyBlk, hd.datBlk, 0, idx[1 + i]);
        if (code != 0) r = Fail(nullptr, code);
    }
    for (int i = 0; r == 0 && i < idx[0]; ++i) {
        const int number = hd.idxCount + 1;
        const int kl = idx[1 + i];
        uint32_t kpos = 0, dpos = 0;
        std::vector<uint8_t> kbuf, dbuf;
        if (MakeIndexBlocks(h, number, kl, kpos, kbuf, dpos, dbuf) != 0 ||
            blk_io(*h->io, OX_IO_WRITE, kpos, kbuf.data(), hd.keyBlk) != 0 ||
            blk_io(*h->io, OX_IO_WRITE, dpos, dbuf.data(), hd.datBlk) != 0) {
            r = -1;
            break;
        }
        hd.idx[number - 1] = OxIndexEntry{kl, 1, kpos, 0};
        hd.idxCount = number;
    }
    if (r == 0) r = WriteHeaderImage(h);
    if (ReleaseLock(h, took) != 0) r = -1;
    int code = OXerr, flag = ERflg;
    FreeHandle(h);
    SetError(nullptr, flag, code);
    return r;
}

int Remove_OX(const char* name) {
    OxCall call(nullptr);
    FileSystem& fs = FileSystem::Default();
    if (remove_files(fs, fs.FullPath(AnsiString(name ? name : ""))) != 0) return FailErrno(nullptr);
    return 0;
}

OxHandle* Open_OX(const char* name) {
    OxCall call(nullptr);
    BuildScrambleTableIfNeeded();
    if (OxHandle* kept = ReopenParked(name)) return kept;
    OxHandle* h = NewHandle(name);
    OxIoRequest& rq = *h->io;
    if (blk_io(rq, OX_IO_OPEN, 0, nullptr, 0, FileOpenMode::ReadWrite) != 0) {
        rq.readOnly = true;
        if (blk_io(rq, OX_IO_OPEN, 0, nullptr, 0, FileOpenMode::ReadOnly) != 0) {
            FreeHandle(h);
            return nullptr;
        }
        SetError(nullptr, OX_FLAG_ENGINE, 0);
    }
    auto fail = [&](int code) -> OxHandle* {
        if (code != 0) SetError(nullptr, OX_FLAG_ENGINE, code);
        int c = OXerr, f = ERflg;
        FreeHandle(h);
        SetError(nullptr, f, c);
        return nullptr;
    };
    // A change that a dead writer left half done is taken back under the file lock before anything is read.
    if (!rq.readOnly && rq.fs->Exists(OxJournal::NameFor(rq.path))) {
        bool took = false;
        if (TakeLock(h, took) != 0 || ReleaseLock(h, took) != 0) return fail(0);
    }
    // Read the header until two reads agree on the change counter (no writer in between).
    bool settled = false;
    for (int attempt = 0; attempt < 10 && !settled; ++attempt) {
        uint16_t again = 0;
        if (ReadHeaderAnyKind(h) != 0 || ReadStoredModCount(h, again) != 0) return fail(0);
        settled = again == h->hd.modCnt;
    }
    if (!settled) {
        bool took = false;
        if (TakeLock(h, took) != 0) return fail(0);
        int r = ReadHeaderAnyKind(h);
        if (ReleaseLock(h, took) != 0 || r != 0) return fail(0);
    }
    OxHeader& hd = h->hd;
    if (!HeaderSound(hd)) return fail(OXE_BAD_BLOCK);
    // Free-list heads: data list first, then key list.
    h->datFree.assign(BufferSize(hd.keyBlk), 0);
    h->keyFree.assign(BufferSize(hd.keyBlk), 0);
    if (blk_io(rq, OX_IO_READ, hd.datFreePos, h->datFree.data(), hd.keyBlk) != 0 ||
        blk_io(rq, OX_IO_READ, hd.keyFreePos, h->keyFree.data(), hd.keyBlk) != 0)
        return fail(0);
    const int cap = FreeListCapacity(hd.keyBlk);
    if (GetU16(h->datFree.data()) != kTypeDatFree || GetU16(h->keyFree.data()) != kTypeKeyFree ||
        GetI16(h->datFree.data() + fl::Count) < 0 || GetI16(h->datFree.data() + fl::Count) > cap ||
        GetI16(h->keyFree.data() + fl::Count) < 0 || GetI16(h->keyFree.data() + fl::Count) > cap)
        return fail(OXE_BAD_BLOCK);
    h->datFreeChanged = h->keyFreeChanged = false;
    std::memset(hd.path, 0, sizeof hd.path);
    std::memset(hd.curKey, 0, sizeof hd.curKey);
    hd.curRecMark = 0;
    if (hd.IsMulti()) {
        UseIndex(h, 1);
    } else {
        hd.curIdx = 1;
    }
    hd.state = 1;
    h->writeRefused = hd.salt != 0 && !ScrambleTable();
    h->oxerr = OXerr;
    h->erflg = ERflg;
    return h;
}

int Close_OX(OxHandle* h) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    OxIoRequest& rq = *h->io;
    int r = 0;
    // A batch or a Lock_OX span still open ends here, and with it its change.
    if ((rq.batchOn || rq.cacheOn) && end_batch(rq) != 0) r = -1;
    if (h->hd.state == 3) {
        bool took = false;
        if (TakeLock(h, took) != 0) {
            r = -1;
        } else {
            h->hd.state = 0;
            h->hd.changed = true;
            if (flush_ox(h) != 0) r = -1;
            if (ReleaseLock(h, took) != 0) r = -1;
        }
    }
    call.Forget();
    int code = OXerr, flag = ERflg;
    // A clean handle is kept for the file's next open.
    if (r != 0 || !ParkHandle(h)) FreeHandle(h);
    SetError(nullptr, flag, code);
    return r;
}

int SetIdx_OX(OxHandle* h, int n) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (!h->IsMulti() || n < 1 || n > h->hd.idxCount) return -1;
    UseIndex(h, n);
    return 0;
}

int GetKeyLen_OX(OxHandle* h, int n) {
    if (!h) return -1;
    if (h->IsMulti()) return (n >= 1 && n <= h->hd.idxCount) ? h->hd.idx[n - 1].keyLen : -1;
    return n == 1 ? h->hd.keyLen : -1;
}

int GetKeySize_OX(OxHandle* h) { return h ? h->hd.keyLen : -1; }

int GetMaxLen_OX(OxHandle* h) { return h ? RecordLimit(h->D()) - 1 : -1; }

int GetFileHandle_OX(OxHandle* h) { return h ? h->fileNumber : -1; }

int GetModCnt_OX(OxHandle* h, int stored) {
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (!stored) return h->hd.modCnt;
    OxCall call(h);
    uint16_t count = 0;
    if (ReadStoredModCount(h, count) != 0) return -1;
    return count;
}

int GetOXerr_OX(OxHandle* h) { return h ? h->oxerr : OXE_NULL_HANDLE; }

int GetERflg_OX(OxHandle* h) { return h ? h->erflg : OX_FLAG_ENGINE; }

int GetTotalRec_OX(OxHandle* h) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    OxHeader saved = h->hd;
    if (ReadHeaderImage(h) != 0) {
        h->hd = saved;
        return -1;
    }
    int count = h->IsMulti() ? h->hd.idx[saved.curIdx - 1].count : h->hd.recCount;
    h->hd = saved;
    return count;
}

int chk_th(OxHandle* h) {
    OxCall call(h);
    return h ? 0 : Fail(nullptr, OXE_NULL_HANDLE);
}

}  // extern "C"
