// Cache look-up shared by the block reader and writer.
#pragma once
#include <cstdint>

#include "recfile/engine/OxHandle.h"

namespace ox {
// The cache entry at pos, or null.
OxCacheEntry* FindCacheEntry(OxIoRequest& rq, uint32_t pos);
// Lays len bytes over the start of the entry, growing it when they are longer.
void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len);
// Adds a new entry for the block (writes: 1 for a written block, 0 for a clean one just read).
void AddCacheEntry(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len, int writes);
}  // namespace ox
