// Check_OX: a structural check of a record file. It reads every block of every index tree and both free
// lists as stored and stops at the first damage it meets.
#include <cstdarg>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxRawBlock.h"
#include "recfile/engine/OxScramble.h"
#include "recfile/engine/OxTree.h"
#include "rtl/CFormat.h"

namespace ox {

namespace {

// A key of an index, or none (no upper bound).
struct Bound {
    // Points into the block buffer of a CheckKeyBlock still on the call stack, so a Bound must not
    // outlive that call.
    const uint8_t* key = nullptr;
};

// One object checks one file, once. CheckIndex resets the members that belong to an index, while
// used_ keeps growing through the trees and both free lists, so a block shared between any two of
// them is found.
class FileChecker {
public:
    FileChecker(OxHandle* h, AnsiString& problem) : h_(h), problem_(problem) {}

    // The trees go first, then the free lists; a block that is listed as free but still hangs in a
    // tree is therefore reported from the free list as used twice.
    bool Run() {
        const OxHeader& hd = h_->hd;
        K_ = hd.keyBlk;
        D_ = hd.datBlk;
        hsize_ = h_->hd.ImageSize();
        end_ = hd.endPos;
        // The header image and two blocks of key-block size come before any end position: with an
        // image of 512 bytes and K_ = 1024, end_ must be at least 2560.
        uint32_t minEnd = static_cast<uint32_t>(hsize_ + 2 * K_);
        if (end_ < minEnd || end_ >= kEndLimit) return Damage("header: end position %u out of range", end_);
        int32_t total = 0;
        if (h_->IsMulti()) {
            for (int i = 1; i <= hd.idxCount; ++i) {
                // The index table counts from 0, index numbers from 1. Keys of a multi-index file
                // start at byte 0 of the record, hence the key position 0 below.
                const OxIndexEntry& e = hd.idx[i - 1];
                int32_t count = 0;
                if (!CheckIndex(i, e.keyLen, 0, e.height, e.root, count)) return false;
                if (count != e.count)
                    return Damage("index %d: %d records, the index table says %d", i, count, e.count);
                total += count;
            }
        } else {
            int32_t count = 0;
            // A single-index file has no index table: its root is the path entry at the level of
            // the tree's height.
            if (!CheckIndex(1, hd.keyLen, hd.keyPos, hd.height, hd.path[hd.height], count)) return false;
            total = count;
        }
        if (total != hd.recCount) return Damage("header: %d records counted, the header says %d", total, hd.recCount);
        return CheckFreeList(hd.keyFreePos, kTypeKeyFree, 'k') && CheckFreeList(hd.datFreePos, kTypeDatFree, 'd');
    }

private:
    // Returns false whatever the message, so a caller can report and leave in one statement. The
    // attribute counts the hidden this as argument 1, which makes the format number 2.
    bool Damage(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, format);
        problem_ = CVFormat(format, ap);
        va_end(ap);
        return false;
    }

    // Marks a block position as used once; a second use, or a block outside the file, is damage.
    bool Claim(uint32_t pos, int len, const char* what) {
        // The range is tested before the position is recorded. Recording it also ends the walk on
        // a damaged file: a tree or free list that loops comes back to a claimed block and stops
        // there.
        if (!BlockInFile(pos, len, hsize_, end_)) return Damage("%s at %#x lies outside the file", what, pos);
        if (!used_.insert(pos).second) return Damage("%s at %#x is used twice", what, pos);
        return true;
    }

    // Notes a failed read apart from damage, so that CheckFile reports the read's own error code
    // and not OXE_CHAIN_BROKEN.
    bool Read(uint32_t pos, int len, std::vector<uint8_t>& buf, const char* what) {
        if (ReadRawBlock(h_, pos, len, buf) != 0) {
            readFailed_ = true;
            return Damage("%s at %#x cannot be read", what, pos);
        }
        return true;
    }

    // Keys compare as unsigned bytes, so 0x7F sorts before 0x80. Both pointers must have kl_ bytes
    // behind them.
    int Compare(const uint8_t* a, const uint8_t* b) const { return std::memcmp(a, b, static_cast<size_t>(kl_)); }

