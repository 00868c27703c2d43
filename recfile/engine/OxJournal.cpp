// The rollback journal of record-file changes (see OxJournal.h): before-images written and flushed
// before the first overwrite, the journal emptied and deleted when the change is on the disk, and a
// journal left by a dead writer applied by the next holder of the file lock.
#include "recfile/engine/OxJournal.h"

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"

namespace ox {

namespace {

// ---- Journal format.
namespace jr {
constexpr uint8_t kMagic[8] = {'O', 'X', 'J', 'N', 'L', '0', '0', '1'};
constexpr int Magic = 0, Nonce = 8, MainSizeHigh = 12, MainSizeLow = 16, HeadSum = 20, HeadSize = 32;
constexpr int EntPos = 0, EntLen = 4, EntSum = 8, EntHeader = 12;
// No block is longer than a data block of the largest size.
constexpr int kMaxEntryLen = 65536;
}  // namespace jr

int FailFile(OxIoRequest& rq) {
    SetError(rq.owner, OX_FLAG_FILE, errno != 0 ? errno : EIO);
    return -1;
}

uint32_t NewNonce() {
    static std::atomic<uint32_t> counter{0};
    auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint32_t n = static_cast<uint32_t>(now ^ (now >> 32)) ^ (static_cast<uint32_t>(getpid()) << 16) ^
                 (++counter * 0x9E3779B9u);
    return n != 0 ? n : 1;
}

uint32_t EntrySum(uint32_t nonce, const uint8_t* head, const uint8_t* bytes, int len) {
    uint8_t n[4];
    PutU32(n, nonce);
    uLong c = crc32(0L, n, 4);
    c = crc32(c, head, 8);
    return static_cast<uint32_t>(crc32(c, bytes, static_cast<uInt>(len)));
}

// Reads up to len bytes at off (fewer only at the end of the file); the count, or -1.
long long ReadUpTo(RandomAccessFile& f, long long off, uint8_t* buf, int len) {
    int got = 0;
    while (got < len) {
        errno = 0;
        long long r = f.ReadAt(off + got, buf + got, static_cast<size_t>(len - got));
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<int>(r);
    }
    return got;
}

bool WriteAll(RandomAccessFile& f, long long off, const uint8_t* buf, size_t len) {
    errno = 0;
    return f.WriteAt(off, buf, len) == static_cast<long long>(len);
}

// The file of number n of the request: the main file or an extension file.
RandomAccessFile* FileNumber(OxIoRequest& rq, int n) {
    long long off = 0;
    return n == 0 ? rq.main.get() : get_blk_fd(rq, JoinPosition(n, 0), off);
}

struct Image {
    uint32_t pos;
    std::vector<uint8_t> bytes;
};

// Reads the journal in f: its head and every sound entry in order. False when the head is not a
// journal's (torn or foreign): then no block was written after it, and there is nothing to apply.
bool ReadJournal(RandomAccessFile& f, long long& mainSize, std::vector<Image>& images) {
    uint8_t head[jr::HeadSize];
    if (ReadUpTo(f, 0, head, jr::HeadSize) != jr::HeadSize) return false;
    if (std::memcmp(head + jr::Magic, jr::kMagic, sizeof jr::kMagic) != 0) return false;
    if (GetU32(head + jr::HeadSum) != static_cast<uint32_t>(crc32(0L, head, jr::HeadSum))) return false;
    const uint32_t nonce = GetU32(head + jr::Nonce);
    mainSize = static_cast<long long>((static_cast<uint64_t>(GetU32(head + jr::MainSizeHigh)) << 32) |
                                      GetU32(head + jr::MainSizeLow));
    long long off = jr::HeadSize;
    for (;;) {
        uint8_t eh[jr::EntHeader];
        if (ReadUpTo(f, off, eh, jr::EntHeader) != jr::EntHeader) break;
        const int len = static_cast<int>(GetU32(eh + jr::EntLen));
        if (len <= 0 || len > jr::kMaxEntryLen) break;
        Image im{GetU32(eh + jr::EntPos), std::vector<uint8_t>(static_cast<size_t>(len))};
        if (ReadUpTo(f, off + jr::EntHeader, im.bytes.data(), len) != len) break;
        if (EntrySum(nonce, eh, im.bytes.data(), len) != GetU32(eh + jr::EntSum)) break;
        images.push_back(std::move(im));
        off += jr::EntHeader + len;
    }
    return true;
}

// Moves the stored change counter at counter (two bytes) to its next value.
void AdvanceCounter(uint8_t* counter) { PutU16(counter, static_cast<uint32_t>(GetU16(counter) + 1)); }

// Flushes the files of the numbers given (0 the main file); 0, or -1 with the error set.
int SyncFiles(OxIoRequest& rq, const std::set<int>& files) {
    for (int n : files) {
        RandomAccessFile* f = FileNumber(rq, n);
        if (!f) return -1;
        errno = 0;
        if (!f->Sync()) return FailFile(rq);
    }
    return 0;
}

// Puts the journal's images back (last first), cuts the main file to its size before the change and
// flushes. The stored change counter moves past every value written meanwhile (so that no reader keeps
// blocks of the undone change), and it moves first: the counter goes to its new value before any image is
// put back, and images that cover it carry the new value, so that the header never shows the image it had
// before the change while blocks are still being put back (a reader that settled on that image would trust
// them, see ConfirmView). 0, or -1 with the error set; applied tells whether anything was written.
int ApplyJournal(OxIoRequest& rq, RandomAccessFile& journal, bool& applied) {
    applied = false;
    long long mainSize = -1;
    std::vector<Image> images;
    if (!ReadJournal(journal, mainSize, images) || images.empty()) return 0;
    uint8_t count[2];
    const bool haveCount = ReadUpTo(*rq.main, hdr::ModCnt, count, 2) == 2;
    if (haveCount) {
        AdvanceCounter(count);
        if (!WriteAll(*rq.main, hdr::ModCnt, count, 2)) return FailFile(rq);
        applied = true;
    }
    std::set<int> files;
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        long long off = 0;
        RandomAccessFile* f = get_blk_fd(rq, it->pos, off);
        if (!f) return -1;
        const int fileNo = SplitPosition(it->pos).file;
        if (haveCount && fileNo == 0) {
            for (int i = 0; i < 2; ++i) {
                const long long at = hdr::ModCnt + i - off;
                if (at >= 0 && at < static_cast<long long>(it->bytes.size())) it->bytes[static_cast<size_t>(at)] = count[i];
            }
        }
        if (!WriteAll(*f, off, it->bytes.data(), it->bytes.size())) return FailFile(rq);
        files.insert(fileNo);
    }
    applied = true;
    errno = 0;
    const long long size = rq.main->Size();
    if (size < 0) return FailFile(rq);
    if (mainSize >= 0 && size > mainSize && !rq.main->Truncate(mainSize)) return FailFile(rq);
    files.insert(0);
    return SyncFiles(rq, files);
}

// Empties the journal on the disk (from then on it holds nothing to take back, even should its deletion
// be lost), then deletes it.
int DropJournal(OxIoRequest& rq, std::unique_ptr<RandomAccessFile>& journal, bool sync) {
    errno = 0;
    if (!journal->Truncate(0) || (sync && !journal->Sync())) return FailFile(rq);
    journal.reset();
    rq.fs->Remove(OxJournal::NameFor(rq.path));  // an empty journal left behind is harmless
    return 0;
}

}  // namespace

