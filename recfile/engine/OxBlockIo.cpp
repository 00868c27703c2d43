// Block transfer dispatcher: positions to files, retries of short transfers, scramble, batch cache,
// file lock on byte 0.
#include "recfile/engine/OxBlockIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "recfile/engine/OxCacheFind.h"
#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxScramble.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

int IoRetries = 60;
uint32_t IoRetryMs = 100;

namespace {


int IoFail(OxIoRequest& rq, int flag, int code) {
    SetError(rq.owner, flag, code);
    rq.result = -1;
    return -1;
}
int IoFailErrno(OxIoRequest& rq) { return IoFail(rq, OX_FLAG_FILE, errno != 0 ? errno : EIO); }

// After reading a whole data block: walks its records; 0 when its record count runs past its end (or a
// record is longer than any can be), which is damage: reading on would hand back bytes that are no record.
// Else sets the free bytes from the walk and answers where the records end; with offsets, each record's
// offset goes there too (the reader walks them next).
int CheckDataBlock(uint8_t* b, int len, std::vector<int>* offsets) {
    const int count = GetI16(b + db::Count);
    int* offs = nullptr;
    if (offsets) {
        offsets->resize(static_cast<size_t>(std::max(count, 0)));
        offs = offsets->data();
    }
    int off = db::Records;
    int walked = 0;
    while (walked < count) {
        if (len - off < 2) break;
        int l = GetI16(b + off);
        // No record is as long as the record limit: a longer one is damage, and would overrun the
        // buffers callers size by that limit.
        if (l <= 0 || off + 2 + l > len || l >= RecordLimit(len)) break;
        if (offs) offs[walked] = off;
        off += 2 + l;
        ++walked;
    }
    if (walked < count) {
        ++st_OX_err_check_ar[0];
        return 0;
    }
    if (GetI16(b + db::Free) != len - off) PutU16(b + db::Free, static_cast<uint32_t>(len - off));
    return off;
}

int WriteFully(RandomAccessFile* f, long long off, const uint8_t* buf, int len) {
    int put = 0;
    int attempts = 1;
    while (put < len) {
        errno = 0;
        long long r = f->WriteAt(off + put, buf + put, static_cast<size_t>(len - put));
        if (r < 0) return -1;
        if (r == 0) {
            if (++attempts > IoRetries) {
                errno = EIO;
                return -1;
            }
            WinSleep(IoRetryMs);
            continue;
        }
        put += static_cast<int>(r);
    }
    return 0;
}

int DoRead(OxIoRequest& rq, uint32_t pos, uint8_t* buf, int len) {
    // A batch's header read is its own latest: the one due goes into the cache first.
    if (pos == 0 && rq.headerDue && write_due_header(rq) != 0) return -1;
    ++st_OX_f_io_ar[0];
    bool shortEntry = false;
    if (rq.cacheOn) {
        if (OxCacheEntry* e = FindCacheEntry(rq, pos)) {
            if (static_cast<int>(e->data.size()) >= len) {
                std::memcpy(buf, e->data.data(), len);
                ++e->hits;
                e->used = true;
                return 0;
            }
            shortEntry = true;
        }
    }
    const uint8_t* cached = pos != 0 && !shortEntry ? rq.blocks.Find(pos, len) : nullptr;
    bool asRead = false;  // buf is the main file's block, unamended
    long long off = 0;
    RandomAccessFile* f = cached ? nullptr : get_blk_fd(rq, pos, off);
    if (cached) {
        std::memcpy(buf, cached, len);
    } else if (!f) {
        return -1;
    } else if (pos == 0) {
        // Byte 0 of the main file is the file-lock byte: never read it; the type word is known. The
        // header is read on every call, through the file's mapping where it has one (its first page stays
        // mapped).
        if (ReadFully(f, off + 2, buf + 2, len - 2) != 0) return IoFailErrno(rq);
        PutU16(buf, kTypeHeader);
    } else {
        // A passing read of the main file may come from the window an earlier one read under the same
        // settled view with nothing written since: as good as a cached block, no read of the file. Blocks
        // are read by plain reads: one read again is served by the block cache, and the mapping's pages
        // are released after every few megabytes copied, so a block copied through it would nearly always
        // be a first touch of its page, which costs several read calls (more still in a virtual machine).
        // An update batch's blocks are the exception: the batch keeps the main file's mapping (see
        // UpdBgn_OX), and its scattered blocks, evicted from its cache and read again many times over, are
        // copied from the mapped pages after the first touch of each part of the file.
        const bool mainFile = (pos & 0x80000000u) == 0;
        const bool windowed = rq.passing && !rq.cacheOn && mainFile;
        const uint64_t view = rq.blocks.ViewNumber();
        if (!windowed || !rq.ahead.Take(off, buf, len, view, rq.writes)) {
            const int r = windowed ? rq.ahead.Read(f, off, buf, len, rq.blocks.Settled(), view, rq.writes)
                                   : ReadFully(f, off, buf, len, !(rq.batchOn && mainFile));
            if (r != 0) return IoFailErrno(rq);
            ++rq.fileReads;
        }
        if (GetU16(buf) == kTypeRefused) return IoFail(rq, OX_FLAG_FILE, OXE_BAD_BLOCK);
        if (Scrambled(rq, pos, buf, len)) ScrambleBlock(buf, len, pos, rq.owner->hd.salt);
        const bool dataBlock = buf[0] == 0 && buf[1] == 0 && len > db::HeaderSize;
        const int freeRead = dataBlock ? GetI16(buf + db::Free) : 0;
        if (dataBlock) {
            const int end = CheckDataBlock(buf, len, rq.cacheOn ? nullptr : rq.offsetsOut);
            if (end == 0) return IoFail(rq, OX_FLAG_ENGINE, OXE_CHAIN_BROKEN);
            if (!rq.cacheOn) rq.offsetsEnd = end;
        }
        asRead = mainFile && (!dataBlock || GetI16(buf + db::Free) == freeRead);
        // A passing read keeps out of the block cache unless it comes back to a block passed before
        // (look-ups in another index's order do, over and over), and then only into room the cache has:
        // blocks passed in a round larger than the cache would push out every block read again (the
        // key blocks above them) and each other before their turn came again.
        if (!rq.cacheOn && (!rq.passing || (mainFile && rq.blocks.Bytes() + len <= BlockCacheBytes &&
                                            rq.passed.PassedAgain(pos))))
            rq.blocks.Read(pos, buf, len);
    }
    if (rq.cacheOn) {
        if (shortEntry) {
            // The batch wrote only the start of this block: its bytes are newer than the file's.
            OxCacheEntry& e = rq.cache.Get(pos);
            std::memcpy(buf, e.data.data(), e.data.size());
            e.data.assign(buf, buf + len);
        } else if (UpdCashRead_OX == 1) {
            // A block read never makes the changed ones go to the file: clean ones make room.
            AddCacheEntry(rq, pos, buf, len, false).asRead = asRead;
        }
    }
    return 0;
}

int DoWrite(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len) {
    // A header written outright comes after the one due, as it would have been written before it.
    if (pos == 0 && rq.headerDue && write_due_header(rq) != 0) return -1;
    ++st_OX_f_io_ar[5];
    rq.NoteWrite(pos);
    if (rq.cacheOn) {
        OxCacheEntry* e = FindCacheEntry(rq, pos);
        // A block that is not changed yet (also one read in the change) must find room among the
        // changed ones: when as many wait as the cache takes, the sorted method writes them all back in
        // order first (they stay as clean entries); the linear method sends a block it does not hold
        // straight to the file.
        if ((!e || e->writes == 0) && !CacheTakesChange(rq, len) && UpdSearchMethod_OX == 1) {
            if (flush_cache(rq, true) != 0) {
                rq.result = -1;
                return -1;
            }
            e = rq.cache.Find(pos);
        }
        if (e) {
            bool filled = false;
            if (e->writes == 0 && e->asRead) {
                const int had = static_cast<int>(e->data.size());
                const uint8_t* stored = stored_image(rq, pos, e->data.data(), had, rq.scratch);
                if (stored == e->data.data() && len >= had) {
                    // Stored as held and overwritten whole: the bytes read become the before-image as they
                    // are, and the write fills the other buffer (no copy of the block).
                    std::swap(e->before, e->data);
                    e->data.assign(buf, buf + len);
                    filled = true;
                } else {
                    e->before.assign(stored, stored + had);
                }
            }
            if (!filled) RefreshEntry(*e, buf, len);
            e->used = true;
            rq.cache.Wrote(*e);
            return 0;
        }
        if (put_cache(rq, pos, buf, len) == 0) return 0;
    }
    const uint8_t* stored = stored_image(rq, pos, buf, len, rq.scratch);
    // A block of a change may overwrite bytes only once the journal holds them.
    if (rq.journal.InChange()) {
        std::vector<JournalRange> range{JournalRange{pos, len, stored, {}}};
        if (rq.journal.Protect(rq, range) != 0) {
            rq.journal.MarkFailed();
            rq.result = -1;
            return -1;
        }
        // Protect may have given a header other stored bytes (a header may not go back to its image
        // at the change's start).
        return write_spans(rq, pos, buf, range[0].stored, len, range[0].spans);
    }
    return write_spans(rq, pos, buf, stored, len, {BlockSpan{0, len}});
}

// True when the blocks the last batch left in the cache are still the file's: the lock is held, the block
// cache kept the view that batch ended with (a journal put back, a failed change or a reader that met
// another header starts a new one), and the stored header, read now, is still that image. Any other writer
// makes the header differ before it overwrites a byte and never brings an earlier image back (see
// ConfirmView), so the same image means the same blocks.
bool KeptCacheHolds(OxIoRequest& rq) {
    if (!rq.cacheKept || !rq.owner || rq.blocks.ViewNumber() != rq.keptView || !rq.blocks.Settled()) return false;
    uint8_t img[hdr::MultiSize];
    const int len = rq.owner->hd.ImageSize();
    // Byte 0 is the lock byte: the type word is known (as DoRead reads the header).
    if (len <= 2 || len > hdr::MultiSize || ReadFully(rq.main.get(), 2, img + 2, len - 2) != 0) return false;
    PutU16(img, kTypeHeader);
    return rq.blocks.SameView(img, len);
}

// Takes the file lock and starts a change: a journal left by a writer that died is applied first (the lock
// is given back when that fails), then writes wait in the cache until the lock is released. Without wait
// a lock held elsewhere fails at once (OXE_LOCK_TIMEOUT).
int DoLock(OxIoRequest& rq, bool wait) {
    if (rq.readOnly || rq.cacheOn) return 0;
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        if (rq.main->LockRange(0, 1, wait)) break;
        if (!wait && errno == EAGAIN) return IoFail(rq, OX_FLAG_ENGINE, OXE_LOCK_TIMEOUT);
        if (errno != EDEADLK) return IoFailErrno(rq);
        if (attempt >= IoRetries) return IoFail(rq, OX_FLAG_ENGINE, OXE_LOCK_TIMEOUT);
        WinSleep(IoRetryMs);
    }
    if (OxJournal::RecoverHot(rq) != 0) {
        rq.main->UnlockRange(0, 1);
        rq.result = -1;
        return -1;
    }
    rq.journal.Begin();
    if (!KeptCacheHolds(rq)) rq.cache.Clear();
    rq.cacheKept = false;
    rq.headerDue = false;
    rq.cacheOn = true;
    return 0;
}