    bool CheckIndex(int n, int keyLen, int keyPos, int height, uint32_t root, int32_t& count) {
        n_ = n;
        kl_ = keyLen;
        kp_ = keyPos;
        leaves_.clear();
        zero_.assign(static_cast<size_t>(kl_), 0);
        // The limit also bounds the recursion of Walk, and a height of at least 1 means that the
        // root is a key block.
        if (height < 1 || height > kMaxLevels) return Damage("index %d: tree height %d", n, height);
        count = 0;
        // The lowest key of a tree is the all-zero key of its reserved record, so the walk starts
        // with zeros as the low bound and no high bound.
        if (!Walk(root, height, zero_.data(), Bound{}, count)) return false;
        // The data blocks reached through the tree, in key order, must form the chain in both directions.
        for (size_t i = 0; i < leaves_.size(); ++i) {
            // With data blocks at 5000 and 7000, the first must name 0 and 7000, the second 5000
            // and kNoNext.
            uint32_t prev = i == 0 ? 0 : leaves_[i - 1].pos;
            uint32_t next = i + 1 == leaves_.size() ? kNoNext : leaves_[i + 1].pos;
            if (leaves_[i].prev != prev || leaves_[i].next != next)
                return Damage("index %d: data-block chain broken at %#x (previous %#x, next %#x)", n,
                              leaves_[i].pos, leaves_[i].prev, leaves_[i].next);
        }
        return true;
    }

    // Checks the block at pos of the given level: every key in [low, high), the first one equal to low.
    bool Walk(uint32_t pos, int level, const uint8_t* low, Bound high, int32_t& count) {
        return level == 0 ? CheckDataBlock(pos, low, high, count) : CheckKeyBlock(pos, level, low, high, count);
    }

    // An entry is a key of kl_ bytes followed by the 4-byte position of its child. The walk goes
    // depth first from left to right, which brings the data blocks into leaves_ in key order.
    bool CheckKeyBlock(uint32_t pos, int level, const uint8_t* low, Bound high, int32_t& count) {
        if (!Claim(pos, K_, "key block")) return false;
        // Local to this call on purpose: the bounds handed to the children point into it, so it
        // must stay unchanged until they return.
        std::vector<uint8_t> b;
        if (!Read(pos, K_, b, "key block")) return false;
        const int entry = kl_ + 4;
        int lv = GetI16(b.data() + kb::Level), n = GetI16(b.data() + kb::Count), free = GetI16(b.data() + kb::Free);
        if (lv != level) return Damage("index %d: key block at %#x has level %d, expected %d", n_, pos, lv, level);
        // The counts are signed, so a negative one fails here before it is used as an offset. With
        // kl_ = 10 an entry takes 14 bytes, and three entries must leave exactly 42 bytes less
        // than an empty block has.
        if (n < 1 || kb::Entries + n * entry > K_ || free != K_ - kb::Entries - n * entry)
            return Damage("index %d: key block at %#x has %d entries and %d free bytes", n_, pos, n, free);
        const uint8_t* first = b.data() + kb::Entries;
        if (Compare(first, low) != 0) return Damage("index %d: key block at %#x does not begin with its key", n_, pos);
        for (int i = 0; i < n; ++i) {
            const uint8_t* key = first + i * entry;
            // The last entry takes over the parent's upper bound. Keys 10, 20, 30 under a bound of
            // 40 give the children [10, 20), [20, 30) and [30, 40).
            const uint8_t* next = i + 1 < n ? key + entry : high.key;
            if (next && Compare(key, next) >= 0)
                return Damage("index %d: keys out of order in key block at %#x", n_, pos);
            if (!Walk(GetU32(key + kl_), level - 1, key, Bound{next}, count)) return false;
        }
        return true;
    }

