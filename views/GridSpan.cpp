// Span record lists: sparse per row and per column, freed with their lists.
#include "views/GridSpan.h"

TGspanList::~TGspanList() { Clear(); }

// The records are freed by SetCount while their pointers are still in the list; TList::Clear
// follows on an empty list.
void TGspanList::Clear() {
    SetCount(0);
    TList::Clear();
}

void TGspanList::SetCount(int n) {
    if (n < 0) n = 0;
    // The loop runs to the length of the underlying list and has nothing to do when the list
    // grows.
    for (int i = n; i < Count(); ++i) delete static_cast<TSpanInfo*>(Items(i));
    TList::SetCount(n);
    FCount = n;
}

TSpanInfo TGspanList::GetItem(int index) const {
    if (index < 0 || index >= FCount) return TSpanInfo{};
    auto* p = static_cast<TSpanInfo*>(Items(index));
    return p ? *p : TSpanInfo{};
}

void TGspanList::SetItem(int index, const TSpanInfo& value) {
    if (index < 0) return;
    // Writing index 5 into a list of two makes the count 6; entries 2 to 4 get no record and read
    // as (1, 1).
    if (index >= FCount) {
        TList::SetCount(index + 1);
        FCount = index + 1;
    }
    auto* p = static_cast<TSpanInfo*>(Items(index));
    if (!p) {
        p = new TSpanInfo;
        TList::SetItem(index, p);
    }
    *p = value;
}

TGspanListList::~TGspanListList() { Clear(); }

void TGspanListList::Clear() {
    SetCount(0);
    TList::Clear();
}

// Deleting a row's list frees its span records too, through the destructor of TGspanList.
void TGspanListList::SetCount(int n) {
    if (n < 0) n = 0;
    for (int i = n; i < Count(); ++i) delete static_cast<TGspanList*>(Items(i));
    TList::SetCount(n);
    FCount = n;
}

TSpanInfo TGspanListList::GetSpanInfo(int ACol, int ARow) const {
    if (ARow < 0 || ARow >= FCount) return TSpanInfo{};
    auto* row = static_cast<TGspanList*>(Items(ARow));
    return row ? row->GetItem(ACol) : TSpanInfo{};
}

void TGspanListList::SetSpanInfo(int ACol, int ARow, const TSpanInfo& value) {
    // Both indexes are tested before anything is allocated, so a negative column does not leave an
    // empty row list behind.
    if (ARow < 0 || ACol < 0) return;
    if (ARow >= FCount) {
        TList::SetCount(ARow + 1);
        FCount = ARow + 1;
    }
    auto* row = static_cast<TGspanList*>(Items(ARow));
    if (!row) {
        row = new TGspanList;
        TList::SetItem(ARow, row);
    }
    row->SetItem(ACol, value);
}
