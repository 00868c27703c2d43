// The engine's per-file state: the handle that Open_OX returns (header fields, path blocks, free-list
// heads, error copies) and the I/O request it owns (open files, lock mark, update-batch cache).
// Internal to the engine; callers see OxHandle only as an opaque pointer.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "recfile/engine/OxBlockCache.h"
#include "recfile/engine/OxChangeCache.h"
#include "recfile/engine/OxFormat.h"
#include "recfile/engine/OxHeader.h"
#include "recfile/engine/OxJournal.h"
#include "recfile/engine/OxPassedBlocks.h"
#include "recfile/engine/OxReadAhead.h"
#include "rtl/AnsiString.h"
#include "rtl/FileSystem.h"

struct OxHandle;

namespace ox {

// The files of one open record file and the state of its lock, its change and its cache.
struct OxIoRequest {
    OxIoRequest() = default;
    OxIoRequest(const OxIoRequest&) = delete;
    OxIoRequest& operator=(const OxIoRequest&) = delete;

    FileSystem* fs = nullptr;  // the file system the file was opened through (not owned)
    AnsiString path;           // absolute name of the main file
    AnsiString journalName;    // its journal's name, made once for the readers' checks for a writer at work
    std::unique_ptr<RandomAccessFile> main;
    std::unique_ptr<RandomAccessFile> ext[kExtSlots];  // open extension files, most recent first
    int extNo[kExtSlots] = {};                         // extension number in each slot; 0 = empty
    int lockHeld = 0;      // 9 while Lock_OX or an update batch holds the file lock
    bool cacheOn = false;  // while this handle holds the file lock: writes wait in the cache until it ends
    bool batchOn = false;  // during an update batch
    OxChangeCache cache;  // the change's blocks by position, flushed in order
    // The blocks an update batch left in the cache (all clean, the file's bytes when it ended) wait for
    // the next change, which starts with them while the block cache's view is still keptView and the stored
    // header still its image (nothing changed the file since); any other change starts with an empty cache.
    bool keepBlocks = false;  // the batch ending asks the unlock to keep its blocks
    bool cacheKept = false;
    uint64_t keptView = 0;
    bool readOnly = false;      // the main file could only be opened for reading
    OxHandle* owner = nullptr;  // receives error codes
    int result = 0;             // 0 or -1 after each transfer
    std::vector<uint8_t> scratch;  // write buffer (blocks are scrambled in a copy)
    std::vector<uint8_t> runBytes;  // a write-back's blocks that go in one write, kept for the next
    OxBlockCache blocks;           // blocks read and written lately, valid for one header image
    uint64_t fileReads = 0;        // blocks other than the header read from the file (not a cache)
    // A one-pass walk reads (GetGteKeys_OX): its blocks do not push others out of the block cache, and
    // blocks that follow closely up the file are read a window at a time.
    bool passing = false;
    OxReadAhead ahead;             // the passing reads' window over the main file
    // Set by a reader that will walk the records of the data block it reads next: the check of a block read
    // from the file writes each record's offset there and sets offsetsEnd to where they end (0 when the
    // block came from elsewhere and was not walked).
    std::vector<int>* offsetsOut = nullptr;
    int offsetsEnd = 0;
    OxPassedBlocks passed;         // the main-file blocks passing reads brought in: one passed again is kept
    uint64_t writes = 0;           // blocks written, to the file or the batch cache
    // Per bucket of block positions, the write count just after the latest write to any block of the
    // bucket (0: none yet): an index's kept path stays valid across writes that missed its blocks
    // (SwitchPath). Positions sharing a bucket only make a block look written when it was not.
    static constexpr int kWriteBuckets = 256;
    uint64_t lastWrite[kWriteBuckets] = {};
    static int WriteBucket(uint32_t pos) { return static_cast<int>((pos * 2654435761u) >> 24); }
    void NoteWrite(uint32_t pos) { lastWrite[WriteBucket(pos)] = ++writes; }
    // True when the block at pos may have been written since the write count was since.
    bool WrittenSince(uint64_t since, uint32_t pos) const { return lastWrite[WriteBucket(pos)] > since; }
    OxJournal journal;             // the rollback journal of the change under way
    // A batch's header not yet written into its cache: the owner's header as the batch's last change to
    // it left it (defer_header). It goes into the cache, encoded, before anything reads block 0 through
    // the request or the cache is written back; a batch writes it once, not once per change.
    bool headerDue = false;
    OxHeader dueHeader;
};

// A block of the current path with its changed mark.
struct OxPathBlock {
    std::vector<uint8_t> buf;
    bool changed = false;
    // For the data block: the record position where the index's last search of it ended. Changes in key
    // order find their record there or just after it. Only a hint, checked against the keys before use.
    int searchHint = 0;
};

// The path positions of an index that was current before another (its buffers stay in its own set):
// kept so that coming back to the index needs no new descent. Valid while the handle wrote nothing and
// its view of the file did not change since (or wrote none of its blocks, the root being the index's still),
// and only for a path that was confirmed whole.
struct OxSavedPath {
    uint32_t pos[kPathSlots] = {};
    uint64_t writes = 0;  // the request's write count when saved
    uint64_t view = 0;    // the block cache's view number when saved
    bool valid = false;
    // The record offsets of the index's data block when they were worked out for its buffer as it stands
    // (offsetsKept): they come back with the path, so that rows added in turns to several indexes do not
    // walk each block's records again.
    std::vector<int> offsets;
    int offsetsEnd = 0;
    bool offsetsKept = false;
    bool chained = false;  // the handle's pathChained when saved
};

// A block of an index's path that a walk left for another at the same level, kept so that changes
// going back and forth between two places of the index (a record replaced in the middle, the next one
// added at the end) take it back instead of reading it again. Valid while the handle's view of the file
// is still the one it was kept under and the handle wrote no block at its position since.
struct OxSpareBlock {
    std::vector<uint8_t> buf;
    uint32_t pos = 0;     // 0: none kept
    uint64_t writes = 0;  // the request's write count when kept
    uint64_t view = 0;    // the block cache's view number when kept
    // A data block's record offsets, when they were known for the buffer as it stands.
    std::vector<int> offsets;
    int offsetsEnd = 0;
    bool offsetsKept = false;
};

// The path an index's last descent left (its blocks a chain, as pathChained tells of the path): the data
// block's key range found on it again takes the whole path back, each block from the path itself (a block
// both paths pass) or from its level's spare, with no descent. Valid while the view is the one it was kept
// under and the handle wrote none of its blocks since.
struct OxSparePath {
    uint32_t pos[kPathSlots] = {};
    int height = 0;
    int dataEntry = -1;
    uint64_t writes = 0;
    uint64_t view = 0;
    bool valid = false;
};

}  // namespace ox

