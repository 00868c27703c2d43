// Sorting the rows of a card grid: the keys from the columns' sort numbers, or from a list of column
// indexes, and the rows ordered by them in n log n.
#pragma once

#include <vector>

#include "cards/core/QvsgRowInfoList.h"

class CCapInfo;

// The sort keys of a grid whose data columns show columns (null where a column has no descriptor): the
// descriptors with a positive SortOrder, by ascending SortOrder; without any, the descriptors at indexes
// (data-column numbers) up to the first negative index or the first beyond the columns.
std::vector<const CCapInfo*> CollectSortKeys(const std::vector<const CCapInfo*>& columns,
                                             const std::vector<int>& indexes);
// Orders the entries from 1 on that carry data by keys (CCapInfo::SortCompare on each key's CellIndex, the
// first key that differs decides; equal rows keep their order); entries without data keep their places.
// Every FirstShownCol from entry 1 on becomes -1.
void SortRowInfos(TQvsgRowInfoList& rows, const std::vector<const CCapInfo*>& keys);