// Ends the change and releases the file lock: the cached writes go to the file behind the journal, and
// the journal's end makes the change stand, or takes it back when a write failed. -1 in that case (the
// handle's path is forgotten) or when the unlock fails; the lock is released either way.
int DoUnlock(OxIoRequest& rq) {
    int r = 0;
    if (rq.cacheOn) {
        // A batch's blocks stay for the next change (see KeptCacheHolds); written back, they are clean.
        const bool keep = rq.keepBlocks;
        rq.keepBlocks = false;
        if (flush_cache(rq, keep) != 0) r = -1;
        rq.cacheOn = false;
        rq.headerDue = false;
        if (rq.journal.End(rq) != 0) r = -1;
        if (r != 0 && rq.owner) InvalidatePath(rq.owner);
        rq.cacheKept = keep && r == 0;
        if (rq.cacheKept) {
            // The header goes: the journal writes its change counter past the cache.
            rq.cache.Drop(0);
            rq.keptView = rq.blocks.ViewNumber();
        } else {
            rq.cache.Clear();
        }
    }
    if (rq.readOnly) return r;
    errno = 0;
    if (!rq.main->UnlockRange(0, 1)) return IoFailErrno(rq);
    rq.result = r;
    return r;
}

}  // namespace

bool defer_header(OxHandle* h) {
    OxIoRequest& rq = *h->io;
    // Only where every block of the batch waits in its cache (the sorted method): the linear one sends
    // blocks it finds no room for straight to the file, in the order they were written.
    if (!rq.batchOn || !rq.cacheOn || rq.readOnly || rq.owner != h || UpdSearchMethod_OX != 1) return false;
    h->hd.erFlag = static_cast<uint32_t>(h->erflg);
    h->hd.erCode = static_cast<uint32_t>(h->oxerr);
    rq.dueHeader = h->hd;
    rq.headerDue = true;
    // Counted as the write it stands for: kept paths see as many writes as before (PathUnwritten).
    rq.NoteWrite(0);
    return true;
}

