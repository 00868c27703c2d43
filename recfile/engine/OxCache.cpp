// The block cache of a change (one span of the file lock) and of an update batch: the blocks it wrote or
// read, found by position. The changed ones wait for the change's end and are written back once, in order
// of position, behind the journal; only when more of them wait than the capacity are they written back
// early (and stay as clean entries). Clean blocks are kept beside them up to a bound of their own and
// dropped, never written, when it is reached.
#include <algorithm>
#include <cstring>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCacheFind.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

namespace {
// Blocks a change outside a batch keeps before it writes them back early: more than one record change
// of a table touches.
constexpr int kChangeCacheBlocks = 256;
}  // namespace

int CacheCapacity(const OxIoRequest& rq) {
    return rq.batchOn ? UpdBufMax_OX : std::max(UpdBufMax_OX, kChangeCacheBlocks);
}

bool CacheTakesChange(const OxIoRequest& rq, int len) {
    return static_cast<int>(rq.cache.Dirty()) < CacheCapacity(rq) &&
           (rq.cache.Dirty() == 0 || rq.cache.DirtyBytes() + static_cast<size_t>(len) <= ChangeCacheBytes);
}

namespace {
// Clean blocks the cache keeps beside the changed ones: as many as the capacity, at least enough for the
// paths of a few records and at most enough for the upper levels of a large table's indexes.
constexpr int kCleanBlocksMax = 8192;
size_t CleanCapacity(const OxIoRequest& rq) {
    return static_cast<size_t>(std::clamp(CacheCapacity(rq), kChangeCacheBlocks, kCleanBlocksMax));
}
}  // namespace

// The look-up is a hash probe, far below the clock's resolution: the statistics count hits and stores
// and leave their time elements at 0, so no clock is read on this path.
OxCacheEntry* FindCacheEntry(OxIoRequest& rq, uint32_t pos) {
    OxCacheEntry* e = rq.cache.Find(pos);
    if (e) ++st_OX_f_io_ar[UpdSearchMethod_OX == 1 ? 2 : 4];
    return e;
}

void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len) {
    if (static_cast<int>(e.data.size()) < len) e.data.resize(len);
    std::memcpy(e.data.data(), buf, len);
}

OxCacheEntry& AddCacheEntry(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len, bool written) {
    OxChangeCache& cache = rq.cache;
    // Half the clean blocks go, the oldest unused ones first: the blocks a batch wrote back early or
    // left for the next change are not all given up at once for the next block read.
    if (!cache.Find(pos) && cache.Size() - cache.Dirty() >= CleanCapacity(rq)) cache.DropClean(CleanCapacity(rq) / 2);
    OxCacheEntry& e = cache.Get(pos);
    e.data.assign(buf, buf + len);
    e.hits = 0;
    cache.SetClean(e);
    if (written) cache.Wrote(e);
    e.asRead = false;
    e.before.clear();
    return e;
}

int put_cache(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len) {
    if (OxCacheEntry* e = FindCacheEntry(rq, pos)) {
        RefreshEntry(*e, buf, len);
        rq.cache.Wrote(*e);
    } else {
        if (!CacheTakesChange(rq, len)) return -1;
        AddCacheEntry(rq, pos, buf, len, true);
    }
    ++st_OX_f_io_ar[UpdSearchMethod_OX == 1 ? 7 : 9];
    return 0;
}

namespace {
// Bytes of blocks written back in one write at most.
constexpr size_t kRunBytes = 1u << 20;

// True when the block of range b directly follows that of range a in the same file and both have bytes
// to write (neither being the header, whose spans go apart): one write carries both, from the first byte
// to write of a's block to the last of b's. The bytes between those of their spans are the file's already
// (the journal cut the spans to the runs that differ from it), so writing them again changes nothing.
bool JoinsRun(const JournalRange& a, const JournalRange& b) {
    return a.pos != 0 && !a.spans.empty() && !b.spans.empty() && a.pos + static_cast<uint32_t>(a.len) == b.pos &&
           SplitPosition(a.pos).file == SplitPosition(b.pos).file;
}
}  // namespace

