// The span records of the extended grid: per cell a column span and a row span. 1 is an ordinary cell,
// n > 1 a cell that owns a merged area n cells wide (high), -k a cell covered by the owner k cells to the
// left (above). A cell without a record reads as (1, 1).
#pragma once
#include "rtl/List.h"

struct TSpanInfo {
    int ColSpan = 1;
    int RowSpan = 1;
};

// The span records of one row: one entry per column, allocated on first write.
class TGspanList : public TList {
public:
    TGspanList() = default;
    ~TGspanList() override;
    void Clear() override;
    // Frees the records at index n and beyond and sets the count to n.
    void SetCount(int n);
    int FCount = 0;
    // (1, 1) outside 0..FCount-1 or for an empty entry.
    TSpanInfo GetItem(int index) const;
    // Ignored for a negative index; the list grows as needed.
    void SetItem(int index, const TSpanInfo& value);
};

// One span list per row, created on first write.
class TGspanListList : public TList {
public:
    TGspanListList() = default;
    ~TGspanListList() override;
    void Clear() override;
    void SetCount(int n);
    int FCount = 0;
    TSpanInfo GetSpanInfo(int ACol, int ARow) const;
    void SetSpanInfo(int ACol, int ARow, const TSpanInfo& value);
};