// The runs where the len bytes of a and b differ, joined across gaps shorter than a journal entry's head
// and a little more (a run of its own would cost as much).
std::vector<BlockSpan> DifferingRuns(const uint8_t* a, const uint8_t* b, int len) {
    constexpr int kJoinGap = 64;
    // Eight bytes at a time: a word's differing bytes show in the exclusive or of the two, the first and the
    // last of them found by counting its zero bits (words are read little-endian: byte k is bits 8k..8k+7).
    // A run goes on over equal bytes until kJoinGap of them follow its last differing byte.
    auto word = [](const uint8_t* p) {
        uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) w = __builtin_bswap64(w);
        return w;
    };
    std::vector<BlockSpan> runs;
    int from = -1, last = -1;  // the open run's first and last differing byte
    auto differs = [&](int first, int lastByte) {
        if (from >= 0 && first - (last + 1) < kJoinGap) {
            last = lastByte;
            return;
        }
        if (from >= 0) runs.push_back(BlockSpan{from, last + 1});
        from = first;
        last = lastByte;
    };
    int i = 0;
    while (i + 8 <= len) {
        // Most of a block is as stored: equal stretches are passed 32 bytes at a time.
        if (i + 32 <= len && std::memcmp(a + i, b + i, 32) == 0) {
            i += 32;
            continue;
        }
        const uint64_t x = word(a + i) ^ word(b + i);
        if (x != 0) differs(i + __builtin_ctzll(x) / 8, i + (63 - __builtin_clzll(x)) / 8);
        i += 8;
    }
    for (; i < len; ++i)
        if (a[i] != b[i]) differs(i, i);
    if (from >= 0) runs.push_back(BlockSpan{from, last + 1});
    return runs;
}

