// Sorted string and pointer lists, and the quicksorts.
#include "query/containers/ListFunc.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

#include "query/containers/Bisect.h"
#include "query/containers/LocaleOrder.h"
#include "query/containers/QkSortRange.h"

// Keeps string lists in locale order and pointer lists in address order by binary search, and
// sorts lists with several quicksorts. The lookups and insertions share Bisect, so the index
// reported for a missing item is the place where it is inserted; they need a list that is already
// in that order. QkSort and QkSortB order strings by bytes instead, not by the locale comparison
// the string lookups use. QkSort and QkSort2 wrap the list in an adapter and pass it to
// QkSortRange with a generator seeded from the clock and a per-thread call counter, while ListSort
// and QkSortB partition by themselves.
std::minstd_rand QkSortSeededRng() {
    static thread_local unsigned calls = 0;
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::minstd_rand(static_cast<unsigned>(ticks) ^ (++calls * 0x9E3779B9u));
}

namespace {
// The needle is built once from s and then compared with each item probed. Among equal items the
// index is that of the first one the bisection meets, not necessarily the first in the list.
bool FindLocale(const TStringList* list, const AnsiString& s, int& index) {
    LocaleOrder::Needle needle(s);
    return Bisect(list->Count(), [&](int i) { return needle.CompareItem(list->Strings(i)); }, index);
}

void InsertAt(TStringList* list, int index, const AnsiString& s) {
    if (index >= list->Count()) {
        list->Add(s);
    } else {
        list->Insert(index, s);
    }
}

bool FindPointer(const TList* list, const void* p, int& index) {
    uintptr_t key = reinterpret_cast<uintptr_t>(p);
    return Bisect(
        list->Count(),
        [&](int i) {
            // The addresses are compared rather than subtracted, since a 64-bit difference would
            // not fit the int result.
            uintptr_t item = reinterpret_cast<uintptr_t>(list->Items(i));
            return item < key ? -1 : item > key ? 1 : 0;
        },
        index);
}

// Compares as unsigned bytes and stops at the first NUL, so text behind an embedded NUL does not
// affect the order.
bool BytesLess(const AnsiString& a, const AnsiString& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }

// A string list's items with their objects, in byte order.
class StringItems {
public:
    struct Value {
        AnsiString text;
        void* object;
    };
    explicit StringItems(TStringList& list) : list_(list) {}
    // Moves the text out, so the slot must be filled again by Put before it is read; Copy leaves
    // the item intact.
    Value Take(int i) { return {std::move(list_.Strings(i)), list_.Objects(i)}; }
    Value Copy(int i) const { return {list_.Strings(i), list_.Objects(i)}; }
    void Put(int i, Value&& v) {
        list_.Strings(i) = std::move(v.text);
        list_.SetObject(i, v.object);
    }
    void MoveItem(int from, int to) { Put(to, Take(from)); }
    void Swap(int i, int j) { list_.Exchange(i, j); }
    bool Less(const Value& a, int j) const { return BytesLess(a.text, list_.Strings(j)); }
    bool Less(int i, const Value& b) const { return BytesLess(list_.Strings(i), b.text); }

private:
    TStringList& list_;
};

// Gives QkSortRange access to a pointer list through the caller's compare function, which receives
// the context as its last argument. Only the pointers move; what they point to is not touched
// here.
class PointerItems {
public:
    using Value = void*;
    PointerItems(TList& list, void* context, int (*compare)(void*, void*, void*))
        : list_(list), context_(context), compare_(compare) {}
    Value Take(int i) const { return list_.Items(i); }
    Value Copy(int i) const { return list_.Items(i); }
    void Put(int i, Value v) { list_.SetItem(i, v); }
    void MoveItem(int from, int to) { list_.SetItem(to, list_.Items(from)); }
    void Swap(int i, int j) { list_.Exchange(i, j); }
    bool Less(Value a, int j) const { return compare_(a, list_.Items(j), context_) < 0; }
    bool Less(int i, Value b) const { return compare_(list_.Items(i), b, context_) < 0; }

private:
    TList& list_;
    void* context_;
    int (*compare_)(void*, void*, void*);
};
}  // namespace

// The sorted way bisects in locale order and is right only for a list kept in that order. The
// other way scans from the end, so in a, b, a the text a is found at 2.
int StrListIndexOf(const TStringList* list, const AnsiString& s, bool sorted) {
    if (sorted) {
        int index;
        return FindLocale(list, s, index) ? index : -1;
    }
    for (int i = list->Count() - 1; i >= 0; --i)
        if (list->Strings(i) == s) return i;
    return -1;
}

