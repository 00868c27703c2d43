// Descriptor access of the summary card; see SumCardCaps.h.
#include "cards/sumcard/SumCardCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace SumCardCaps {
// Reads and writes the card-related fields of column descriptors and handles whole descriptor
// lists, so that the card code need not touch those fields itself.
TCardPlace PlaceOf(const CCapInfo* cap) {
    TCardPlace p;
    p.Left = cap->CardLeft;
    p.Top = cap->CardTop;
    // A negative card width means none of its own: -1 with a column width of 80 gives 80, while 0
    // stays 0.
    p.Width = cap->CardWidth < 0 ? cap->Width : cap->CardWidth;
    p.Height = cap->CardHeight;
    p.NewLine = cap->CardNewLine;
    p.WordWrap = cap->CardWordWrap;
    p.Label = cap->CardLabel;
    p.Border = (cap->Flags & CCapInfo::FlagCardBorder) != 0;
    return p;
}

// Writes only differing values and returns their number, 0 to 3.
int StorePlace(CCapInfo* cap, int left, int top, int width) {
    int changes = 0;
    int* stored[3] = {&cap->CardLeft, &cap->CardTop, &cap->CardWidth};
    const int values[3] = {left, top, width};
    for (int k = 0; k < 3; ++k)
        if (*stored[k] != values[k]) {
            *stored[k] = values[k];
            ++changes;
        }
    return changes;
}

bool IsViewpoint(const CCapInfo* cap) { return cap->Viewpoint; }

int CellIndex(const CCapInfo* cap) { return cap->CellIndex; }

// Matches by address among the mixed descriptors; without a match the descriptor itself is
// returned.
CCapInfo* FormatOf(CCapInfo* cap, const void* cellObject) {
    if (cap && cellObject && cap->MixCaps)
        for (int i = 0; i < cap->MixCaps->Count(); ++i)
            if (cap->MixCaps->Get(i) == cellObject) return cap->MixCaps->Get(i);
    return cap;
}

bool AnySorted(const CCapInfoList* list) {
    for (int i = 0; list && i < list->Count(); ++i)
        if (list->Get(i)->SortOrder > 0) return true;
    return false;
}

// Swaps pointers, not contents, up to the shorter list's end.
void ExchangeEntries(CCapInfoList* own, CCapInfoList* copy) {
    for (int i = 0; i < own->Count() && i < copy->Count(); ++i) {
        void* a = own->Items(i);
        own->SetItem(i, copy->Items(i));
        copy->SetItem(i, a);
    }
}

// The caller owns the result and releases it with FreeList.
CCapInfoList* CopyList(const CCapInfoList* list) {
    auto* copy = new CCapInfoList;
    copy->Assign(list);
    return copy;
}

void FreeList(CCapInfoList* list) { delete list; }
}  // namespace SumCardCaps
