// The quicksort behind QkSort and QkSort2: a random pivot drawn from the range's items but its last and kept
// by value, Hoare partitioning, and straight insertion for ranges of up to nine items (stable there).
// The smaller part of a partition is sorted by recursion and the larger one by the loop, so the depth stays
// logarithmic; an inconsistent comparison ends the sort of a range instead of running outside it.
//
// Access supplies: Value; Value Take(int i) (the item moved out); Value Copy(int i) const; void Put(int i, Value&& v);
// void MoveItem(int from, int to); void Swap(int i, int j); bool Less(const Value& a, int j) (a before item
// j); bool Less(int i, const Value& b) (item i before b).
#pragma once
#include <random>

// Sorts the smaller of the parts [lo, leftHi] and [rightLo, hi] with sortRange(from, to) and narrows [lo, hi]
// to the larger one, which the caller's loop sorts next: the recursion depth stays logarithmic.
template <class SortRange>
void SortSmallerPart(int& lo, int& hi, int leftHi, int rightLo, SortRange&& sortRange) {
    if (leftHi - lo < hi - rightLo) {
        sortRange(lo, leftHi);
        lo = rightLo;
    } else {
        sortRange(rightLo, hi);
        hi = leftHi;
    }
}

template <class Access, class Rng>
void QkSortRange(Access& a, int lo, int hi, Rng& rng) {
    constexpr int InsertionMaxSpan = 8;  // hi - lo of ranges sorted by straight insertion
    while (lo < hi) {
        if (hi - lo <= InsertionMaxSpan) {
            for (int k = lo + 1; k <= hi; ++k) {
                auto held = a.Take(k);
                int hole = k;
                while (hole > lo && a.Less(held, hole - 1)) {
                    a.MoveItem(hole - 1, hole);
                    --hole;
                }
                a.Put(hole, std::move(held));
            }
            return;
        }
        std::uniform_int_distribution<int> draw(0, hi - lo - 1);
        const auto pivot = a.Copy(lo + draw(rng));
        int i = lo, j = hi;
        for (;;) {
            while (i <= hi && a.Less(i, pivot)) ++i;
            while (j >= lo && a.Less(pivot, j)) --j;
            if (i > hi || j < lo) return;  // the comparison contradicts itself: leave this range
            if (i >= j) break;
            a.Swap(i, j);
            ++i;
            --j;
        }
        // [lo, i-1] and [j+1, hi] remain; both are smaller than [lo, hi].
        SortSmallerPart(lo, hi, i - 1, j + 1, [&](int from, int to) { QkSortRange(a, from, to, rng); });
    }
}

// A generator seeded afresh for one top-level sort.
std::minstd_rand QkSortSeededRng();