int flush_cache(OxIoRequest& rq, bool keep) {
    if (!rq.cacheOn) return 0;
    // The batch's header due is one of the blocks written back (with them, behind the journal).
    const bool headerFailed = write_due_header(rq) != 0;
    uint32_t t0 = WinGetTickCount();
    // The statistics count the flushes of update batches.
    int* st = rq.batchOn ? st_OX_upd_xxx_ar : nullptr;
    if (st) {
        ++st[2];
        st[3] += static_cast<int>(rq.cache.Dirty());
        if (static_cast<int>(rq.cache.Dirty()) >= UpdBufMax_OX) ++st[4];
    }
    rq.cacheOn = false;
    int failed = 0;
    // The debugging switch that writes nothing concerns batches only.
    bool write = !(UpdDebugNoWrite == 1 && rq.batchOn);
    if (headerFailed) {
        // The change is taken back at its end: none of its blocks may reach the file.
        rq.journal.MarkFailed();
        failed = 1;
        write = false;
    }
    const std::vector<OxCacheEntry*> entries = rq.cache.Ordered(true);
    // The changed blocks as they will be stored (scrambled copies where the file keeps them so), and
    // the part of each that must be written.
    std::vector<JournalRange> ranges;
    std::vector<std::vector<uint8_t>> copies;
    if (write) {
        ranges.reserve(entries.size());
        copies.reserve(entries.size());
        for (const OxCacheEntry* e : entries) {
            const int len = static_cast<int>(e->data.size());
            copies.emplace_back();
            const uint8_t* stored = stored_image(rq, e->pos, e->data.data(), len, copies.back());
            ranges.push_back(JournalRange{e->pos, len, stored, {BlockSpan{0, len}}});
            if (static_cast<int>(e->before.size()) == len) ranges.back().before = e->before.data();
        }
    }
    // The journal takes the bytes every changed block will overwrite first, with one flush for all; a
    // block of the main file is cut to the runs of bytes that change.
    if (write && rq.journal.InChange() && !ranges.empty() && rq.journal.Protect(rq, ranges) != 0) {
        rq.journal.MarkFailed();
        failed = static_cast<int>(ranges.size());
        write = false;
    }
    bool stopped = false;
    std::vector<uint8_t>& run = rq.runBytes;
    for (size_t i = 0; i < entries.size();) {
        // Whole blocks that follow each other in one file (a table growing at its end) go in one write.
        size_t end = i + 1;
        if (write && !stopped) {
            size_t bytes = static_cast<size_t>(ranges[i].len);
            while (end < entries.size() && JoinsRun(ranges[end - 1], ranges[end]) &&
                   bytes + static_cast<size_t>(ranges[end].len) <= kRunBytes)
                bytes += static_cast<size_t>(ranges[end++].len);
        }
        for (size_t k = i; k < end; ++k) {
            OxCacheEntry& e = *entries[k];
            if (st) {
                st[5] += e.writes;
                st[6] += e.hits;
            }
            if (!write) continue;
            ++st_OX_f_io_ar[5];
            rq.NoteWrite(e.pos);
        }
        if (!write) {
            i = end;
            continue;
        }
        // After a failed write the change is taken back at its end: the blocks after it are not
        // written (the header that leads them may be what failed, see OxJournal::Protect).
        bool ok = !stopped;
        if (ok && end - i == 1) {
            const OxCacheEntry& e = *entries[i];
            const JournalRange& r = ranges[i];
            ok = write_spans(rq, e.pos, e.data.data(), r.stored, r.len, r.spans) == 0;
        } else if (ok) {
            run.clear();
            for (size_t k = i; k < end; ++k) run.insert(run.end(), ranges[k].stored, ranges[k].stored + ranges[k].len);
            // Within the main file only (an extension file's positions count in larger units), the write
            // leaves out the run's unchanged bytes at its ends.
            const bool mainFile = (ranges[i].pos & 0x80000000u) == 0;
            const int from = mainFile ? ranges[i].spans.front().from : 0;
            const int cut = mainFile ? ranges[end - 1].len - ranges[end - 1].spans.back().to : 0;
            ok = write_run(rq, ranges[i].pos + static_cast<uint32_t>(from), run.data() + from,
                           static_cast<int>(run.size()) - from - cut) == 0;
            // The block cache follows the file: the written blocks replace their entries, a failed write
            // drops them.
            for (size_t k = i; k < end; ++k) rq.blocks.Written(entries[k]->pos, entries[k]->data.data(), ranges[k].len, ok);
        }
        if (!ok) {
            failed += static_cast<int>(end - i);
            stopped = true;
        } else if (st) {
            st[7] += static_cast<int>(end - i);
        }
        i = end;
    }
    if (!keep || failed != 0 || !write) {
        // The change ends, or is taken back at its end; until then its blocks are read as the file holds
        // them.
        rq.cache.Clear();
    } else {
        // Written back, the blocks stay as clean entries: the bytes of each are the file's now, its
        // before-image for a later write of the change. The header goes: the journal may have stored
        // another change counter than its entry holds.
        for (OxCacheEntry* e : entries) {
            rq.cache.SetClean(*e);
            e->hits = 0;
            e->before.clear();
            e->asRead = (e->pos & 0x80000000u) == 0;
        }
        if (!entries.empty()) rq.cache.Drop(0);
    }
    rq.cacheOn = true;
    if (st) st[8] += static_cast<int>(WinGetTickCount() - t0);
    return failed;
}

int end_batch(OxIoRequest& rq) {
    // Written back, the blocks stay as clean entries for the next change, should nothing else change the
    // file before it (a failed write-back empties the cache).
    int failed = flush_cache(rq, true);
    rq.keepBlocks = failed == 0;
    rq.batchOn = false;
    if (rq.main) rq.main->KeepMapped(false);
    rq.lockHeld = 0;
    if (blk_io(rq, OX_IO_UNLOCK) != 0) return -1;
    return failed != 0 ? -1 : 0;
}

}  // namespace ox
