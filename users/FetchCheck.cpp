// The owning list of per-table rights.
#include "users/FetchCheck.h"

// Adds ownership to the pointer list: an item is freed when it is replaced or removed.
void CFetchCheckList::SetItem(int index, CFetchCheck* item) {
    CFetchCheck* old = Get(index);
    TList::SetItem(index, item);
    // Storing the same pointer again must not free the item still listed.
    if (old != item) delete old;
}

void CFetchCheckList::Delete(int index) {
    CFetchCheck* item = Get(index);
    TList::Delete(index);
    delete item;
}

void CFetchCheckList::SetCount(int count) {
    if (count < 0) count = 0;
    while (Count() > count) Delete(Count() - 1);
    while (Count() < count) Add(new CFetchCheck);
}
