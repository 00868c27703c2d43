// CIdsAhead: the next record ids of a condition's walk, taken a batch at a time, with the bodies of a batch
// read in the order of their ids when the walk gives them out of it. A walk over an index on another column
// (amounts below a bound, say) hands out ids from all over the body index, so that each body costs a data
// block of its own; read in id order, the bodies of one data block come from one read however far apart
// the walk hands them out. The ids still go out in the walk's order. A body read ahead is handed over only
// while the file's change stamp is the one it was read under (COrvex::RunStamp), as a run's records are:
// after another writer's change the body is read afresh. The first batches are small, so the first rows
// come as soon as before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class COrvex;

class CIdsAhead {
public:
    // The ids to take into the next batch.
    int Want() const { return want_; }
    // True when every id taken was handed out.
    bool Empty() const { return next_ >= ids_.size(); }
    size_t Count() const { return ids_.size(); }
    // Forgets the batch, keeping the size of the next one.
    void Clear();
    // Starts over: no batch, the next one small.
    void Reset();
    // Takes id (4 bytes, as the walk gives it) into the batch.
    void Add(const unsigned char* id);
    // Ends the batch: when its ids do not ascend, their bodies are read in id order from the body index of
    // file and kept; the next batch is larger.
    void ReadBodies(COrvex& file);
    // The next id of the batch in the walk's order into id; rec and len its body when one was read ahead
    // and the file is still as it was then, else null (the caller reads the body by its id).
    void Next(COrvex& file, unsigned char* id, const unsigned char*& rec, int& len);

private:
    static constexpr int kFirst = 32, kMost = 1 << 15;
    int want_ = kFirst;
    std::vector<uint32_t> ids_;    // the batch, in the walk's order
    size_t next_ = 0;              // the next to hand out
    std::vector<int> at_, len_;    // each id's body in bodies_ (at -1: none read)
    std::vector<unsigned char> bodies_;
    uint64_t stamp_ = 0;           // the file's change stamp the bodies were read under
    bool read_ = false;            // bodies were read for this batch
};