int StrListAdd(TStringList* list, const AnsiString& s) {
    int index;
    // The result is ignored because the index is set either way; a duplicate goes in before the
    // equal item found. Adding b to a, b, c inserts it at 1.
    FindLocale(list, s, index);
    InsertAt(list, index, s);
    return index;
}

int StrListCheckAdd(TStringList* list, const AnsiString& s) {
    int index;
    if (FindLocale(list, s, index)) return -1;
    InsertAt(list, index, s);
    return index;
}

void ListSort(TList* list) {
    // Straight insertion up to nine items; beyond, the middle item is the pivot and the smaller items are
    // gathered to its left (the smaller part sorted by recursion, the larger by the loop).
    struct Sorter {
        TList& l;
        // The same unsigned address order as in FindPointer, so a list sorted here can be searched
        // by ListFind and ListIndexOf.
        static bool Less(void* a, void* b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); }
        void Sort(int lo, int hi) {
            while (hi - lo > 8) {
                int mid = (lo + hi) / 2;
                // The pivot waits at lo, outside the range the loop below exchanges. From lo + 1
                // to last the items are smaller than the pivot, and from there to k - 1 they are
                // not.
                l.Exchange(lo, mid);
                void* pivot = l.Items(lo);
                int last = lo;
                for (int k = lo + 1; k <= hi; ++k)
                    if (Less(l.Items(k), pivot)) l.Exchange(++last, k);
                // Swaps the pivot with the last smaller item, which puts it in its final place. In
                // short, 5 8 3 9 1 becomes 5 3 1 9 8 in the loop and 1 3 5 9 8 here.
                l.Exchange(lo, last);
                // Recursing only into the smaller part, at most half the items, keeps the stack
                // depth logarithmic.
                SortSmallerPart(lo, hi, last - 1, last + 1, [this](int from, int to) { Sort(from, to); });
            }
            // An empty list arrives with hi = -1, so neither loop runs.
            for (int k = lo + 1; k <= hi; ++k) {
                void* held = l.Items(k);
                int hole = k;
                for (; hole > lo && Less(held, l.Items(hole - 1)); --hole) l.SetItem(hole, l.Items(hole - 1));
                l.SetItem(hole, held);
            }
        }
    };
    Sorter{*list}.Sort(0, list->Count() - 1);
}

int ListIndexOf(const TList* list, const void* p) {
    int index;
    return FindPointer(list, p, index) ? index : -1;
}

bool ListFind(const TList* list, const void* p, int& index) { return FindPointer(list, p, index); }

int ListAdd(TList* list, void* p) {
    int index;
    // As in StrListAdd, the index is valid whether or not p is present, so duplicates are
    // accepted.
    FindPointer(list, p, index);
    list->Insert(index, p);
    return index;
}

int ListCheckAdd(TList* list, void* p) {
    int index;
    if (FindPointer(list, p, index)) return -1;
    list->Insert(index, p);
    return index;
}

void QkSort(TStringList* list) {
    if (list->Count() < 2) return;
    StringItems items(*list);
    auto rng = QkSortSeededRng();
    QkSortRange(items, 0, list->Count() - 1, rng);
}

void QkSortB(TStringList* list) {
    // The first item of each range is the pivot; a hole moves in from the right and the left alternately
    // and the pivot fills the last one. Objects are not moved.
    struct Sorter {
        TStringList& l;
        void Sort(int lo, int hi) {
            while (lo < hi) {
                // Moving the pivot out leaves the first hole at lo. For 5 8 3 9 1 the 1 fills slot
                // 0, 8 goes to slot 4, 3 to slot 1, and the pivot lands in slot 2: 1 3 5 9 8.
                AnsiString pivot = std::move(l.Strings(lo));
                int i = lo, j = hi;
                while (i < j) {
                    while (i < j && !BytesLess(l.Strings(j), pivot)) --j;
                    // When the scans have met, slot i is the hole itself, and the test keeps it
                    // from being moved onto itself.
                    if (i < j) l.Strings(i) = std::move(l.Strings(j));
                    while (i < j && !BytesLess(pivot, l.Strings(i))) ++i;
                    if (i < j) l.Strings(j) = std::move(l.Strings(i));
                }
                l.Strings(i) = std::move(pivot);
                SortSmallerPart(lo, hi, i - 1, i + 1, [this](int from, int to) { Sort(from, to); });
            }
        }
    };
    Sorter{*list}.Sort(0, list->Count() - 1);
}

// Sorts the pointers in place by the caller's order; compare must give a consistent ordering,
// negative when a comes before b.
void QkSort2(TList* list, void* context, int (*compare)(void* a, void* b, void* context)) {
    if (list->Count() < 2) return;
    PointerItems items(*list, context, compare);
    auto rng = QkSortSeededRng();
    QkSortRange(items, 0, list->Count() - 1, rng);
}