AnsiString OxJournal::NameFor(const AnsiString& mainPath) { return mainPath + ".jnl"; }

bool OxJournal::Remove(FileSystem& fs, const AnsiString& mainPath) {
    AnsiString name = NameFor(fs.FullPath(mainPath));
    return !fs.Exists(name) || fs.Remove(name);
}

bool OxJournal::Rename(FileSystem& fs, const AnsiString& from, const AnsiString& to) {
    AnsiString name = NameFor(fs.FullPath(from));
    return !fs.Exists(name) || fs.Rename(name, NameFor(fs.FullPath(to)));
}

int OxJournal::RecoverHot(OxIoRequest& rq) {
    if (rq.readOnly || !rq.main) return 0;
    const AnsiString name = NameFor(rq.path);
    if (!rq.fs->Exists(name)) return 0;
    errno = 0;
    std::unique_ptr<RandomAccessFile> journal = rq.fs->Open(name, FileOpenMode::ReadWrite);
    if (!journal) return rq.fs->Exists(name) ? FailFile(rq) : 0;
    bool applied = false;
    const int r = ApplyJournal(rq, *journal, applied);
    // Even a rollback that stopped half way changed blocks under the handle's path and cache.
    if (rq.owner) InvalidatePath(rq.owner);
    if (r != 0) return -1;
    return DropJournal(rq, journal, true);
}

void OxJournal::Reset() {
    inChange_ = false;
    failed_ = false;
    mainSize_ = -1;
    file_.reset();
    fileEnd_ = 0;
    created_ = false;
    unflushed_ = false;
    covered_.clear();
    sizeAtStart_.clear();
    written_.clear();
    marked_ = false;
    startHeader_.clear();
}

void OxJournal::Begin() {
    Reset();
    inChange_ = true;
}

