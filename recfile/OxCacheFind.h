// Cache look-up shared by the block reader and writer.
#pragma once
#include <cstdint>

#include "recfile/OxHandle.h"

namespace ox {
// Index of the entry at pos (found = true), or where such an entry would go (sorted method) or the
// table's end (linear method).
int FindCacheEntry(const OxIoRequest& rq, uint32_t pos, bool& found);
// Lays len bytes over the start of the entry, growing it when they are longer.
void RefreshEntry(OxCacheEntry& e, const uint8_t* buf, int len);
}  // namespace ox