    bool CheckDataBlock(uint32_t pos, const uint8_t* low, Bound high, int32_t& count) {
        if (!Claim(pos, D_, "data block")) return false;
        std::vector<uint8_t> b;
        if (!Read(pos, D_, b, "data block")) return false;
        if (GetU16(b.data()) != 0) return Damage("index %d: block at %#x is no data block", n_, pos);
        if (h_->IsMulti() && GetI16(b.data() + db::Index) != n_)
            return Damage("index %d: data block at %#x belongs to index %d", n_, pos, GetI16(b.data() + db::Index));
        int n = GetI16(b.data() + db::Count), free = GetI16(b.data() + db::Free);
        // leaves_ gains a block only at the end of this method, so it is empty just for the
        // leftmost data block of the index, the one that opens with the reserved record.
        const bool firstBlock = leaves_.empty();
        if (n < 1) return Damage("index %d: data block at %#x holds %d records", n_, pos, n);
        int off = db::Records;
        const uint8_t* prevKey = nullptr;
        for (int i = 0; i < n; ++i) {
            if (D_ - off < 2) return Damage("index %d: data block at %#x ends inside record %d", n_, pos, i);
            int len = GetI16(b.data() + off);
            bool reserved = firstBlock && i == 0;
            // The reserved record has its key at byte 0, other records at kp_. With kp_ = 4 and
            // kl_ = 10 the least lengths are 10 and 14.
            int minLen = reserved ? kl_ : kp_ + kl_;
            // Must pass before the key is touched: it proves that the whole key lies inside the
            // buffer. A negative length fails the first test.
            if (len < minLen || len >= RecordLimit(D_) || off + 2 + len > D_)
                return Damage("index %d: record %d of data block at %#x has length %d", n_, i, pos, len);
            const uint8_t* key = b.data() + off + 2 + (reserved ? 0 : kp_);
            if (i == 0 && Compare(key, low) != 0)
                return Damage("index %d: data block at %#x does not begin with its key", n_, pos);
            if (reserved && !IsZeroKey(key, kl_))
                return Damage("index %d: the first data block at %#x lacks the reserved record", n_, pos);
            if (!reserved && IsZeroKey(key, kl_)) return Damage("index %d: all-zero key at %#x", n_, pos);
            if (prevKey && Compare(prevKey, key) >= 0)
                return Damage("index %d: keys out of order in data block at %#x", n_, pos);
            if (high.key && Compare(key, high.key) >= 0)
                return Damage("index %d: key of data block at %#x beyond its place in the tree", n_, pos);
            prevKey = key;
            off += 2 + len;
            // The reserved record is left out, since the counts in the header and index table do
            // not include it.
            if (!reserved) ++count;
        }
        // off now stands behind the last record; with D_ = 4096 and off = 3000 the block must say
        // 1096.
        if (free != D_ - off) return Damage("index %d: data block at %#x says %d free bytes", n_, pos, free);
        leaves_.push_back({pos, GetU32(b.data() + db::Prev), GetU32(b.data() + db::Next)});
        return true;
    }

    // Walks one free list from its head block through the older blocks behind it.
    bool CheckFreeList(uint32_t head, uint16_t type, char kind) {
        const int cap = FreeListCapacity(K_);
        const char* what = kind == 'k' ? "key free list" : "data free list";
        // Position 0 ends the list, so a head of 0 is an empty list and passes.
        for (uint32_t pos = head; pos != 0;) {
            if (!Claim(pos, K_, what)) return false;
            std::vector<uint8_t> b;
            if (!Read(pos, K_, b, what)) return false;
            int n = GetI16(b.data() + fl::Count);
            if (GetU16(b.data()) != type) return Damage("%s: block at %#x has the wrong type", what, pos);
            if (n < 0 || n > cap || fl::Entries + 4 * n > K_)
                return Damage("%s: block at %#x holds %d entries", what, pos, n);
            for (int i = 0; i < n; ++i) {
                uint32_t freePos = GetU32(b.data() + fl::Entries + 4 * i);
                // The blocks of both lists are of key-block size themselves, but the free blocks
                // they name have the size of their kind.
                if (!Claim(freePos, kind == 'k' ? K_ : D_, "free block")) return false;
                if (kind == 'd') {
                    // Two bytes are enough, as the mark is the type word at the start of the
                    // block. Free key blocks are claimed without being read.
                    std::vector<uint8_t> mark;
                    if (!Read(freePos, 2, mark, "free data block")) return false;
                    if (GetU16(mark.data()) != kTypeFreedData)
                        return Damage("data free list: block at %#x is not marked free", freePos);
                }
            }
            pos = GetU32(b.data() + fl::Next);
        }
        return true;
    }

