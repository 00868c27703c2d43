// COxRecord: the record stores of record changes and the frame every change runs in. A change takes the
// file lock for its whole length (so read-check-write steps such as issuing ids, unique checks and the
// dictionary's look-up-then-add cannot interleave with another process) and records what it stores in the
// undo log, so that a change failing half-way is taken back and leaves no partial entries.
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"

bool COxRecord::StoreAdd(int idx, const void* rec, int len, int keyLen) {
    if (!file_->SetIdx(idx) || !file_->AddRec(rec, len)) return false;
    undo_.Added(idx, rec, keyLen);
    return true;
}

bool COxRecord::StoreAppend(int idx, const void* rec, int len, int keyLen) {
    if (!file_->SetIdx(idx) || !file_->AppendRec(rec, len)) return false;
    undo_.Added(idx, rec, keyLen);
    return true;
}

bool COxRecord::StoreUpdate(int idx, const void* rec, int len, const void* oldRec, int oldLen) {
    if (!file_->SetIdx(idx) || !file_->UpdRec(rec, len)) return false;
    if (oldRec) undo_.Updated(idx, oldRec, oldLen);
    return true;
}

bool COxRecord::StoreDelete(int idx, const void* key, const void* oldRec, int oldLen) {
    if (!file_->SetIdx(idx) || !file_->DelRec(key)) return false;
    if (oldRec) undo_.Deleted(idx, oldRec, oldLen);
    return true;
}

int COxRecord::StoreDeleteMany(int idx, const std::vector<unsigned char>& keys, int keyLen,
                               const std::vector<std::vector<unsigned char>>* records) {
    const size_t n = keyLen > 0 ? keys.size() / static_cast<size_t>(keyLen) : 0;
    if (n == 0) return 0;
    std::vector<unsigned char> gone(n);
    if (!file_->SetIdx(idx)) return -1;
    const int removed = file_->DelRecs(keys.data(), static_cast<int>(n), gone.data());
    // Also after a failure: what went before it is taken back with the change.
    for (size_t i = 0; i < n; ++i) {
        if (!gone[i]) continue;
        if (records) undo_.Deleted(idx, (*records)[i].data(), static_cast<int>((*records)[i].size()));
        else undo_.Deleted(idx, keys.data() + i * static_cast<size_t>(keyLen), keyLen);
    }
    return removed;
}

bool COxRecord::ChangeLock() {
    if (!file_) return false;
    if (changeDepth_++ > 0) return changeLocked_;
    changeLocked_ = file_->Lock();
    return changeLocked_;
}

bool COxRecord::ChangeUnlock() {
    if (changeDepth_ == 0 || --changeDepth_ > 0) return true;
    bool ok = !changeLocked_ || !file_ || file_->Ulock();
    changeLocked_ = false;
    return ok;
}

bool COxRecord::BeginChange() {
    if (!ChangeLock()) {
        ChangeUnlock();
        return false;
    }
    if (changeDepth_ == 1) undo_.Begin();
    return true;
}

bool COxRecord::EndChange(bool ok) {
    if (changeDepth_ == 1) {
        if (ok) undo_.End();
        else if (file_) undo_.Rollback(*file_);
    }
    return ChangeUnlock() && ok;
}
