// Cache look-up shared by the block reader and writer.
#pragma once
#include <cstdint>

#include "recfile/engine/OxHandle.h"

namespace ox {
// The cache entry at pos, or null.
OxCacheEntry* FindCacheEntry(OxIoRequest& rq, uint32_t pos);
// Lays len bytes over the start of the entry, growing it when they are longer.
void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len);
// Changed blocks the cache holds before they are written back early: UpdBufMax_OX in a batch; at least
// a few hundred in a change outside one, whose writes must wait for its end (the capacity only decides
// how often).
int CacheCapacity(const OxIoRequest& rq);
// True when one more changed block of len bytes may wait in the cache: fewer than the capacity wait, and
// their bytes stay within ChangeCacheBytes.
bool CacheTakesChange(const OxIoRequest& rq, int len);
// Adds an entry for the block, written (dirty) or just read (clean); clean blocks not used lately are
// dropped first when the clean ones reached their bound. References to other entries may go stale.
OxCacheEntry& AddCacheEntry(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len, bool written);
}  // namespace ox
