// COrvex: the engine's flat functions as methods of one open file.
#include "recfile/engine/Orvex.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>

#include "recfile/engine/OxCall.h"
#include "recfile/engine/OxEngine.h"
#include "recfile/engine/OxMaint.h"
#include "recfile/engine/OxTree.h"
#include "recfile/engine/Tunables.h"
#include "recfile/values/OxrBigEndian.h"

namespace {

// Runs one engine call, turning an exception that escapes it (memory exhausted) into a failure.
template <class F>
int Guarded(F call) {
    try {
        return call();
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

COrvex::~COrvex() {
    if (!handle_) return;
    if (locked_) Ulock_OX(handle_);
    Close_OX(handle_);
}

bool COrvex::Open(const char* name) {
    if (handle_) return false;
    ++changes_;
    OxHandle* h = nullptr;
    Guarded([&] {
        h = Open_OX(name);
        return 0;
    });
    handle_ = h;
    return handle_ != nullptr;
}

bool COrvex::Close() {
    if (!handle_) return false;
    if (locked_) {
        Guarded([&] { return Ulock_OX(handle_); });
        locked_ = false;
    }
    result_ = Guarded([&] { return Close_OX(handle_); });
    handle_ = nullptr;
    batchDepth_ = 0;  // closing ends (writes) an open batch
    batchOpen_ = false;
    ++changes_;
    index_ = -1;  // a reopened file starts without a current index
    return result_ >= 0;
}

bool COrvex::Lock() { return TryLock(-1); }

bool COrvex::TryLock(int waitMs) {
    if (!handle_) return false;
    if (locked_) return true;
    result_ = Guarded([&] { return waitMs < 0 ? Lock_OX(handle_) : TryLock_OX(handle_, waitMs); });
    locked_ = result_ >= 0;
    // The runs were read without the lock and answer without an engine call, so they may predate another
    // handle's change: a lock span reads the file as it now stands (a read retried under the lock, the
    // records a change replaces). Inside an open batch, which holds the lock from its start, the runs
    // were read under it already.
    if (locked_ && !batchOpen_) ++changes_;
    return locked_;
}

bool COrvex::Ulock() {
    if (!handle_) return false;
    if (!locked_) return true;
    result_ = Guarded([&] { return Ulock_OX(handle_); });
    locked_ = false;
    return result_ >= 0;
}

bool COrvex::SetIdx(int n) {
    if (!handle_) return false;
    if (n == index_) return true;
    result_ = Guarded([&] { return SetIdx_OX(handle_, n); });
    index_ = result_ >= 0 ? n : -1;
    return result_ >= 0;
}

int COrvex::GetKeyLen(int n) {
    if (!handle_) return 0;
    int len = GetKeyLen_OX(handle_, n);
    return len <= 0 ? -1 : static_cast<unsigned short>(len);
}


uint64_t COrvex::KeepableStamp() { return handle_ && batchOpen_ && index_ >= 1 ? RunStamp() : kNoStamp; }

template <class Patch>
void COrvex::FollowChange(uint64_t before, bool done, Patch patch) {
    if (before == kNoStamp || !done) return;
    // Inside the batch nobody else changes the file: the runs of other indexes still hold what they held,
    // and those of the changed index hold it once the change is made in them too.
    const uint64_t now = RunStamp();
    for (auto& r : runs_) {
        if (!r->Holds(r->Index(), before)) continue;
        if (r->Index() == index_ && !patch(*r)) {
            r->Clear();
            continue;
        }
        r->Restamp(now);
    }
}

bool COrvex::AddRec(const void* rec, int len) {
    const uint64_t before = KeepableStamp();
    ++changes_;
    const bool done = Run([&] { return AddRec_OX(handle_, rec, len); });
    FollowChange(before, done, [&](COrvexRun& r) { return r.Added(static_cast<const unsigned char*>(rec), len, false); });
    return done;
}
bool COrvex::AppendRec(const void* rec, int len) {
    const uint64_t before = KeepableStamp();
    ++changes_;
    const bool done = Run([&] { return AppendRec_OX(handle_, rec, len); });
    FollowChange(before, done, [&](COrvexRun& r) { return r.Added(static_cast<const unsigned char*>(rec), len, false); });
    return done;
}
bool COrvex::UpdRec(const void* rec, int len) {
    const uint64_t before = KeepableStamp();
    ++changes_;
    const bool done = Run([&] { return UpdRec_OX(handle_, rec, len); });
    FollowChange(before, done, [&](COrvexRun& r) { return r.Added(static_cast<const unsigned char*>(rec), len, true); });
    return done;
}
bool COrvex::DelRec(const void* key) {
    const uint64_t before = KeepableStamp();
    ++changes_;
    const bool done = Run([&] { return DelRec_OX(handle_, key); });
    FollowChange(before, done, [&](COrvexRun& r) { return r.Removed(static_cast<const unsigned char*>(key)); });
    return done;
}
int COrvex::DelRecs(const void* keys, int n, unsigned char* gone) {
    if (!handle_) return 0;
    const uint64_t before = KeepableStamp();
    ++changes_;
    const bool done = Run([&] { return DelRecs_OX(handle_, keys, n, gone); });
    FollowChange(before, done, [&](COrvexRun& r) {
        const auto* k = static_cast<const unsigned char*>(keys);
        if (!gone) return false;
        for (int i = 0; i < n; ++i)
            if (gone[i] && !r.Removed(k + static_cast<size_t>(i) * static_cast<size_t>(r.KeyLen()))) return false;
        return true;
    });
    return done ? result_ : -1;
}
bool COrvex::DelCurRec() {
    ++changes_;
    return Run([&] { return DelCurRec_OX(handle_); });
}

bool COrvex::GetEqlRec(const void* key, void* out) { return Run([&] { return GetEqlRec_OX(handle_, key, out); }); }
bool COrvex::GetGrtRec(const void* key, void* out) { return Run([&] { return GetGrtRec_OX(handle_, key, out); }); }
bool COrvex::GetGteRec(const void* key, void* out) { return Run([&] { return GetGteRec_OX(handle_, key, out); }); }
bool COrvex::GetLssRec(const void* key, void* out) { return Run([&] { return GetLssRec_OX(handle_, key, out); }); }
bool COrvex::GetLteRec(const void* key, void* out) { return Run([&] { return GetLteRec_OX(handle_, key, out); }); }
bool COrvex::GetLstRec(void* out) { return Run([&] { return GetLstRec_OX(handle_, out); }); }
bool COrvex::GetHstRec(void* out) { return Run([&] { return GetHstRec_OX(handle_, out); }); }
bool COrvex::GetNxtRec(void* out) { return Run([&] { return GetNxtRec_OX(handle_, out); }); }
bool COrvex::GetPreRec(void* out) { return Run([&] { return GetPreRec_OX(handle_, out); }); }

bool COrvex::GetCurKey(void* out) { return Run([&] { return GetCurKey_OX(handle_, out); }); }
bool COrvex::GetLstKey(void* out) { return Run([&] { return GetLstKey_OX(handle_, out); }); }
bool COrvex::GetHstKey(void* out) { return Run([&] { return GetHstKey_OX(handle_, out); }); }
bool COrvex::GetNxtKey(void* out) { return Run([&] { return GetNxtKey_OX(handle_, out); }); }
bool COrvex::GetPreKey(void* out) { return Run([&] { return GetPreKey_OX(handle_, out); }); }
bool COrvex::GetGrtKey(const void* key, void* out) { return Run([&] { return GetGrtKey_OX(handle_, key, out); }); }
bool COrvex::GetGteKey(const void* key, void* out) { return Run([&] { return GetGteKey_OX(handle_, key, out); }); }
bool COrvex::GetLssKey(const void* key, void* out) { return Run([&] { return GetLssKey_OX(handle_, key, out); }); }
bool COrvex::GetLteKey(const void* key, void* out) { return Run([&] { return GetLteKey_OX(handle_, key, out); }); }

// The Gain family: as Get, with the length handed back.
bool COrvex::GainEqlRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetEqlRec_OX(handle_, key, out); }); }
bool COrvex::GainGrtRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetGrtRec_OX(handle_, key, out); }); }
bool COrvex::GainGteRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetGteRec_OX(handle_, key, out); }); }
bool COrvex::GainLssRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetLssRec_OX(handle_, key, out); }); }
bool COrvex::GainLteRec(int& len, const void* key, void* out) { return Gain(len, [&] { return GetLteRec_OX(handle_, key, out); }); }
bool COrvex::GainLstRec(int& len, void* out) { return Gain(len, [&] { return GetLstRec_OX(handle_, out); }); }
bool COrvex::GainHstRec(int& len, void* out) { return Gain(len, [&] { return GetHstRec_OX(handle_, out); }); }
bool COrvex::GainNxtRec(int& len, void* out) { return Gain(len, [&] { return GetNxtRec_OX(handle_, out); }); }
bool COrvex::GainPreRec(int& len, void* out) { return Gain(len, [&] { return GetPreRec_OX(handle_, out); }); }


