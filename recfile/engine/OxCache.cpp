// The block cache of a change (one span of the file lock) and of an update batch: the blocks it wrote or
// read, ordered by position, written back behind the journal once when the change ends or the table
// fills up.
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

OxCacheEntry* FindCacheEntry(OxIoRequest& rq, uint32_t pos) {
    uint32_t t0 = WinGetTickCount();
    auto it = rq.cache.find(pos);
    OxCacheEntry* e = it == rq.cache.end() ? nullptr : &it->second;
    const int base = UpdSearchMethod_OX == 1 ? 1 : 3;
    st_OX_f_io_ar[base] += static_cast<int>(WinGetTickCount() - t0);
    if (e) ++st_OX_f_io_ar[base + 1];
    return e;
}

void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len) {
    if (static_cast<int>(e.data.size()) < len) e.data.resize(len);
    std::memcpy(e.data.data(), buf, len);
}

void AddCacheEntry(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len, int writes) {
    OxCacheEntry& e = rq.cache[pos];
    e.pos = pos;
    e.data.assign(buf, buf + len);
    e.hits = 0;
    e.writes = writes;
}

int put_cache(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len) {
    uint32_t t0 = WinGetTickCount();
    if (OxCacheEntry* e = FindCacheEntry(rq, pos)) {
        RefreshEntry(*e, buf, len);
        ++e->writes;
    } else {
        if (static_cast<int>(rq.cache.size()) >= CacheCapacity(rq)) return -1;
        AddCacheEntry(rq, pos, buf, len, 1);
    }
    const int base = UpdSearchMethod_OX == 1 ? 6 : 8;
    st_OX_f_io_ar[base] += static_cast<int>(WinGetTickCount() - t0);
    ++st_OX_f_io_ar[base + 1];
    return 0;
}

int flush_cache(OxIoRequest& rq) {
    if (!rq.cacheOn) return 0;
    uint32_t t0 = WinGetTickCount();
    // The statistics count the flushes of update batches.
    int* st = rq.batchOn ? st_OX_upd_xxx_ar : nullptr;
    if (st) {
        ++st[2];
        st[3] += static_cast<int>(rq.cache.size());
        if (static_cast<int>(rq.cache.size()) >= UpdBufMax_OX) ++st[4];
    }
    rq.cacheOn = false;
    int failed = 0;
    // The journal takes the bytes every changed block will overwrite first, with one flush for all. The
    // debugging switch that writes nothing concerns batches only.
    bool write = !(UpdDebugNoWrite == 1 && rq.batchOn);
    if (write && rq.journal.InChange()) {
        std::vector<JournalRange> ranges;
        for (auto& kv : rq.cache)
            if (kv.second.writes > 0) ranges.push_back(JournalRange{kv.first, static_cast<int>(kv.second.data.size())});
        if (!ranges.empty() && rq.journal.Protect(rq, ranges) != 0) {
            rq.journal.MarkFailed();
            failed = static_cast<int>(ranges.size());
            write = false;
        }
    }
    for (auto& kv : rq.cache) {
        OxCacheEntry& e = kv.second;
        if (st) {
            st[5] += e.writes;
            st[6] += e.hits;
        }
        if (e.writes > 0 && write) {
            if (blk_io(rq, OX_IO_WRITE, e.pos, e.data.data(), static_cast<int>(e.data.size())) != 0) ++failed;
            else if (st) ++st[7];
        }
    }
    rq.cache.clear();
    rq.cacheOn = true;
    if (st) st[8] += static_cast<int>(WinGetTickCount() - t0);
    return failed;
}

int end_batch(OxIoRequest& rq) {
    int failed = flush_cache(rq);
    rq.batchOn = false;
    rq.lockHeld = 0;
    if (blk_io(rq, OX_IO_UNLOCK) != 0) return -1;
    return failed != 0 ? -1 : 0;
}

}  // namespace ox
