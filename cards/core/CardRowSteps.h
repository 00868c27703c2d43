// CCardRowSteps: the selected rows of a result grid as a sorted list, so that the card steps from one
// selected row to the next or the previous one by a binary search instead of a walk over the grid's rows.
// Built once when the card is shown (one pass over the row marks); the grid's selection does not change
// while its card is shown.
#pragma once
#include <functional>
#include <vector>

class CCardRowSteps {
public:
    // Collects the rows first .. rowCount - 1 for which selected answers true.
    void Build(int first, int rowCount, const std::function<bool(int)>& selected);
    // The row count the list was built for (-1 before the first build).
    int RowCount() const { return rowCount_; }
    int Count() const { return static_cast<int>(rows_.size()); }
    // The first selected row; -1 when none is.
    int First() const { return rows_.empty() ? -1 : rows_.front(); }
    // The nearest selected row after row / before row; -1 when there is none.
    int Next(int row) const;
    int Prior(int row) const;

private:
    std::vector<int> rows_;
    int rowCount_ = -1;
};
