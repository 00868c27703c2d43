// The update-batch block cache: the blocks that a batch wrote or read, ordered by position, written
// back once when the batch ends or the table fills up.
#include <cstring>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCacheFind.h"
#include "recfile/engine/OxStatistics.h"
#include "recfile/engine/Tunables.h"
#include "recfile/engine/WinTick.h"

namespace ox {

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
        if (static_cast<int>(rq.cache.size()) >= UpdBufMax_OX) return -1;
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
    ++st_OX_upd_xxx_ar[2];
    st_OX_upd_xxx_ar[3] += static_cast<int>(rq.cache.size());
    if (static_cast<int>(rq.cache.size()) >= UpdBufMax_OX) ++st_OX_upd_xxx_ar[4];
    rq.cacheOn = false;
    int failed = 0;
    for (auto& kv : rq.cache) {
        OxCacheEntry& e = kv.second;
        st_OX_upd_xxx_ar[5] += e.writes;
        st_OX_upd_xxx_ar[6] += e.hits;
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

int end_batch(OxIoRequest& rq) {
    int failed = flush_cache(rq);
    rq.cacheOn = false;
    rq.cache.clear();
    rq.lockHeld = 0;
    if (blk_io(rq, OX_IO_UNLOCK) != 0) return -1;
    return failed != 0 ? -1 : 0;
}

}  // namespace ox
