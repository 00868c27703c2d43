// The rows of a running fetch, as pointers the result grid reads.
#include "app/search/LiveRows.h"

bool CLiveRows::Take(const CStringsList* rows) {
    const int count = rows ? rows->Count() : 0;
    const int before = Count();
    bool replaced = false;
    for (int i = 0; i < count && i < before && !replaced; ++i) replaced = Items(i) != rows->Items(i);
    SetCount(count);
    for (int i = 0; i < count; ++i) SetItem(i, rows->Items(i));
    return replaced;
}