int OxJournal::Protect(OxIoRequest& rq, std::vector<JournalRange>& ranges) {
    if (mainSize_ < 0) {
        errno = 0;
        mainSize_ = rq.main->Size();
        if (mainSize_ < 0) return FailFile(rq);
    }
    // The entries of the before-images go straight into one buffer, in order, as the journal file takes
    // them, behind room for the change counter's entry (which leads them when the counter must be advanced,
    // see below). Their sums take the journal's nonce: a journal not yet created gets it with its first entry.
    constexpr size_t kCounterEntry = jr::EntHeader + 2;
    auto& out = entries_;
    // Room for every range's whole before-image at once (changed spans alone take less), up to what is
    // kept for the next: a write-back of thousands of blocks then fills one buffer instead of copying it
    // over into ever larger ones, and a buffer that would have been kept is never given up for room that
    // goes unused.
    size_t most = kCounterEntry;
    for (const JournalRange& r : ranges) most += jr::EntHeader + static_cast<size_t>(std::max(r.len, 0));
    out.reserve(std::min(most, kKeptEntryBytes));
    out.assign(kCounterEntry, 0);
    size_t images = 0;
    auto add = [&](uint8_t* at, uint32_t pos, const uint8_t* bytes, int len) {
        if (!file_ && images == 0) nonce_ = NewNonce();
        uint8_t eh[jr::EntHeader];
        PutU32(eh + jr::EntPos, pos);
        PutU32(eh + jr::EntLen, static_cast<uint32_t>(len));
        PutU32(eh + jr::EntSum, EntrySum(nonce_, eh, bytes, len));
        if (at) {
            std::memcpy(at, eh, jr::EntHeader);
            std::memcpy(at + jr::EntHeader, bytes, static_cast<size_t>(len));
            return;
        }
        out.insert(out.end(), eh, eh + jr::EntHeader);
        out.insert(out.end(), bytes, bytes + len);
        ++images;
    };
    std::vector<uint8_t> read;
    for (JournalRange& r : ranges) {
        r.spans.assign(1, BlockSpan{0, r.len});
        // Once the change has made the header differ from its image at the start, no header it writes
        // may bring that image back (readers that settled on it would trust blocks half written): one
        // that would carries the next counter instead.
        if (r.pos == 0 && marked_ && r.stored && r.len == static_cast<int>(startHeader_.size()) &&
            std::memcmp(r.stored, startHeader_.data(), startHeader_.size()) == 0) {
            unlikeStart_ = startHeader_;
            AdvanceCounter(unlikeStart_.data() + hdr::ModCnt);
            r.stored = unlikeStart_.data();
        }
        auto it = covered_.find(r.pos);
        if (it != covered_.end() && it->second >= r.len) continue;
        long long off = 0;
        RandomAccessFile* f = get_blk_fd(rq, r.pos, off);
        if (!f) return -1;
        // Bytes past a file's end before the change are new, also once an earlier write-back of the
        // change (a batch's full cache) has put them there: nothing to take back.
        const int fileNo = SplitPosition(r.pos).file;
        auto size = sizeAtStart_.find(fileNo);
        if (size == sizeAtStart_.end()) {
            errno = 0;
            long long now = fileNo == 0 ? mainSize_ : f->Size();
            if (now < 0) return FailFile(rq);
            size = sizeAtStart_.emplace(fileNo, now).first;
        }
        if (off >= size->second) {
            covered_[r.pos] = r.len;
            continue;
        }
        // The bytes the block holds now: the caller's before-image, else read from the file.
        const uint8_t* before = nullptr;
        long long got = r.len;
        if (r.before && fileNo == 0 && r.pos != 0 && off + r.len <= size->second) {
            before = r.before;
        } else {
            read.resize(static_cast<size_t>(r.len));
            got = ReadUpTo(*f, off, read.data(), r.len);
            before = read.data();
        }
        if (got < 0) return FailFile(rq);
        // Before the change's first overwrite the stored header is the one it found.
        if (r.pos == 0 && !marked_ && got == r.len) startHeader_.assign(before, before + r.len);
        if (r.stored && got == r.len && fileNo == 0) {
            // Only the bytes that change are written and journaled (each run at its own position in the
            // main file). The block is not marked covered: a later write of it in this change journals
            // what it changes then, and the older image, applied last, wins where the two overlap.
            r.spans = DifferingRuns(before, r.stored, r.len);
            if (r.spans.size() != 1 || r.spans[0].from != 0 || r.spans[0].to != r.len) {
                for (const BlockSpan& span : r.spans)
                    add(nullptr, r.pos + static_cast<uint32_t>(span.from), before + span.from, span.to - span.from);
                continue;
            }
        }
        covered_[r.pos] = r.len;
        // Bytes past the end of the file are new: nothing to take back there.
        if (got == 0) continue;
        add(nullptr, r.pos, before, static_cast<int>(got));
    }
    // The first overwrite of existing bytes in this change: the stored header must differ from the image
    // it had before any of them is written (see ConfirmView). Ranges are written in their order; when the
    // first is a header unlike that image it does so by itself, else the change counter is advanced
    // first, its before-image journaled ahead of the rest.
    bool advance = false;
    if (!marked_ && images > 0) {
        const int headerLen = rq.owner ? rq.owner->hd.ImageSize() : hdr::SingleSize;
        if (static_cast<int>(startHeader_.size()) != headerLen) {
            startHeader_.assign(static_cast<size_t>(headerLen), 0);
            if (ReadUpTo(*rq.main, 0, startHeader_.data(), headerLen) != headerLen) {
                if (errno == 0) errno = EIO;
                return FailFile(rq);
            }
        }
        const JournalRange& first = ranges.front();
        const bool headerLeads = first.pos == 0 && first.stored && first.len == headerLen &&
                                 std::memcmp(first.stored, startHeader_.data(), startHeader_.size()) != 0;
        if (!headerLeads) {
            advance = true;
            add(out.data(), hdr::ModCnt, startHeader_.data() + hdr::ModCnt, 2);
        }
    }
    if (images > 0) {
        if (!file_) {
            const AnsiString name = NameFor(rq.path);
            errno = 0;
            file_ = rq.fs->Open(name, FileOpenMode::ReadWriteCreate);
            if (!file_) return FailFile(rq);
            created_ = true;
            uint8_t head[jr::HeadSize] = {};
            std::memcpy(head + jr::Magic, jr::kMagic, sizeof jr::kMagic);
            PutU32(head + jr::Nonce, nonce_);
            PutU32(head + jr::MainSizeHigh, static_cast<uint32_t>(static_cast<uint64_t>(mainSize_) >> 32));
            PutU32(head + jr::MainSizeLow, static_cast<uint32_t>(mainSize_));
            PutU32(head + jr::HeadSum, static_cast<uint32_t>(crc32(0L, head, jr::HeadSum)));
            if (!file_->Truncate(0) || !WriteAll(*file_, 0, head, jr::HeadSize)) return FailFile(rq);
            fileEnd_ = jr::HeadSize;
        }
        const size_t skip = advance ? 0 : kCounterEntry;
        if (!WriteAll(*file_, fileEnd_, out.data() + skip, out.size() - skip)) return FailFile(rq);
        fileEnd_ += static_cast<long long>(out.size() - skip);
        unflushed_ = true;
    }
    // The buffer stays for the next write-back unless it grew large.
    if (out.capacity() > kKeptEntryBytes) decltype(entries_)().swap(out);
    if (unflushed_ && SyncMode_OX != 0) {
        errno = 0;
        if (!file_->Sync()) return FailFile(rq);
        if (created_ && !rq.fs->SyncDirectory(NameFor(rq.path))) return FailFile(rq);
        created_ = false;
    }
    unflushed_ = false;
    if (advance) {
        std::vector<uint8_t> marked = startHeader_;
        AdvanceCounter(marked.data() + hdr::ModCnt);
        if (!WriteAll(*rq.main, hdr::ModCnt, marked.data() + hdr::ModCnt, 2)) return FailFile(rq);
        written_.insert(0);
        // The handle's blocks of the image it found are still the file's: only the counter moved.
        if (rq.blocks.SameView(startHeader_.data(), static_cast<int>(startHeader_.size())))
            rq.blocks.OwnView(marked.data(), static_cast<int>(marked.size()));
    }
    if (images > 0) marked_ = true;
    return 0;
}

