// COrvexRun: the records of one data block of one index, read by one engine call (GetRun_OX), and the
// look-ups in key order that they answer without another call. A run knows every record between its
// first and its last key, and also that none lies between the key it was read for and the record found
// then; any other question goes to the engine. The one-file wrapper COrvex keeps a few runs, so that
// cursors walking different parts of one index (a leapfrog over two lists of one index) keep theirs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class COrvexRun {
public:
    COrvexRun() = default;
    COrvexRun(const COrvexRun&) = delete;
    COrvexRun& operator=(const COrvexRun&) = delete;

    // Takes the records GetRun_OX copied (count of them in data, where offsets tells each one's place and
    // then the copy's end; both are swapped with the run's own buffers; the one found at first) for key read
    // with orEqual, keys of keyLen bytes at the start of each record; stamp tells the state of the file they
    // belong to. False (and empty) for records that do not fit their data or are too short for their key.
    bool Take(std::vector<unsigned char>& data, std::vector<int>& offsets, int count, int first, const void* key,
              bool orEqual, int keyLen, uint64_t stamp);
    // Forgets the records.
    void Clear();
    // Brings the run up to date with a change of its index made through the object that keeps it: the
    // record rec of len bytes added (or, with replace, taking the place of the record of its key), or the
    // record of key removed. A key outside what the run knows (above its last record, below the key it was
    // read for) leaves it as it is, so it still holds exactly the records of its key range. False when the
    // run cannot follow (a record that does not fit its format); the caller drops it then.
    bool Added(const unsigned char* rec, int len, bool replace);
    bool Removed(const unsigned char* key);
    // Marks the run as belonging to the file state stamp (after it was brought up to date).
    void Restamp(uint64_t stamp) { stamp_ = stamp; }
    // True when the run holds records of index idx of the file state stamp.
    bool Holds(int idx, uint64_t stamp) const { return count_ > 0 && idx_ == idx && stamp_ == stamp; }
    // The index the run reads; set before Take.
    void SetIndex(int idx) { idx_ = idx; }
    // Whether the run was read short (it may end before its data block does); set before Take.
    void SetShort(bool on) { short_ = on; }
    bool IsShort() const { return short_; }


    // The position of the first record above key (orEqual: at or above), or -1 when the run cannot tell
    // (the answer may lie before or after its records).
    int Find(const void* key, bool orEqual);
    // Record i: its bytes and length.
    const unsigned char* Record(int i) const { return data_.data() + offs_[static_cast<size_t>(i)] + 2; }
    int Length(int i) const { return offs_[static_cast<size_t>(i) + 1] - offs_[static_cast<size_t>(i)] - 2; }
    int KeyLen() const { return keyLen_; }
    // The position Find answered last, -1 when the run is empty.
    int LastAnswer() const { return count_ > 0 ? last_ : -1; }
    int Index() const { return idx_; }

private:
    int Cmp(const void* key, int i) const;
    // True when a record of key lies in the key range the run knows (from the key it was read for up to
    // its last record).
    bool Covers(const unsigned char* key) const;
    // The position of the first record at or above key (count_ when none).
    int LowerBound(const unsigned char* key) const;
    // Moves the places of the records from position from on by by bytes.
    void Shift(int from, int by);

    std::vector<unsigned char> data_;  // (2-byte length, bytes) of every record, in key order
    std::vector<int> offs_;            // where each record's length word lies in data_, then their end
    int count_ = 0;
    int idx_ = 0;
    int keyLen_ = 0;
    std::vector<unsigned char> from_;  // the key the run was read for
    bool fromIncl_ = false;            // it was read for records at or above from_ (else above)
    int last_ = 0;                     // the record answered last: walks look right after it first
    uint64_t stamp_ = 0;
    bool short_ = false;
};
