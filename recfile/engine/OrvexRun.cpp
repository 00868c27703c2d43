// COrvexRun: look-ups in the records of one data block.
#include "recfile/engine/OrvexRun.h"

#include <cstring>

#include "recfile/values/OxrBigEndian.h"

void COrvexRun::Clear() {
    count_ = 0;
    offs_.clear();
}

bool COrvexRun::Take(std::vector<unsigned char>& data, int count, int first, const void* key, bool orEqual,
                     int keyLen, uint64_t stamp) {
    Clear();
    data_.swap(data);
    int off = 0;
    const int size = static_cast<int>(data_.size());
    for (int i = 0; i < count; ++i) {
        if (size - off < 2) return false;
        const int len = (data_[static_cast<size_t>(off)] << 8) | data_[static_cast<size_t>(off) + 1];
        if (len < keyLen || off + 2 + len > size) {
            offs_.clear();
            return false;
        }
        offs_.push_back(off);
        off += 2 + len;
    }
    if (count < 1 || first < 0 || first >= count) {
        offs_.clear();
        return false;
    }
    count_ = count;
    keyLen_ = keyLen;
    from_.assign(static_cast<const unsigned char*>(key), static_cast<const unsigned char*>(key) + keyLen);
    fromIncl_ = orEqual;
    last_ = first;
    stamp_ = stamp;
    return true;
}

int COrvexRun::Length(int i) const {
    const unsigned char* p = data_.data() + offs_[static_cast<size_t>(i)];
    return (p[0] << 8) | p[1];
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
    // Walks ask about the record answered last or the one after it: two comparisons decide.
    if (fits(last_)) {
        if (last_ > 0 && !fits(last_ - 1)) return last_;
    } else if (last_ + 1 < count_ && fits(last_ + 1)) {
        return ++last_;
    }
    // Beyond the last record the answer lies in a later block.
    const int toLast = Cmp(key, count_ - 1);
    if (orEqual ? toLast > 0 : toLast >= 0) return -1;
    // Below the first record only the gap the run was read across is known to be empty.
    if (Cmp(key, 0) < 0) {
        const int toFrom = std::memcmp(key, from_.data(), static_cast<size_t>(keyLen_));
        if (orEqual && !fromIncl_ ? toFrom <= 0 : toFrom < 0) return -1;
        last_ = 0;
        return 0;
    }
    int lo = 0, hi = count_ - 1;  // fits(hi) holds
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
    const int toFrom = std::memcmp(key, from_.data(), static_cast<size_t>(keyLen_));
    return fromIncl_ ? toFrom >= 0 : toFrom > 0;
}

int COrvexRun::LowerBound(const unsigned char* key) const {
    int lo = 0, hi = count_;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (Cmp(key, mid) > 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

void COrvexRun::Shift(int from, int by) {
    for (size_t i = static_cast<size_t>(from); i < offs_.size(); ++i) offs_[i] += by;
}

bool COrvexRun::Added(const unsigned char* rec, int len, bool replace) {
    if (count_ == 0 || !Covers(rec)) return true;
    if (len < keyLen_ || len > 0xFFFF) return false;
    const int at = LowerBound(rec);  // a covered key lies at or below the last record
    const bool same = Cmp(rec, at) == 0;
    // An added key the run already holds, or a replaced one it does not, is not the change it knows.
    if (same != replace) return false;
    // data_ may run on past the records (the engine's buffer): only the records' bytes count.
    const size_t used = static_cast<size_t>(offs_.back()) + 2 + static_cast<size_t>(Length(count_ - 1));
    const size_t begin = static_cast<size_t>(offs_[static_cast<size_t>(at)]);
    const size_t end = same ? begin + 2 + static_cast<size_t>(Length(at)) : begin;
    const long by = static_cast<long>(len) + 2 - static_cast<long>(end - begin);
    data_.resize(used);
    // The place of the record grows or shrinks at its end to the new length, then takes it.
    if (by > 0) data_.insert(data_.begin() + static_cast<long>(end), static_cast<size_t>(by), 0);
    else if (by < 0) data_.erase(data_.begin() + static_cast<long>(end) + by, data_.begin() + static_cast<long>(end));
    data_[begin] = static_cast<unsigned char>(len >> 8);
    data_[begin + 1] = static_cast<unsigned char>(len);
    std::memcpy(data_.data() + begin + 2, rec, static_cast<size_t>(len));
    if (!same) {
        offs_.insert(offs_.begin() + at, static_cast<int>(begin));
        ++count_;
        if (at <= last_) ++last_;
    }
    Shift(at + 1, static_cast<int>(by));
    return true;
}

bool COrvexRun::Removed(const unsigned char* key) {
    if (count_ == 0 || !Covers(key)) return true;
    const int at = LowerBound(key);
    if (Cmp(key, at) != 0) return false;  // a removed record the run should have held
    const size_t begin = static_cast<size_t>(offs_[static_cast<size_t>(at)]);
    const int size = 2 + Length(at);
    data_.erase(data_.begin() + static_cast<long>(begin), data_.begin() + static_cast<long>(begin) + size);
    offs_.erase(offs_.begin() + at);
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