uint64_t COrvex::RunStamp() {
    // An open batch holds the file lock from its start: only this object's own changes move the stored
    // counter then, and each of them moves changes_ as well (as do the batch's start and end), so the
    // counter need not be read.
    if (handle_ && batchOpen_) return changes_ << 16;
    // The stored change counter, read afresh: the handle's own copy moves only when an engine call reads
    // the header, and runs answer without one, so a change of another process would go unnoticed. The
    // error codes of the last call stay as they were (the short read touches none).
    if (held_ == Held::Read) return (changes_ << 16) | heldStored_;
    uint16_t stored = 0;
    if (!handle_ || !ox::PeekStoredModCount(handle_, stored)) return kNoStamp;
    if (held_ == Held::Unread) {
        held_ = Held::Read;
        heldStored_ = stored;
    }
    return (changes_ << 16) | stored;
}

int COrvex::RunFind(int idx, const void* key, bool orEqual, COrvexRun*& run) {
    if (!handle_ || idx < 1) return -1;
    // Runs kept per file, the most recently used first: enough for the cursors of a condition on a few
    // columns, each walking its own part of an index. Look-ups that jump about an index (bodies by
    // scattered ids) would fill every place: an index keeps at most a few runs, and only those are asked.
    constexpr size_t kRuns = 8;
    constexpr int kRunsPerIndex = 3;
    // A whole run whose reader went on past all the rest of its data block right after its first record
    // (an enumeration passing over the rest of a value, look-ups of scattered keys) is followed by a short
    // one: copying the rest of the next block would likely serve nobody either. A short run is followed
    // by a whole one again, which may hold what comes next.
    constexpr int kShortRun = 4;
    const uint64_t stamp = RunStamp();
    int ofIndex = 0;
    int most = 0;
    size_t oldestOfIndex = runs_.size();
    for (size_t i = 0; i < runs_.size() && ofIndex < kRunsPerIndex; ++i) {
        COrvexRun* r = runs_[i].get();
        if (stamp == kNoStamp || !r->Holds(idx, stamp)) continue;
        if (ofIndex == 0 && r->LastAnswer() == 0 && !r->IsShort()) most = kShortRun;
        ++ofIndex;
        oldestOfIndex = i;
        const int at = r->Find(key, orEqual);
        if (at < 0) continue;
        // Two runs used by turns (an index walk and the bodies it names) just change places.
        if (i == 1)
            std::swap(runs_[0], runs_[1]);
        else if (i > 1)
            std::rotate(runs_.begin(), runs_.begin() + static_cast<long>(i), runs_.begin() + static_cast<long>(i) + 1);
        run = r;
        return at;
    }
    // A new run takes the place of the index's oldest when it has its share, else of the least recently
    // used one, and goes first.
    size_t place = runs_.size() - 1;
    if (ofIndex >= kRunsPerIndex) {
        place = oldestOfIndex;
    } else if (runs_.size() < kRuns) {
        runs_.push_back(std::make_unique<COrvexRun>());
        place = runs_.size() - 1;
    }
    std::rotate(runs_.begin(), runs_.begin() + static_cast<long>(place), runs_.begin() + static_cast<long>(place) + 1);
    run = runs_.front().get();
    run->Clear();
    if (!SetIdx(idx)) return -1;
    const int keyLen = GetKeyLen(idx);
    const int blockSize = std::max(GetBlkSize_OX(handle_), 0);
    runBuf_.resize(static_cast<size_t>(blockSize));
    runOffs_.resize(static_cast<size_t>(blockSize / 2 + 1));
    int first = 0;
    result_ = Guarded(
        [&] { return GetRun_OX(handle_, key, orEqual ? 1 : 0, runBuf_.data(), &first, most, runOffs_.data()); });
    if (result_ < 0) return GetOXerr_OX(handle_) == OXE_NO_GREATER ? -2 : -1;
    // The run carries the stamp taken before the call: a change made since, even while the call read, is
    // newer than the stamp, so the run is read again rather than trusted.
    run->SetIndex(idx);
    run->SetShort(most > 0);
    if (!run->Take(runBuf_, runOffs_, result_, first, key, orEqual, keyLen, stamp)) return -1;
    return first;
}

