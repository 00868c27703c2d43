// BatchRead: reads several blocks of one open file, each at its own offset, by one system call through
// the kernel's submission ring (io_uring). Where every block lies in the page cache, one call in place of
// one read call per block saves each call's entry and exit, which cost more than a small block's copy.
// Each thread keeps a ring of its own, made at its first batch; where the kernel offers none (too old,
// switched off, refused by a sandbox) the batch reports so once and for all, and callers read block by
// block as before.
#pragma once
#include <cstddef>

// Reads the n blocks of len bytes at offs[0..n) of the file descriptor fd into out, block k at
// out + k * len. Returns the number of blocks read whole from the first on (a block cut by the end of the
// file or a failed one ends the count; the blocks after it may or may not have been read), or -1 when
// batches cannot be read on this thread at all. Requires: n <= BatchReadMost.
int BatchRead(int fd, const long long* offs, int n, void* out, size_t len);

// The most blocks one batch takes.
constexpr int BatchReadMost = 64;
