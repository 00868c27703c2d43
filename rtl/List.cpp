// TList sorting.
#include "rtl/List.h"

#include <algorithm>

// Turns the three-way comparison into the strict less-than std::stable_sort needs.
void TList::Sort(int (*compare)(void*, void*)) {
    std::stable_sort(items_.begin(), items_.end(), [compare](void* a, void* b) { return compare(a, b) < 0; });
}
