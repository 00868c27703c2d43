// The file lock between processes (Lock_OX/Ulock_OX), update batches with the write-back cache
// (UpdBgn_OX/UpdEnd_OX), and the record-lock calls, which the engine does not support. Every span of the
// file lock is one change that a crash cannot leave half done (OxJournal.h); releasing the lock ends it.
#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

using namespace ox;

namespace {
constexpr int kLockHeldMark = 9;
constexpr uint32_t kTryLockPauseMs = 20;
}

extern "C" {

int Lock_OX(OxHandle* h) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (h->io->lockHeld) return 0;
    if (blk_io(*h->io, OX_IO_LOCK) != 0) return -1;
    h->io->lockHeld = kLockHeldMark;
    return 0;
}

int TryLock_OX(OxHandle* h, int waitMs) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (h->io->lockHeld) return 0;
    // Short pauses between attempts: a writer's single change holds the lock for milliseconds.
    const uint32_t start = WinGetTickCount();
    for (;;) {
        if (blk_io(*h->io, OX_IO_TRYLOCK) == 0) break;
        if (OXerr != OXE_LOCK_TIMEOUT || static_cast<int>(WinGetTickCount() - start) >= waitMs) return -1;
        SetError(h, OX_FLAG_ENGINE, 0);
        WinSleep(kTryLockPauseMs);
    }
    h->io->lockHeld = kLockHeldMark;
    return 0;
}

int Ulock_OX(OxHandle* h) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (!h->io->lockHeld) return -1;
    // An update batch keeps the lock until UpdEnd_OX: releasing it here would let another process write
    // between the batch's cached blocks and their write-back.
    if (h->io->batchOn) return 0;
    h->io->lockHeld = 0;
    // The lock is released also when the change it ends failed (and was taken back).
    return blk_io(*h->io, OX_IO_UNLOCK) != 0 ? -1 : 0;
}

int UpdBgn_OX(OxHandle* h) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    if (UpdBufMax_OX <= 0) return 0;
    OxIoRequest& rq = *h->io;
    if (rq.batchOn) return -1;
    if (h->writeRefused) return Fail(h, OXE_SCRAMBLED);
    if (!rq.lockHeld) {
        if (blk_io(rq, OX_IO_LOCK) != 0) return -1;
        rq.lockHeld = kLockHeldMark;
    }
    // A writer's cache is on with the lock (and may hold the blocks of a Lock_OX span already); a
    // read-only file has only the batch to turn it on.
    if (!rq.cacheOn) {
        rq.cache.Clear();
        rq.cacheOn = true;
    }
    rq.batchOn = true;
    // The batch reads its blocks through the main file's mapping, kept until it ends (see DoRead).
    if (rq.main) rq.main->KeepMapped(true);
    ++st_OX_upd_xxx_ar[0];
    return 0;
}

int UpdEnd_OX(OxHandle* h) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    OxIoRequest& rq = *h->io;
    if (!rq.batchOn) return 0;
    ++st_OX_upd_xxx_ar[1];
    // A failed end (the batch is taken back whole) leaves the handle to read the file anew.
    if (end_batch(rq) == 0) return 0;
    InvalidatePath(h);
    return -1;
}

int LockRec_OX(OxHandle* h, const void* key, int retries) {
    OxCall call(h);
    if (!h) return Fail(nullptr, OXE_NULL_HANDLE);
    for (int attempt = 0;; ++attempt) {
        bool took = false;
        if (TakeLock(h, took) != 0) return -1;
        bool exists = find_path(h, static_cast<const uint8_t*>(key)) == 0 &&
                      srch_dat_blk(h, h->path[0].buf.data(), static_cast<const uint8_t*>(key)).found;
        if (ReleaseLock(h, took) != 0) return -1;
        if (attempt >= retries) return Fail(h, exists ? OXE_RECORD_LOCK : OXE_NOT_FOUND);
        WinSleep(1000);
    }
}

int TLockRec_OX(OxHandle* h, const void*) {
    OxCall call(h);
    return Fail(h, OXE_RECORD_LOCK);
}

int ULockRec_OX(OxHandle* h, const void*) {
    OxCall call(h);
    return Fail(h, OXE_RECORD_LOCK);
}

int CLockRec_OX(OxHandle* h, const void*) {
    OxCall call(h);
    Fail(h, OXE_RECORD_LOCK);
    return 0;
}

}  // extern "C"
