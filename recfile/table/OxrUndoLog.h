// COxrUndoLog: the index, dictionary and body records that one record change has added, updated or
// deleted, so that a change failing half-way (a unique value refused, a write refused by the file) can be
// taken back, last change first, and leaves no partial entries behind.
#pragma once
#include <cstddef>
#include <vector>

class COrvex;

class COxrUndoLog {
public:
    COxrUndoLog() = default;
    COxrUndoLog(const COxrUndoLog&) = delete;
    COxrUndoLog& operator=(const COxrUndoLog&) = delete;

    // Starts recording (forgetting what was recorded before).
    void Begin();
    // Stops recording and forgets the entries (the change stands).
    void End();
    bool Active() const { return active_; }

    // A record of index idx was added; its key is the first keyLen bytes of key. Undo: delete it.
    void Added(int idx, const void* key, int keyLen);
    // The record of index idx was updated; rec is the record as it was. Undo: update it back.
    void Updated(int idx, const void* rec, int len);
    // A record of index idx was deleted; rec is the whole record. Undo: add it again.
    void Deleted(int idx, const void* rec, int len);

    // Takes every recorded change back, last first, and stops recording. False when some change could not
    // be taken back (the file refused); the rest are still taken back.
    bool Rollback(COrvex& file);

private:
    enum class Op : char { Added, Updated, Deleted };
    struct Entry {
        Op op;
        int idx;
        size_t pos;
        int len;
    };
    void Record(Op op, int idx, const void* bytes, int len);

    std::vector<Entry> entries_;
    std::vector<unsigned char> bytes_;
    bool active_ = false;
};