    struct Leaf {
        uint32_t pos, prev, next;
    };

    // Not owned: CheckFile opens, locks and closes the handle around the check.
    OxHandle* h_;
    AnsiString& problem_;
    int K_ = 0, D_ = 0, hsize_ = 0;
    uint32_t end_ = 0;
    int n_ = 0, kl_ = 0, kp_ = 0;
    std::vector<uint8_t> zero_;
    std::vector<Leaf> leaves_;
    // Start positions of the blocks met so far, over all indexes and both free lists; never
    // cleared.
    std::unordered_set<uint32_t> used_;

public:
    bool readFailed_ = false;
};

}  // namespace

// Returns 0 for a sound file, OX_CHECK_BUSY when a lock could not be had, otherwise -1 with the
// reason in problem. OXerr and ERflg are set last on each way out, because the engine calls before
// that reset them.
int CheckFile(const char* name, AnsiString& problem) {
    problem = AnsiString();
    OxHandle* h = Open_OX(name);
    if (!h) {
        int code = OXerr, flag = ERflg;
        problem = CFormat("the file cannot be opened (error %d)", code);
        SetError(nullptr, flag, code);
        return -1;
    }
    if (h->hd.salt != 0 && !ScrambleTable()) {
        Close_OX(h);
        problem = "the file is scrambled and this process has no scramble table";
        return Fail(nullptr, OXE_SCRAMBLED);
    }
    // A writer in another process must not change the file while it is read.
    if (TryLock_OX(h, kCheckLockWaitMs) != 0) {
        int code = OXerr, flag = ERflg;
        Close_OX(h);
        problem = "the file lock cannot be had";
        SetError(nullptr, flag, code);
        return OX_CHECK_BUSY;
    }
    FileChecker checker(h, problem);
    bool sound = false;
    // Open_OX took the header before the lock was held, and a writer may have changed it since.
    // Run compares the blocks with the end position, roots and counts in h->hd, so old values
    // would pass for damage.
    h->headerOverwritten = true;
    if (ReadHeaderImage(h) != 0) {  // the header as it stands under the lock
        // Run is skipped here, so the mark is set by hand to have the failed read's code reported.
        checker.readFailed_ = true;
        problem = "the header cannot be read";
    } else {
        sound = checker.Run();
    }
    // Taken before unlocking and closing, which reset them; used only after a failed read.
    int code = OXerr, flag = ERflg;
    Ulock_OX(h);
    Close_OX(h);
    // Runs only on a file whose structure is sound, after the lock is released and the handle
    // closed, as it is given the name alone. It returns 0 for sound and -2 for a lock not had;
    // other values count as damage.
    if (sound && OxContentCheck) {
        int content = OxContentCheck(name, problem);
        if (content == -2) {
            SetError(nullptr, OX_FLAG_ENGINE, OXE_LOCK_TIMEOUT);
            return OX_CHECK_BUSY;
        }
        sound = content == 0;
    }
    if (sound) {
        SetError(nullptr, OX_FLAG_ENGINE, 0);
        return 0;
    }
    if (checker.readFailed_)
        SetError(nullptr, flag, code);
    else
        SetError(nullptr, OX_FLAG_ENGINE, OXE_CHAIN_BROKEN);
    return -1;
}

}  // namespace ox

// While this is null, Check_OX ends with the structural check.
int (*OxContentCheck)(const char* name, AnsiString& problem) = nullptr;

// Drops the text of the problem; callers that want to show it use ox::CheckFile.
extern "C" int Check_OX(const char* name) {
    AnsiString problem;
    return ox::CheckFile(name, problem);
}
