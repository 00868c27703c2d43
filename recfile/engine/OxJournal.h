// OxJournal: the rollback journal that makes every change of a record file atomic across a crash. A
// change is one span of the file lock (one engine call, a Lock_OX..Ulock_OX span or an update batch);
// its block writes wait in the handle's cache until the span ends. Before any of them overwrites bytes
// that exist in a file, those bytes (the before-images) go into the journal file beside the main file and
// are flushed to the disk; then the blocks are written and flushed, and deleting the journal completes
// the change. A process that dies in between leaves the journal behind, and the next process to take the
// file lock puts the before-images back. Before the first overwrite the stored header is made to differ
// from the image it had (lock-free readers confirm what they read by that image). The record file's own
// bytes keep their format.
//
// Journal file: the main file's full name followed by ".jnl". Big-endian: a 32-byte head (magic, nonce,
// the main file's size before the change, checksum), then entries (block position, length, checksum over
// nonce, position, length and bytes, then the bytes as stored in the file). Entries are applied last
// first, so the oldest image of a byte wins; a torn or foreign entry ends the journal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "recfile/engine/OxBlockArena.h"
#include "rtl/AnsiString.h"
#include "rtl/FileSystem.h"

namespace ox {

struct OxIoRequest;

// A run of bytes inside a block: [from, to).
struct BlockSpan {
    int from;
    int to;
};

// Bytes of a block that a change is about to write: position and length, and where known the bytes as
// they will be stored. Protect sets spans to the parts of the block the write must carry: with the stored
// bytes given, a block of the main file that existed before the change shrinks to the runs that differ
// from the file (none when nothing does; runs a few bytes apart are joined), and only their before-images
// are journaled; else the whole block.
struct JournalRange {
    uint32_t pos;
    int len;
    const uint8_t* stored = nullptr;
    std::vector<BlockSpan> spans;
    // Where the caller knows them, the len bytes the block of the main file holds now (its before-image,
    // else read from the file).
    const uint8_t* before = nullptr;
};

// The runs where the len bytes of a and b differ, joined across gaps too short to pay for a journal
// entry of their own; what a change writes of a block that exists, and journals.
std::vector<BlockSpan> DifferingRuns(const uint8_t* a, const uint8_t* b, int len);

class OxJournal {
public:
    OxJournal() = default;
    OxJournal(const OxJournal&) = delete;
    OxJournal& operator=(const OxJournal&) = delete;

    // The journal file of the main file mainPath.
    static AnsiString NameFor(const AnsiString& mainPath);
    // Deletes a journal left beside mainPath (a file created, removed or renamed must not receive or
    // lose one); renames it along with its file.
    static bool Remove(FileSystem& fs, const AnsiString& mainPath);
    static bool Rename(FileSystem& fs, const AnsiString& from, const AnsiString& to);

    // Requires: the file lock was just taken through rq. A journal found now was left by a writer that
    // died holding the lock: its before-images are put back and it is deleted; the owner's path is
    // forgotten. 0 when there was none or the file is restored; -1 (error set) when it could not be
    // applied, so that nothing is written over a half-done change.
    static int RecoverHot(OxIoRequest& rq);

    // Starts a change (the file lock has just been taken).
    void Begin();
    bool InChange() const { return inChange_; }
    // Requires: a change. Before the ranges are written to their files, in their order: the bytes they
    // overwrite are in the journal and the journal is on the disk, and the stored header differs from the
    // image it had at the change's start (a header range may get other stored bytes for that); each
    // range's spans are what the write must carry. -1 (error set) when the journal cannot be written or
    // the header moved; none of the blocks may be written then.
    int Protect(OxIoRequest& rq, std::vector<JournalRange>& ranges);
    // A block of the change reached its file at pos.
    void Written(uint32_t pos);
    // A write of the change failed: its end takes it back.
    void MarkFailed() { failed_ = true; }
    // Ends the change, before the file lock is released: the written files are flushed (SyncMode_OX)
    // and the journal deleted, which completes it. A change that failed, or whose flush fails, is taken
    // back from the journal. 0 when the change stands; -1 (error set) when it was taken back or could
    // not be, the journal then waiting for the next holder of the lock.
    int End(OxIoRequest& rq);

private:
    int Append(OxIoRequest& rq, const std::vector<uint8_t>& entries);
    int Flush(OxIoRequest& rq);
    int SyncWritten(OxIoRequest& rq);
    // Takes the change back: the journal's images go back and the files are flushed; the journal is
    // deleted when that worked.
    int Rollback(OxIoRequest& rq);
    void Reset();

    bool inChange_ = false;
    bool failed_ = false;
    long long mainSize_ = -1;  // the main file's size before the change's first write; -1 not yet known
    uint32_t nonce_ = 0;
    std::unique_ptr<RandomAccessFile> file_;  // the journal, once the change overwrote existing bytes
    long long fileEnd_ = 0;
    bool created_ = false;  // the journal's folder entry is not yet flushed
    bool unflushed_ = false;
    std::map<uint32_t, int> covered_;  // block positions whose bytes are journaled whole, with the length
    std::map<int, long long> sizeAtStart_;  // size of each file (0 the main file) before the change wrote to it
    std::set<int> written_;            // numbers of the files written (0 the main file)
    // The change overwrote existing bytes: the stored header differs from startHeader_, the image it had
    // before, and keeps differing until the change ends (see Protect).
    bool marked_ = false;
    std::vector<uint8_t> startHeader_;
    std::vector<uint8_t> unlikeStart_;  // a header to be written that would have been startHeader_, counter moved
    // The journal entries of one Protect, as written; kept for the next while no larger than kKeptEntryBytes.
    static constexpr size_t kKeptEntryBytes = size_t{16} << 20;
    std::vector<uint8_t, LargeAlloc<uint8_t>> entries_;
};

}  // namespace ox
