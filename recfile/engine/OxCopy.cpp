// Comp_OX and Rebld_OX: copying the records of a file into a fresh file, through the trees (compaction)
// or by scanning every block (rebuild of a damaged file).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <vector>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxRawBlock.h"
#include "recfile/engine/OxScramble.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"

using namespace ox;

namespace {

// The first failure of a copy: later engine calls reset OXerr, so it is kept here and put back at the end.
struct FirstError {
    int code = 0, flag = 0;
    // After a failed call: its code (a failure that left none still counts).
    void Keep() {
        if (code == 0) {
            code = OXerr != 0 ? OXerr : EIO;
            flag = OXerr != 0 ? ERflg : OX_FLAG_FILE;
        }
    }
    void Keep(int c) {
        if (code == 0) {
            code = c;
            flag = OX_FLAG_ENGINE;
        }
    }
    int Result(int r) const {
        if (r < 0 && code != 0)
            SetError(nullptr, flag, code);
        else if (r < 0)
            SetError(nullptr, OX_FLAG_ENGINE, OXE_CHAIN_BROKEN);
        else
            SetError(nullptr, OX_FLAG_ENGINE, 0);
        return r;
    }
};

// Same file twice would have the copy overwrite its source.
bool SameFile(const char* a, const char* b) {
    FileSystem& fs = FileSystem::Default();
    return fs.FullPath(AnsiString(a ? a : "")) == fs.FullPath(AnsiString(b ? b : ""));
}

// Opens the source of a copy and clears the way for the target; null (with the error kept) when the
// source cannot be opened or read, or the target cannot be made.
OxHandle* OpenSource(const char* name, const char* target, FirstError& err) {
    if (SameFile(name, target)) {
        err.Keep(OXE_EXTEND_OPEN);  // the copy would overwrite its own source
        return nullptr;
    }
    OxHandle* h = Open_OX(name);
    if (!h) {
        err.Keep();
        return nullptr;
    }
    if (h->hd.salt != 0 && !ScrambleTable()) {  // its blocks cannot be read without the table
        Close_OX(h);
        err.Keep(OXE_SCRAMBLED);
        return nullptr;
    }
    // A new file is laid over an old one without truncating it; an old target goes first, with its
    // extension files, so that none of its blocks survive into the copy.
    if (FileSystem::Default().Exists(AnsiString(target ? target : "")) && Unlink_OX(target) != 0) {
        err.Keep();
        Close_OX(h);
        return nullptr;
    }
    return h;
}

// Creates and opens a file with the indexes of src and the given block sizes (0 keeps src's).
OxHandle* CreateLike(OxHandle* src, const char* target, int K, int D, FirstError& err) {
    if (K == 0) K = src->K();
    if (D == 0) D = src->D();
    int r;
    if (src->IsMulti()) {
        std::vector<int16_t> idx{static_cast<int16_t>(src->hd.idxCount)};
        for (int i = 0; i < src->hd.idxCount; ++i) idx.push_back(static_cast<int16_t>(src->hd.idx[i].keyLen));
        r = Create_MI(target, K, D, idx.data());
    } else {
        r = Create_OX(target, src->hd.keyPos, src->hd.keyLen, K, D);
    }
    if (r != 0) {
        err.Keep();
        return nullptr;
    }
    OxHandle* t = Open_OX(target);
    if (!t) err.Keep();
    return t;
}

int IndexCount(const OxHandle* h) { return h->IsMulti() ? h->hd.idxCount : 1; }

// Opens the source and makes the target of a copy; false (both closed, the error kept) on failure.
bool OpenBoth(const char* source, const char* target, int K, int D, FirstError& err, OxHandle*& s, OxHandle*& t) {
    s = OpenSource(source, target, err);
    if (!s) return false;
    t = CreateLike(s, target, K, D, err);
    if (t) return true;
    Close_OX(s);
    return false;
}

}  // namespace

extern "C" int Comp_OX(const char* source, const char* target, int keyBlk, int datBlk) {
    OxCall call(nullptr);
    FirstError err;
    OxHandle *s = nullptr, *t = nullptr;
    if (!OpenBoth(source, target, keyBlk, datBlk, err, s, t)) return err.Result(-1);
    // The source stays locked against writers while it is copied; the new target is nobody else's, so
    // its blocks are written once at the end.
    bool batch = UpdBufMax_OX > 0 && !s->io->batchOn && UpdBgn_OX(s) == 0;
    if (UpdBufMax_OX > 0) UpdBgn_OX(t);
    std::vector<uint8_t> rec(static_cast<size_t>(GetMaxLen_OX(s)) + 1);
    uint8_t key[kMaxKeyLen];
    unsigned number = 0;
    bool stopped = false;
    for (int i = 1; i <= IndexCount(s) && !stopped; ++i) {
        if (s->IsMulti() && (SetIdx_OX(s, i) != 0 || SetIdx_OX(t, i) != 0)) {
            err.Keep(OXE_BAD_BLOCK);
            break;
        }
        std::memset(key, 0, sizeof key);
        for (;;) {
            int len = GetGrtRec_OX(s, key, rec.data());
            if (len < 0) {
                if (OXerr != OXE_NO_GREATER) err.Keep();
                break;
            }
            if (OrvexCallBack && OrvexCallBack(number) < 0) {
                stopped = true;
                break;
            }
            ++number;
            if (AppendRec_OX(t, rec.data(), len) != 0) {
                err.Keep();
                break;
            }
            if (GetCurKey_OX(s, key) < 0) {
                err.Keep(OXE_NO_CURRENT);
                break;
            }
        }
    }
    if (batch && UpdEnd_OX(s) != 0) err.Keep();
    if (UpdBufMax_OX > 0 && UpdEnd_OX(t) != 0) err.Keep();
    s->headerOverwritten = true;
    int32_t sourceCount = ReadHeaderImage(s) == 0 ? s->hd.recCount : -1;
    int32_t targetCount = t->hd.recCount;
    if (Close_OX(t) != 0) err.Keep();
    Close_OX(s);
    // Any failure on the way (a write to the copy above all) makes the copy unfit to replace its source.
    bool same = !stopped && err.code == 0 && sourceCount >= 0 && sourceCount == targetCount;
    return err.Result(same ? sourceCount : -1);
}

