// Cache look-up shared by the block reader and writer.
#pragma once
#include <cstdint>

#include "recfile/engine/OxHandle.h"

namespace ox {
// The cache entry at pos, or null.
OxCacheEntry* FindCacheEntry(OxIoRequest& rq, uint32_t pos);
// Lays len bytes over the start of the entry, growing it when they are longer.
void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len);
// Entries the cache holds before it is written back: UpdBufMax_OX in a batch; at least a few hundred in
// a change outside one, whose writes must wait for its end (the capacity only decides how often).
int CacheCapacity(const OxIoRequest& rq);
// Adds a new entry for the block (writes: 1 for a written block, 0 for a clean one just read).
OxCacheEntry& AddCacheEntry(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len, int writes);
}  // namespace ox
