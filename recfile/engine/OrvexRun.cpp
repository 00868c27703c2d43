// COrvexRun: look-ups in the records of one data block.
#include "recfile/engine/OrvexRun.h"

#include <algorithm>
#include <cstring>

#include "recfile/values/OxrBigEndian.h"

void COrvexRun::Clear() { count_ = 0; }

bool COrvexRun::Take(std::vector<unsigned char>& data, std::vector<int>& offsets, int count, int first,
                     const void* key, bool orEqual, int keyLen, uint64_t stamp) {
    Clear();
    if (count < 1 || first < 0 || first >= count || offsets.size() < static_cast<size_t>(count) + 1) return false;
    data_.swap(data);
    offs_.swap(offsets);
    // The places come from the engine's walk of the block: each record's length is the step to the next
    // place, so the records lie within the copy when the places rise from its start to an end inside the
    // data, each step long enough for a length word and a key.
    const int* offs = offs_.data();
    bool fits = offs[0] == 0 && offs[count] <= static_cast<int>(data_.size());
    for (int i = 0; i < count; ++i) fits &= offs[i + 1] - offs[i] - 2 >= keyLen;
    if (!fits) return false;
    count_ = count;
    keyLen_ = keyLen;
    from_.assign(static_cast<const unsigned char*>(key), static_cast<const unsigned char*>(key) + keyLen);
    fromIncl_ = orEqual;
    last_ = first;
    stamp_ = stamp;
    return true;
}

int COrvexRun::Cmp(const void* key, int i) const {
    return oxrbe::KeyCmp(static_cast<const unsigned char*>(key), Record(i), keyLen_);
}

int COrvexRun::Find(const void* key, bool orEqual) {
    if (count_ == 0) return -1;
    auto fits = [&](int i) {
        const int c = Cmp(key, i);
        return orEqual ? c <= 0 : c < 0;
    };
    // Walks ask about the record answered last or the one after it: two comparisons decide. Else they
    // tell on which side of the record answered last the answer lies (fits rises along the records).
    int lo = 0, hi = count_ - 1;
    if (fits(last_)) {
        if (last_ > 0) {
            if (!fits(last_ - 1)) return last_;
            hi = last_ - 1;
        }
        // Below the first record only the gap the run was read across is known to be empty.
        if (Cmp(key, 0) < 0) {
            const int toFrom = oxrbe::KeyCmp(static_cast<const unsigned char*>(key), from_.data(), keyLen_);
            if (orEqual && !fromIncl_ ? toFrom <= 0 : toFrom < 0) return -1;
            last_ = 0;
            return 0;
        }
    } else {
        if (last_ + 1 < count_ && fits(last_ + 1)) return ++last_;
        // Beyond the last record the answer lies in a later block.
        const int toLast = Cmp(key, count_ - 1);
        if (orEqual ? toLast > 0 : toLast >= 0) return -1;
        lo = last_ + 2;
    }
    // fits(hi) holds, and the answer lies in lo..hi.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) hi = mid;
        else lo = mid + 1;
    }
    last_ = lo;
    return lo;
}

bool COrvexRun::Covers(const unsigned char* key) const {
    if (count_ == 0) return false;
    if (Cmp(key, count_ - 1) > 0) return false;
    const int toFrom = oxrbe::KeyCmp(static_cast<const unsigned char*>(key), from_.data(), keyLen_);
    return fromIncl_ ? toFrom >= 0 : toFrom > 0;
}

int COrvexRun::LowerBound(const unsigned char* key) const {
    // A change follows the look-up that answered last: the key is that record's, or lies just after it.
    if (last_ >= 0 && last_ < count_ && Cmp(key, last_) <= 0) {
        if (last_ == 0 || Cmp(key, last_ - 1) > 0) return last_;
    } else if (last_ + 1 < count_ && Cmp(key, last_ + 1) <= 0) {
        return last_ + 1;
    }
    int lo = 0, hi = count_;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (Cmp(key, mid) > 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void COrvexRun::Shift(int from, int by) {
    // Only the places of the records and their end are in use: the buffer taken from the engine runs on.
    // The end is read once (a write through offs might otherwise be count_'s), and the places move eight at
    // a time, which the compiler does as a few vector adds: a run holds a whole data block's records.
    int* offs = offs_.data();
    const int last = count_;
    int i = from;
    for (; i + 8 <= last + 1; i += 8)
        for (int j = 0; j < 8; ++j) offs[i + j] += by;
    for (; i <= last; ++i) offs[i] += by;
}

bool COrvexRun::Added(const unsigned char* rec, int len, bool replace) {
    if (count_ == 0 || !Covers(rec)) return true;
    if (len < keyLen_ || len > 0xFFFF) return false;
    const int at = LowerBound(rec);  // a covered key lies at or below the last record
    const bool same = Cmp(rec, at) == 0;
    // An added key the run already holds, or a replaced one it does not, is not the change it knows.
    if (same != replace) return false;
    // data_ may run on past the records (the engine's buffer): only the records' bytes count.
    const size_t used = static_cast<size_t>(offs_[static_cast<size_t>(count_)]);
    const size_t begin = static_cast<size_t>(offs_[static_cast<size_t>(at)]);
    const size_t end = same ? begin + 2 + static_cast<size_t>(Length(at)) : begin;
    const long by = static_cast<long>(len) + 2 - static_cast<long>(end - begin);
    // The place of the record grows or shrinks at its end to the new length, then takes it: the records
    // behind it move by the difference, within the buffer's room where it has it.
    unsigned char* d = nullptr;
    if (by > 0) {
        data_.resize(used + static_cast<size_t>(by));
        d = data_.data();
        std::memmove(d + end + static_cast<size_t>(by), d + end, used - end);
    } else if (by < 0) {
        d = data_.data();
        std::memmove(d + static_cast<long>(end) + by, d + end, used - end);
        data_.resize(used - static_cast<size_t>(-by));
    }
    data_[begin] = static_cast<unsigned char>(len >> 8);
    data_[begin + 1] = static_cast<unsigned char>(len);
    std::memcpy(data_.data() + begin + 2, rec, static_cast<size_t>(len));
    if (!same) {
        // The places from at on, the end's included, move up one.
        if (offs_.size() < static_cast<size_t>(count_) + 2) offs_.resize(static_cast<size_t>(count_) + 2);
        std::copy_backward(offs_.begin() + at, offs_.begin() + count_ + 1, offs_.begin() + count_ + 2);
        offs_[static_cast<size_t>(at)] = static_cast<int>(begin);
        ++count_;
        if (at <= last_) ++last_;
    }
    if (by != 0) Shift(at + 1, static_cast<int>(by));
    return true;
}

bool COrvexRun::Removed(const unsigned char* key) {
    if (count_ == 0 || !Covers(key)) return true;
    const int at = LowerBound(key);
    if (Cmp(key, at) != 0) return false;  // a removed record the run should have held
    const size_t begin = static_cast<size_t>(offs_[static_cast<size_t>(at)]);
    const int size = 2 + Length(at);
    // data_ may run on past the records (the engine's buffer): only the records' bytes move.
    data_.resize(static_cast<size_t>(offs_[static_cast<size_t>(count_)]));
    data_.erase(data_.begin() + static_cast<long>(begin), data_.begin() + static_cast<long>(begin) + size);
    std::copy(offs_.begin() + at + 1, offs_.begin() + count_ + 1, offs_.begin() + at);
    --count_;
    if (count_ == 0) {
        Clear();
        return true;
    }
    Shift(at, -size);
    if (at < last_) --last_;
    if (last_ >= count_) last_ = count_ - 1;
    return true;
}