void OxJournal::Written(uint32_t pos) { written_.insert(SplitPosition(pos).file); }

int OxJournal::SyncWritten(OxIoRequest& rq) { return SyncMode_OX == 0 ? 0 : SyncFiles(rq, written_); }

int OxJournal::Rollback(OxIoRequest& rq) {
    int r = 0;
    if (file_) {
        bool applied = false;
        r = ApplyJournal(rq, *file_, applied);
        if (r == 0) r = DropJournal(rq, file_, true);
        file_.reset();  // when it could not be applied, it stays for the next holder of the lock
    } else if (mainSize_ >= 0) {
        // Nothing that existed was overwritten: only blocks past the end were written.
        errno = 0;
        const long long size = rq.main->Size();
        if (size < 0 || (size > mainSize_ && !rq.main->Truncate(mainSize_))) r = FailFile(rq);
    }
    if (rq.owner) InvalidatePath(rq.owner);
    return r;
}

int OxJournal::End(OxIoRequest& rq) {
    if (!inChange_) return 0;
    inChange_ = false;
    int r = 0;
    const bool sync = SyncMode_OX != 0;
    bool failed = failed_ || SyncWritten(rq) != 0;
    if (!failed && file_) {
        errno = 0;
        if (!file_->Truncate(0)) failed = FailFile(rq) != 0;
    }
    if (failed) {
        // The change is taken back; the caller learns of the write or flush that failed.
        const int code = rq.owner ? rq.owner->oxerr : OXerr, flag = rq.owner ? rq.owner->erflg : ERflg;
        Rollback(rq);
        if (code != 0) SetError(rq.owner, flag, code);
        r = -1;
    } else if (file_) {
        // Emptied, the journal takes nothing back. A failed flush here leaves the change written but not
        // sure to survive a power loss: reported.
        errno = 0;
        if (sync && !file_->Sync()) r = FailFile(rq);
        file_.reset();
        rq.fs->Remove(NameFor(rq.path));
    }
    Reset();
    return r;
}

}  // namespace ox
