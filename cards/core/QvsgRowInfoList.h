// TQvsgRowInfoList: what a card grid keeps per row (per column when transposed) - the first column whose
// value is shown in full (-1: not computed yet) and the row's data (not owned; null for caption rows and
// rows without data). Entry 0 is the caption entry.
#pragma once

#include <cstddef>
#include <vector>

class TStringList;

struct TQvsgRowInfo {
    int FirstShownCol = -1;
    TStringList* RowData = nullptr;
};

class TQvsgRowInfoList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Grows with new entries (-1, null) or shrinks; negative counts count as 0.
    void SetCount(int n) { items_.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    TQvsgRowInfo& operator[](int i) { return items_[static_cast<size_t>(i)]; }
    const TQvsgRowInfo& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    void Clear() { items_.clear(); }
    void Delete(int i) { items_.erase(items_.begin() + i); }
    // Every FirstShownCol from entry `from` on back to -1, so the cells are computed again.
    void ResetShown(int from = 0) {
        for (size_t i = from < 0 ? 0 : static_cast<size_t>(from); i < items_.size(); ++i) items_[i].FirstShownCol = -1;
    }

private:
    std::vector<TQvsgRowInfo> items_;
};
