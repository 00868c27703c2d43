// TSelRangeList: normalising and testing the editable grid's selection ranges.
#include "views/SelRangeList.h"

#include <algorithm>

TGridRect TSelRangeList::Normalise(TGridCoord a, TGridCoord b) {
    TGridRect r;
    r.Left = std::min(a.X, b.X);
    r.Right = std::max(a.X, b.X);
    r.Top = std::min(a.Y, b.Y);
    r.Bottom = std::max(a.Y, b.Y);
    // The open ends are set after the minimum and maximum. Cells (3,0) and (1,4) give columns 1 to
    // 3 and rows 0 to INT_MAX.
    if (r.Left == 0) r.Right = INT_MAX;
    if (r.Top == 0) r.Bottom = INT_MAX;
    return r;
}

int TSelRangeList::Add(TGridCoord a, TGridCoord b) { return Add(Normalise(a, b)); }

int TSelRangeList::Add(const TGridRect& r) {
    // Stored as given, so the caller passes a rectangle that is already normalised.
    items_.push_back(r);
    return Count() - 1;
}

bool TSelRangeList::InAny(int ACol, int ARow) const {
    for (const TGridRect& r : items_)
        if (Contains(r, ACol, ARow)) return true;
    return false;
}

bool TSelRangeList::IsSingleCell() const {
    if (items_.size() != 1) return false;
    const TGridRect& r = items_[0];
    // A cell in row 0 or column 0 fails here once Normalise has stretched it.
    return r.Left == r.Right && r.Top == r.Bottom && r.Left >= 0;
}
