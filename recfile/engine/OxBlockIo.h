// The one road between the engine's memory and its files: block reads and writes at block positions
// (main file or extension files), the scramble, the update-batch cache, the file lock on byte 0, and
// whole-file open, close and remove. Blocks stay in stored byte order in memory; the tree code reads
// their fields through the big-endian helpers of OxFormat.h.
#pragma once
#include <cstdint>
#include <vector>

#include "recfile/engine/OxHandle.h"

namespace ox {

// Attempts of a short transfer or of a file lock held elsewhere (each lock request itself waits as the
// rtl lock does), and the pause between them: 60 and 100 ms. Tests shorten them.
extern int IoRetries;
extern uint32_t IoRetryMs;

// OX_IO_TRYLOCK: as OX_IO_LOCK, but a lock held elsewhere fails at once with OXE_LOCK_TIMEOUT.
enum OxIoOp {
    OX_IO_OPEN = 0,
    OX_IO_CLOSE = 2,
    OX_IO_READ = 4,
    OX_IO_WRITE = 6,
    OX_IO_LOCK = 9,
    OX_IO_UNLOCK = 10,
    OX_IO_TRYLOCK = 11
};

// Carries out one operation on the request's files; 0, or -1 with OXerr/ERflg set (and copied into the
// owner). Read and write move len bytes at pos to/from buf. Open opens rq.path in mode; lock and unlock
// act on byte 0 of the main file.
int blk_io(OxIoRequest& rq, int op, uint32_t pos = 0, uint8_t* buf = nullptr, int len = 0,
           FileOpenMode mode = FileOpenMode::ReadWrite);

// Reads len bytes at off through the file's mapping (PeekAt), or with plain by a plain read, going on
// after short reads; 0, or -1 with errno set (EIO at the end of the file).
int ReadFully(RandomAccessFile* f, long long off, uint8_t* buf, int len, bool plain = false);

// The open file and byte offset of position pos, opening an extension file when needed; null (with
// errno or code 8448 left) on failure.
RandomAccessFile* get_blk_fd(OxIoRequest& rq, uint32_t pos, long long& offset);

// True when the len bytes at pos (as stored, or as to be stored) are a block that the owner's file keeps
// scrambled: a key or data block of a salted file, in a process that has the scramble table.
bool Scrambled(const OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len);

// The bytes the block of len bytes at pos is stored as: buf itself, or its scrambled copy made in copy.
const uint8_t* stored_image(const OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len,
                            std::vector<uint8_t>& copy);
// Writes the spans of a block's stored image to its file (nothing when there are none); the block cache
// takes the whole block, plain. 0, or -1 with the error set (a failed write also marks the change failed).
int write_spans(OxIoRequest& rq, uint32_t pos, const uint8_t* plain, const uint8_t* stored, int len,
                const std::vector<BlockSpan>& spans);

// Writes len bytes of stored blocks that follow each other in one file, from the block at pos, in one
// write. 0, or -1 with the error set (a failed write also marks the change failed); the caller keeps the
// block cache.
int write_run(OxIoRequest& rq, uint32_t pos, const uint8_t* stored, int len);

// The name of extension file n of the request's main file.
AnsiString ext_file_name(const OxIoRequest& rq, int n);

// Inserts or refreshes the block in the change's cache and raises its write count; 0, or -1 when the cache
// is full.
int put_cache(OxIoRequest& rq, uint32_t pos, const uint8_t* buf, int len);
// In an update batch of the request's owner h (sorted method): takes h's header (with h's error codes) as the batch's
// header due to be written (see OxIoRequest::headerDue) and returns true; false elsewhere, where the
// caller writes the header itself.
bool defer_header(OxHandle* h);
// Writes a due header into the change's cache (nothing when none is due); 0, or -1 with the error set.
int write_due_header(OxIoRequest& rq);
// Writes every changed cache entry in position order; the number of failed writes. The cache is emptied,
// or with keep (a write-back before the change's end) the entries written stay as clean ones (but the
// header's).
int flush_cache(OxIoRequest& rq, bool keep = false);
// Ends an update batch: writes the cache back, drops it and releases the file lock (also after a failed
// write); 0, or -1 when a write or the unlock failed.
int end_batch(OxIoRequest& rq);

// Deletes the main file name and its extension files 1, 2, ... while they exist; 0 or -1 (errno).
int remove_files(FileSystem& fs, const AnsiString& name);

}  // namespace ox
