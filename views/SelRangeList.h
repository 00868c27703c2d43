// TSelRangeList: the selection ranges of the editable grid. A range is kept normalised: Left <= Right,
// Top <= Bottom; a range that starts in column 0 (the row numbers) reaches over every column, one that
// starts in row 0 (the headings) over every row, so whole rows, whole columns and the sheet are ranges too.
#pragma once
#include <climits>
#include <cstddef>
#include <vector>

#include "vcl/GridTypes.h"

class TSelRangeList {
public:
    // The normalised rectangle between two cells.
    static TGridRect Normalise(TGridCoord a, TGridCoord b);
    static bool Contains(const TGridRect& r, int ACol, int ARow) {
        return ACol >= r.Left && ACol <= r.Right && ARow >= r.Top && ARow <= r.Bottom;
    }

    int Count() const { return static_cast<int>(items_.size()); }
    const TGridRect& Items(int i) const { return items_[static_cast<size_t>(i)]; }
    void Set(int i, const TGridRect& r) { items_[static_cast<size_t>(i)] = r; }
    // Appends the normalised range of two cells and returns its index.
    int Add(TGridCoord a, TGridCoord b);
    int Add(const TGridRect& r);
    void Delete(int i) { items_.erase(items_.begin() + i); }
    void Clear() { items_.clear(); }
    // Whether any range holds the cell.
    bool InAny(int ACol, int ARow) const;
    // Exactly one range that is a single cell.
    bool IsSingleCell() const;

private:
    std::vector<TGridRect> items_;
};