int write_due_header(OxIoRequest& rq) {
    if (!rq.headerDue) return 0;
    rq.headerDue = false;
    if (!rq.cacheOn) return 0;
    uint8_t img[hdr::MultiSize];
    const int size = rq.dueHeader.ImageSize();
    EncodeHeader(rq.dueHeader, img, size);
    return DoWrite(rq, 0, img, size);
}

// Reads len bytes at off through the file's mapping (PeekAt), or with plain (blocks, whose repeated reads
// the block cache serves) by a plain read: each first touch of a mapped page costs more than a read call.
// Goes on after short reads; 0 or -1 (errno set). The end of the file inside the block fails at once: waiting cannot help a truncated file, and a
// reader that met a writer extending the file reads again under the file lock (the navigation calls do).
int ReadFully(RandomAccessFile* f, long long off, uint8_t* buf, int len, bool plain) {
    int got = 0;
    while (got < len) {
        errno = 0;
        long long r = plain ? f->ReadAt(off + got, buf + got, static_cast<size_t>(len - got))
                            : f->PeekAt(off + got, buf + got, static_cast<size_t>(len - got));
        if (r < 0) return -1;
        if (r == 0) {
            errno = EIO;
            return -1;
        }
        got += static_cast<int>(r);
    }
    return 0;
}

