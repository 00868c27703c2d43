// RowArena: the memory of result rows (TStringList::NewRow). A thread cuts its rows one after another from
// blocks of two megabytes mapped from the system at two-megabyte boundaries and marked for huge pages, so a
// listing of a million rows maps a hundred or so blocks, each first touched once instead of page by page
// (most of a fresh process's first listing was spent so). A block is given up when its last piece is
// freed, from whichever thread frees it, and kept (up to 256 MB) for the next rows.
#pragma once
#include <cstddef>

namespace RowArena {
// Room for size bytes, aligned like a pointer, and in block the block it was cut from (to be handed
// to Free); nullptr when the size is too large for a block or no block can be had.
void* Allocate(size_t size, void*& block);
// Gives back a piece of the block.
void Free(void* piece, void* block, size_t size);
// The blocks holding rows now (for tests).
int BlockCount();
}  // namespace RowArena
