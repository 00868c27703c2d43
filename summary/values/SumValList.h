// CSumValList: one summary row's accumulators, one per column position (null for viewpoints and columns
// without accumulator), with the source records grouped into the row and the row's place in the subtotal
// and total-view hierarchies. CSumValListList owns the lists of a whole summary.
#pragma once
#include "rtl/List.h"
#include "summary/values/SumVal.h"

class CSumValList : public TList {
public:
    CSumValList() = default;
    // Frees the accumulators (the source records are the caller's).
    ~CSumValList() override;

    // The accumulator at index, or null when the slot is empty or out of range.
    CSumVal* Get(int index) const {
        return index >= 0 && index < Count() ? static_cast<CSumVal*>(Items(index)) : nullptr;
    }
    // A new list of new accumulators equal to these (by Assign2, without caption; empty slots stay
    // empty), with the same source-record pointers and hierarchy fields. The caller owns it.
    CSumValList* Clone() const;
    // Frees every accumulator and empties the list and its source records.
    void Clear() override;

    TList SrcList;                 // source records (TStringList*) in arrival order; not owned
    int Level = 0;                 // level in the subtotal and total-view hierarchies
    int GroupCol = -1;             // column position of the viewpoint that formed the row's group
    int ChildCount = 0;            // child rows in the total view
    bool Expanded = false;         // total-view row expanded
    bool SubTotalRow = false;      // an inserted subtotal or total row
    CSumValList* Ref = nullptr;    // the matching row's list of a reference summary; not owned
};

// The owner of every row value list of a summary: clearing or destroying it frees them.
class CSumValListList : public TList {
public:
    CSumValListList() = default;
    ~CSumValListList() override;

    CSumValList* Get(int index) const { return static_cast<CSumValList*>(Items(index)); }
    int Add(CSumValList* list) { return TList::Add(list); }
    // Frees every list, then empties.
    void Clear() override;
};