bool Scrambled(const OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len) {
    return pos != 0 && len > 2 && rq.owner && rq.owner->hd.salt != 0 && ScrambleTable() &&
           IsScrambledKind(buf[0], buf[1]);
}

const uint8_t* stored_image(const OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len,
                            std::vector<uint8_t>& copy) {
    if (!Scrambled(rq, pos, buf, len)) return buf;
    if (static_cast<int>(copy.size()) < len) copy.resize(static_cast<size_t>(len));
    std::memcpy(copy.data(), buf, static_cast<size_t>(len));
    ScrambleBlock(copy.data(), len, pos, rq.owner->hd.salt);
    return copy.data();
}

int write_spans(OxIoRequest& rq, uint32_t pos, const uint8_t* plain, const uint8_t* stored, int len,
                const std::vector<BlockSpan>& spans) {
    long long off = 0;
    RandomAccessFile* f = get_blk_fd(rq, pos, off);
    if (!f) {
        // The blocks after this one go unwritten: the change must be taken back whole, not stand half.
        rq.journal.MarkFailed();
        return -1;
    }
    if (rq.journal.InChange()) rq.journal.Written(pos);
    // The block cache follows the file: the written bytes replace the entry, a failed write drops it.
    // A block's spans go in one write from the first to the end of the last: the bytes between them are
    // the file's already, and one call costs less than several. The header's go apart: the journal may
    // have moved its change counter since it compared them (OxJournal::Protect).
    bool ok = true;
    if (pos != 0 && !spans.empty()) {
        const int from = spans.front().from, to = spans.back().to;
        ok = WriteFully(f, off + from, stored + from, to - from) == 0;
    } else {
        for (size_t i = 0; i < spans.size() && ok; ++i)
            ok = WriteFully(f, off + spans[i].from, stored + spans[i].from, spans[i].to - spans[i].from) == 0;
    }
    const int savedErrno = errno;
    rq.blocks.Written(pos, plain, len, ok);
    errno = savedErrno;
    if (!ok) {
        rq.journal.MarkFailed();
        return IoFailErrno(rq);
    }
    return 0;
}