namespace {

// Adds the records of the data block b (stored order, len bytes) to t; false when the progress callback
// stops the rebuild or a write to t fails (records t refuses, such as duplicates, are only left out). The
// first record is skipped when skipFirst is set (the reserved record of index 1).
bool AddBlockRecords(OxHandle* t, const std::vector<uint8_t>& b, bool skipFirst, unsigned& number, int& added,
                     FirstError& err) {
    int remaining = GetI16(b.data() + db::Count);
    int off = db::Records;
    const int len = static_cast<int>(b.size());
    for (int i = 0; remaining > 0; ++i, --remaining) {
        if (len - off < 2) break;
        int l = GetI16(b.data() + off);
        if (l <= 0 || off + 2 + l > len) break;
        if (OrvexCallBack && OrvexCallBack(number) < 0) return false;
        ++number;
        if (!(skipFirst && i == 0)) {
            if (AddRec_OX(t, b.data() + off + 2, l) == 0) {
                ++added;
            } else if (ERflg == OX_FLAG_FILE) {
                err.Keep();
                return false;
            }
        }
        off += 2 + l;
    }
    return true;
}

// A block that starts like a data block with at least one readable record.
bool LooksLikeDataBlock(const std::vector<uint8_t>& b) {
    if (b.size() < static_cast<size_t>(db::Records) + 2 || GetU16(b.data()) != 0) return false;
    int count = GetI16(b.data() + db::Count);
    int l = GetI16(b.data() + db::Records);
    return count > 0 && l > 0 && db::Records + 2 + l <= static_cast<int>(b.size());
}

}  // namespace

extern "C" int Rebld_OX(const char* damaged, const char* target, int keyBlk, int datBlk) {
    OxCall call(nullptr);
    FirstError err;
    OxHandle *s = nullptr, *t = nullptr;
    if (!OpenBoth(damaged, target, keyBlk, datBlk, err, s, t)) return err.Result(-1);
    if (UpdBufMax_OX > 0) UpdBgn_OX(t);
    const int K = s->K(), D = s->D(), H = s->hd.ImageSize();
    const uint32_t end = s->hd.endPos;
    const uint32_t firstData = static_cast<uint32_t>(H + 3 * K);
    // Blocks of either size start at multiples of this step after the free-list heads, so a scan that
    // meets an unreadable or zeroed block steps on by it and cannot miss the next block.
    const uint32_t step = static_cast<uint32_t>(std::gcd(K, D));
    const int probe = std::min(K, D);
    unsigned number = 0;
    int added = 0;
    bool stopped = false;
    std::vector<uint8_t> b;
    for (uint32_t pos = static_cast<uint32_t>(H + 2 * K); pos < end && !stopped;) {
        if (!BlockInFile(pos, probe, H, end) || ReadRawBlock(s, pos, probe, b) != 0) break;
        uint16_t type = GetU16(b.data());
        if (type == kTypeFreedData) {
            pos = AdvanceEndPosition(pos, D);
        } else if ((type >= 1 && type <= kMaxLevels) || type == kTypeKeyFree || type == kTypeDatFree ||
                   type == kTypeReserved) {
            pos = AdvanceEndPosition(pos, K);
        } else if (type == 0 && BlockInFile(pos, D, H, end) && ReadRawBlock(s, pos, D, b) == 0 &&
                   LooksLikeDataBlock(b)) {
            int index = GetI16(b.data() + db::Index);
            // A block whose index word names no index of the file is left out rather than guessed.
            bool known = !s->IsMulti() || (index >= 1 && index <= s->hd.idxCount && SetIdx_OX(t, index) == 0);
            if (known && !AddBlockRecords(t, b, pos == firstData, number, added, err)) stopped = true;
            pos = AdvanceEndPosition(pos, D);
        } else {
            pos = AdvanceEndPosition(pos, step);
        }
    }
    if (UpdBufMax_OX > 0 && UpdEnd_OX(t) != 0) err.Keep();
    bool closed = Close_OX(t) == 0;
    if (!closed) err.Keep();
    Close_OX(s);
    return err.Result(stopped || err.code != 0 ? -1 : added);
}
