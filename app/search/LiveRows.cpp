// The rows of a running fetch, as pointers the result grid reads.
#include "app/search/LiveRows.h"

bool CLiveRows::Take(const CStringsList* rows, int taken) {
    const int count = rows ? rows->Count() : 0;
    const int before = Count();
    // As many rows taken as the list holds: none was overwritten, the list only grew. The rows held stay
    // where they were and only the new ones are copied, so a display costs the rows it adds.
    if (taken <= count && before <= count && (before == 0 || Items(before - 1) == rows->Items(before - 1))) {
        SetCount(count);
        for (int i = before; i < count; ++i) SetItem(i, rows->Items(i));
        return false;
    }
    bool replaced = false;
    for (int i = 0; i < count && i < before && !replaced; ++i) replaced = Items(i) != rows->Items(i);
    SetCount(count);
    for (int i = 0; i < count; ++i) SetItem(i, rows->Items(i));
    return replaced;
}