int COrvex::RunGrt(int idx, const void* key, bool orEqual, const unsigned char*& rec, int& len) {
    COrvexRun* run = nullptr;
    const int at = RunFind(idx, key, orEqual, run);
    if (at < 0) return at == -2 ? 0 : -1;
    rec = run->Record(at);
    len = run->Length(at);
    return 1;
}

int COrvex::SeekKeys(int idx, const void* keys, int n, void* out) {
    if (!handle_ || !SetIdx(idx)) return -1;
    result_ = Guarded([&] { return GetGteKeys_OX(handle_, keys, n, out); });
    return result_;
}

int COrvex::RunEql(int idx, const void* key, const unsigned char*& rec, int& len) {
    // A walk over an index reads a record's key and then the record itself: the run that answered last
    // is asked first.
    if (!runs_.empty()) {
        COrvexRun* last = runs_.front().get();
        const int at = last->LastAnswer();
        if (at >= 0 && last->Index() == idx &&
            oxrbe::KeyCmp(last->Record(at), static_cast<const unsigned char*>(key), last->KeyLen()) == 0) {
            const uint64_t stamp = RunStamp();
            if (stamp != kNoStamp && last->Holds(idx, stamp)) {
                rec = last->Record(at);
                len = last->Length(at);
                return 1;
            }
        }
    }
    COrvexRun* run = nullptr;
    const int at = RunFind(idx, key, true, run);
    if (at < 0) return at == -2 ? 0 : -1;
    if (oxrbe::KeyCmp(run->Record(at), static_cast<const unsigned char*>(key), run->KeyLen()) != 0) return 0;
    rec = run->Record(at);
    len = run->Length(at);
    return 1;
}

