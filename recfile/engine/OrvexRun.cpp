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
