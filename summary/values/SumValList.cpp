// CSumValList and CSumValListList: ownership of accumulators and row value lists.
#include "summary/values/SumValList.h"

// Clearing deletes what the untyped slots point to before dropping the slots, from a summary's row
// lists down to their accumulators, while Clone duplicates the accumulators but shares the source
// records and Ref with the original.
CSumValList::~CSumValList() { Clear(); }

void CSumValList::Clear() {
    for (int i = 0; i < Count(); ++i) delete static_cast<CSumVal*>(Items(i));
    TList::Clear();
    SrcList.Clear();
}

CSumValList* CSumValList::Clone() const {
    auto* copy = new CSumValList;
    copy->SetCapacity(Count());
    for (int i = 0; i < Count(); ++i) {
        const CSumVal* val = Get(i);
        CSumVal* dup = nullptr;
        if (val) {
            dup = new CSumVal;
            dup->Assign2(val);
        }
        // Null slots are added as well, so an index means the same column position in the copy.
        copy->TList::Add(dup);
    }
    for (int i = 0; i < SrcList.Count(); ++i) copy->SrcList.Add(SrcList.Items(i));
    copy->Level = Level;
    copy->GroupCol = GroupCol;
    copy->ChildCount = ChildCount;
    copy->Expanded = Expanded;
    copy->SubTotalRow = SubTotalRow;
    copy->Ref = Ref;
    return copy;
}

CSumValListList::~CSumValListList() { Clear(); }

void CSumValListList::Clear() {
    for (int i = 0; i < Count(); ++i) delete Get(i);
    TList::Clear();
}
