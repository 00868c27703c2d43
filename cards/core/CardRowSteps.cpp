// The selected rows of a grid for the card's steps.
#include "cards/core/CardRowSteps.h"

#include <algorithm>

void CCardRowSteps::Build(int first, int rowCount, const std::function<bool(int)>& selected) {
    rows_.clear();
    // Ascending order keeps rows_ sorted without a sort, which the binary searches of Next and
    // Prior rely on.
    for (int r = std::max(first, 0); r < rowCount; ++r)
        if (selected(r)) rows_.push_back(r);
    rowCount_ = rowCount;
}

// row itself need not be selected: with rows 2, 5 and 9, Next(3) is 5 and Next(5) is 9, while
// Prior(5) is 2.
int CCardRowSteps::Next(int row) const {
    auto it = std::upper_bound(rows_.begin(), rows_.end(), row);
    return it == rows_.end() ? -1 : *it;
}

int CCardRowSteps::Prior(int row) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), row);
    return it == rows_.begin() ? -1 : *(it - 1);
}
