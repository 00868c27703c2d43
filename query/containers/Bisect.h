// The binary search that every sorted list of this layer uses, so that searches and insertions agree.
#pragma once

// Bisects [0, count): compareAt(mid) gives <0 when item mid sorts before the key, 0 when it equals it.
// True with the index of the equal item met first; false with the index where the key would be inserted.
template <class CompareAt>
bool Bisect(int count, CompareAt compareAt, int& index) {
    int lo = 0, hi = count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int c = compareAt(mid);
        if (c < 0) {
            lo = mid + 1;
        } else if (c == 0) {
            index = mid;
            return true;
        } else {
            hi = mid;
        }
    }
    index = lo;
    return false;
}
