// COrvexRun: look-ups in the records of one data block.
#include "recfile/engine/OrvexRun.h"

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
            const int toFrom = std::memcmp(key, from_.data(), static_cast<size_t>(keyLen_));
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
