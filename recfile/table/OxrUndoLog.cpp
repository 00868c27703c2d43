// The undo log of one record change (see OxrUndoLog.h).
#include "recfile/table/OxrUndoLog.h"

#include "recfile/engine/Orvex.h"

void COxrUndoLog::Begin() {
    entries_.clear();
    bytes_.clear();
    active_ = true;
}

void COxrUndoLog::End() {
    entries_.clear();
    bytes_.clear();
    active_ = false;
}

void COxrUndoLog::Record(Op op, int idx, const void* bytes, int len) {
    if (!active_ || len <= 0) return;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    // Entries keep an offset, not a pointer, because bytes_ may move as it grows. It is taken
    // before the bytes are appended: records of 8 and 20 bytes get positions 0 and 8.
    entries_.push_back(Entry{op, idx, bytes_.size(), len});
    bytes_.insert(bytes_.end(), p, p + len);
}

void COxrUndoLog::Added(int idx, const void* key, int keyLen) { Record(Op::Added, idx, key, keyLen); }
void COxrUndoLog::Updated(int idx, const void* rec, int len) { Record(Op::Updated, idx, rec, len); }
void COxrUndoLog::Deleted(int idx, const void* rec, int len) { Record(Op::Deleted, idx, rec, len); }

bool COxrUndoLog::Rollback(COrvex& file) {
    active_ = false;
    bool ok = true;
    // The test comes before the decrement takes effect in the body, so the unsigned index runs
    // from the last entry to 0 and an empty log does nothing.
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        const unsigned char* p = bytes_.data() + e.pos;
        if (!file.SetIdx(e.idx)) {
            ok = false;
            continue;
        }
        switch (e.op) {
        // The file call stands before "&& ok" so that it is still made after an earlier failure;
        // swapped, the first failure would skip the remaining undo steps.
        case Op::Added: ok = file.DelRec(p) && ok; break;
        case Op::Updated: ok = file.UpdRec(p, e.len) && ok; break;
        case Op::Deleted: ok = file.AddRec(p, e.len) && ok; break;
        }
    }
    entries_.clear();
    bytes_.clear();
    return ok;
}
