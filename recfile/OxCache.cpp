// The update-batch block cache: a table of blocks that a batch wrote or read, kept sorted by position
// (UpdSearchMethod_OX = 1) or in arrival order, written back once when the batch ends or the table
// fills up.
#include <algorithm>
#include <cstring>

#include "recfile/OxBlockIo.h"
#include "recfile/OxCacheFind.h"
#include "recfile/OxStatistics.h"
#include "recfile/Tunables.h"
#include "recfile/WinTick.h"

namespace ox {

// The index alone does not tell a hit from a miss, and on a miss it may equal the table size, so
// callers must test found before using the entry. put_cache inserts at the miss index, which keeps
// the table sorted under method 1 and in arrival order otherwise.
int FindCacheEntry(const OxIoRequest& rq, uint32_t pos, bool& found) {
    const auto& c = rq.cache;
    found = false;
    if (UpdSearchMethod_OX == 1) {
        uint32_t t0 = WinGetTickCount();
        // The binary search relies on ascending positions. With entries at 10, 20 and 40, position
        // 30 gives index 2 and position 50 gives 3, the end, which is why the end test must come
        // before it->pos is read.
        auto it = std::lower_bound(c.begin(), c.end(), pos,
                                   [](const OxCacheEntry& e, uint32_t p) { return e.pos < p; });
        int i = static_cast<int>(it - c.begin());
        found = it != c.end() && it->pos == pos;
        st_OX_f_io_ar[1] += static_cast<int>(WinGetTickCount() - t0);
        if (found) ++st_OX_f_io_ar[2];
        return i;
    }
    uint32_t t0 = WinGetTickCount();
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].pos == pos) {
            found = true;
            st_OX_f_io_ar[3] += static_cast<int>(WinGetTickCount() - t0);
            ++st_OX_f_io_ar[4];
            return static_cast<int>(i);
        }
    }
    st_OX_f_io_ar[3] += static_cast<int>(WinGetTickCount() - t0);
    return static_cast<int>(c.size());
}

// Lays len bytes over the start of the entry, growing it when they are longer.
void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len) {
    // The entry never shrinks: 512 bytes laid over a 1024-byte entry leave its last 512 bytes as
    // they were.
    if (static_cast<int>(e.data.size()) < len) e.data.resize(len);
    std::memcpy(e.data.data(), buf, len);
}

// Gives the entry's index, or -1 with nothing stored when a new block meets a full table. A block
// already held is still updated then, since the limit is tested only on a miss.
int put_cache(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len) {
    uint32_t t0 = WinGetTickCount();
    bool found = false;
    int i = FindCacheEntry(rq, pos, found);
    if (found) {
        RefreshEntry(rq.cache[i], buf, len);
        // A count above 0 is what makes flush_cache write the block back.
        ++rq.cache[i].writes;
    } else {
        if (static_cast<int>(rq.cache.size()) >= UpdBufMax_OX) return -1;
        OxCacheEntry e;
        e.pos = pos;
        e.data.assign(buf, buf + len);
        e.writes = 1;
        // Inserting moves the later entries up by one, so indexes obtained earlier may now name
        // other entries.
        rq.cache.insert(rq.cache.begin() + i, std::move(e));
    }
    st_OX_f_io_ar[6] += static_cast<int>(WinGetTickCount() - t0);
    ++st_OX_f_io_ar[7];
    return i;
}

// Returns the number of blocks whose write failed, 0 also when the cache is off.
int flush_cache(OxIoRequest& rq) {
    if (!rq.cacheOn) return 0;
    uint32_t t0 = WinGetTickCount();
    ++st_OX_upd_xxx_ar[2];
    st_OX_upd_xxx_ar[3] += static_cast<int>(rq.cache.size());
    if (static_cast<int>(rq.cache.size()) >= UpdBufMax_OX) ++st_OX_upd_xxx_ar[4];
    // blk_io gets this same request and must find the cache off: an insertion into rq.cache during
    // the loop would invalidate the iteration.
    rq.cacheOn = false;
    int failed = 0;
    for (auto& e : rq.cache) {
        st_OX_upd_xxx_ar[5] += e.writes;
        st_OX_upd_xxx_ar[6] += e.hits;
        // Entries that were only read have no writes and are skipped; blocks held back by
        // UpdDebugNoWrite count neither as written nor as failed.
        if (e.writes > 0 && UpdDebugNoWrite != 1) {
            if (blk_io(rq, OX_IO_WRITE, e.pos, e.data.data(), static_cast<int>(e.data.size())) != 0) ++failed;
            else ++st_OX_upd_xxx_ar[7];
        }
    }
    rq.cache.clear();
    rq.cacheOn = true;
    st_OX_upd_xxx_ar[8] += static_cast<int>(WinGetTickCount() - t0);
    return failed;
}

}  // namespace ox