int write_run(OxIoRequest& rq, uint32_t pos, const uint8_t* stored, int len) {
    long long off = 0;
    RandomAccessFile* f = get_blk_fd(rq, pos, off);
    if (f) {
        if (rq.journal.InChange()) rq.journal.Written(pos);
        if (WriteFully(f, off, stored, len) == 0) return 0;
        IoFailErrno(rq);
    }
    // The change is taken back whole at its end.
    rq.journal.MarkFailed();
    return -1;
}

AnsiString ext_file_name(const OxIoRequest& rq, int n) { return ExtFileName(rq.path, n); }

RandomAccessFile* get_blk_fd(OxIoRequest& rq, uint32_t pos, long long& offset) {
    if ((pos & 0x80000000u) == 0) {
        offset = pos;
        if (!rq.main) {
            errno = EBADF;
            IoFailErrno(rq);
            return nullptr;
        }
        return rq.main.get();
    }
    FilePlace place = SplitPosition(pos);
    if (place.file > kMaxExtFiles) {
        IoFail(rq, OX_FLAG_FILE, OXE_BAD_EXTENSION);
        return nullptr;
    }
    offset = place.offset;
    for (int i = 0; i < kExtSlots; ++i)
        if (rq.extNo[i] == place.file) return rq.ext[i].get();
    // Not open: the new file enters slot 0; when every slot is taken the oldest (slot 19) is closed.
    int last = kExtSlots - 1;
    for (int i = 0; i < kExtSlots; ++i) {
        if (rq.extNo[i] == 0) {
            last = i;
            break;
        }
    }
    rq.ext[last].reset();
    for (int i = last; i > 0; --i) {
        rq.ext[i] = std::move(rq.ext[i - 1]);
        rq.extNo[i] = rq.extNo[i - 1];
    }
    rq.extNo[0] = 0;
    errno = 0;
    // A file that could only be opened for reading gets its extension files read-only too.
    auto f = rq.fs->Open(ext_file_name(rq, place.file),
                         rq.readOnly ? FileOpenMode::ReadOnly : FileOpenMode::ReadWriteCreate);
    if (!f) {
        IoFailErrno(rq);
        return nullptr;
    }
    rq.ext[0] = std::move(f);
    rq.extNo[0] = place.file;
    return rq.ext[0].get();
}

int blk_io(OxIoRequest& rq, int op, uint32_t pos, uint8_t* buf, int len, FileOpenMode mode) {
    rq.result = 0;
    int r = 0;
    switch (op) {
    case OX_IO_OPEN:
        rq.cacheKept = false;
        rq.ahead.Clear();
        rq.passed.Clear();
        errno = 0;
        rq.main = rq.fs->Open(rq.path, mode);
        if (!rq.main) r = IoFailErrno(rq);
        break;
    case OX_IO_CLOSE:
        rq.cacheKept = false;
        rq.cache.Clear();
        rq.ahead.Clear();
        rq.main.reset();
        for (int i = 0; i < kExtSlots; ++i) {
            rq.ext[i].reset();
            rq.extNo[i] = 0;
        }
        break;
    case OX_IO_READ:
        r = DoRead(rq, pos, buf, len);
        break;
    case OX_IO_WRITE:
        r = DoWrite(rq, pos, buf, len);
        break;
    case OX_IO_LOCK:
    case OX_IO_TRYLOCK:
        r = DoLock(rq, op == OX_IO_LOCK);
        break;
    case OX_IO_UNLOCK:
        r = DoUnlock(rq);
        break;
    default:
        r = IoFail(rq, OX_FLAG_ENGINE, OXE_BAD_BLOCK);
        break;
    }
    rq.result = r;
    return r;
}

int remove_files(FileSystem& fs, const AnsiString& name) {
    errno = 0;
    int r = 0;
    if (!fs.Remove(name)) r = -1;
    int saved = errno;
    // A journal left beside the file would otherwise be applied to a new file of the same name.
    if (!OxJournal::Remove(fs, name) && r == 0) {
        saved = errno;
        r = -1;
    }
    for (int n = 1; n <= kMaxExtFiles; ++n) {
        AnsiString ext = ExtFileName(name, n);
        if (!fs.Exists(ext)) break;
        if (!fs.Remove(ext)) {
            if (r == 0) saved = errno;
            r = -1;
        }
    }
    errno = saved;
    return r;
}

}  // namespace ox