struct OxHandle {
    OxHandle() = default;
    OxHandle(const OxHandle&) = delete;
    OxHandle& operator=(const OxHandle&) = delete;

    ox::OxHeader hd;
    // Path block buffers, one set per index; path is the current index's set: [0] the current data block,
    // [1..height] the key blocks above it.
    ox::OxPathBlock pathSets[ox::kMaxIndexes][ox::kPathSlots];
    ox::OxPathBlock* path = pathSets[0];
    // The blocks each index's path left last, one per level; spare is the current index's set.
    ox::OxSpareBlock spareSets[ox::kMaxIndexes][ox::kPathSlots];
    ox::OxSpareBlock* spare = spareSets[0];
    ox::OxSparePath sparePaths[ox::kMaxIndexes];
    ox::OxSparePath* sparePath = sparePaths;
    std::vector<uint8_t> keyFree, datFree;  // free-list head blocks
    bool keyFreeChanged = false, datFreeChanged = false;
    std::unique_ptr<ox::OxIoRequest> io;
    int oxerr = 0;  // the handle's copy of OXerr
    int erflg = 0;  // the handle's copy of ERflg
    // A scrambled file opened without the scramble table: reading works on raw bytes, writing is
    // refused, since plain blocks would corrupt the file.
    bool writeRefused = false;
    uint8_t idxKey[ox::kMaxIndexes][ox::kMaxKeyLen] = {};  // current key of each index (multi-index)
    std::vector<uint8_t> work;       // record buffer of the key functions and merges
    std::vector<uint8_t> splitBlock;  // the new data block of a split, built before it is written
    std::vector<int> recOffsets;     // record offsets of the data block being searched
    // recOffsets are those of the current data block (path[0]) as it stands, ending at offsetsEnd; cleared
    // whenever that block is read, swapped or may be changed.
    bool offsetsOfPath = false;
    int offsetsEnd = 0;
    // The path's blocks are the chain a descent from the root leaves (each block the child of the one
    // above it that leads to the keys of the data block): a key among the data block's records, or past
    // the last record of the index's last block, is found there without a descent. Cleared whenever the
    // data block is left along the chain or freed, and with the path.
    bool pathChained = false;
    ox::OxSavedPath savedPaths[ox::kMaxIndexes];  // per index (multi-index files)
    // The entry of the path's key block (path[1]) that named the path's data block when the path was
    // walked last; only a hint, checked before use (the data block may have been left along the chain).
    int dataEntry = -1;
    // The block cache's view number under which the current path was read and found whole (no other
    // process wrote while it was read); with any other number the path's buffers are read anew.
    uint64_t pathView = ~uint64_t{0};
    // A read call met a change of another process after its path was confirmed: it starts again.
    bool viewMoved = false;
    int fileNumber = 0;              // number returned by GetFileHandle_OX
    // The header was overwritten with the stored image outside a look-up (a copy's or a check's count): the
    // path positions may not be the index's any more, so the handle is not kept for a later open.
    bool headerOverwritten = false;

    int K() const { return hd.keyBlk; }
    int D() const { return hd.datBlk; }
    bool IsMulti() const { return hd.IsMulti(); }
};