int COrvex::GetRecSize(const void* key) {
    if (!handle_) return 0;
    result_ = Guarded([&] { return GetRecSize_OX(handle_, key); });
    return result_;
}

int COrvex::GetRecPos(const void* key) { return handle_ ? static_cast<int>(GetRecPos_OX(handle_, key)) : 0; }
int COrvex::GetFileHandle() { return handle_ ? GetFileHandle_OX(handle_) : 0; }
int COrvex::GetMaxLen() { return handle_ ? GetMaxLen_OX(handle_) : 0; }
int COrvex::GetModCount(int stored) { return handle_ ? GetModCnt_OX(handle_, stored) : 0; }
int COrvex::GetOXerr() { return handle_ ? GetOXerr_OX(handle_) : 0; }
int COrvex::GetERflg() { return handle_ ? GetERflg_OX(handle_) : 0; }

void COrvex::UpdBgn() {
    if (!handle_) return;
    // A batch begun inside the open one neither locks nor writes: the runs read before it still hold.
    if (batchDepth_++ > 0) return;
    ++changes_;
    // Without a write-back cache the engine opens no batch: each change is then written as it ends.
    batchOpen_ = Guarded([&] { return UpdBgn_OX(handle_); }) == 0 && UpdBufMax_OX > 0;
}

bool COrvex::UpdEnd() {
    if (!handle_) return false;
    if (batchDepth_ > 1) {
        --batchDepth_;
        return true;
    }
    ++changes_;
    batchDepth_ = 0;
    batchOpen_ = false;
    result_ = Guarded([&] { return UpdEnd_OX(handle_); });
    return result_ >= 0;
}

bool COrvex::Create(const char* name, int keyPos, int keyLen, int keyBlockSize, int dataBlockSize) {
    result_ = Guarded([&] { return Create_OX(name, keyPos, keyLen, keyBlockSize, dataBlockSize); });
    return result_ >= 0;
}

bool COrvex::CreateMI(const char* name, int keyBlockSize, int dataBlockSize, const int16_t* idx) {
    result_ = Guarded([&] { return Create_MI(name, keyBlockSize, dataBlockSize, idx); });
    return result_ >= 0;
}

bool COrvex::AddIdx(const char* name, const int16_t* idx) {
    result_ = Guarded([&] { return SPcreate(name, idx); });
    return result_ >= 0;
}

bool COrvex::Remove(const char* name) {
    result_ = Guarded([&] { return Remove_OX(name); });
    return result_ >= 0;
}

// The static file operations report an escaping exception as a failure (-1), never as a sound file.

int COrvex::Check(const char* name) { return Guarded([&] { return Check_OX(name); }); }

int COrvex::Comp(const char* source, const char* target, int keyBlockSize, int dataBlockSize) {
    return Guarded([&] {
        return Comp_OX(source, target, static_cast<uint16_t>(keyBlockSize), static_cast<uint16_t>(dataBlockSize));
    });
}

int COrvex::Rebld(const char* damaged, const char* target, int keyBlockSize, int dataBlockSize) {
    return Guarded([&] {
        return Rebld_OX(damaged, target, static_cast<uint16_t>(keyBlockSize), static_cast<uint16_t>(dataBlockSize));
    });
}

int COrvex::Rename(const char* oldName, const char* newName) {
    return Guarded([&] { return Rename_OX(oldName, newName); });
}

int COrvex::Unlink(const char* name) { return Guarded([&] { return Unlink_OX(name); }); }
