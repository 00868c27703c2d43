// Sorting the rows of a card grid; see QvGridSort.h.
#include "cards/core/QvGridSort.h"

#include <algorithm>

#include "folders/columns/CapInfo.h"

std::vector<const CCapInfo*> CollectSortKeys(const std::vector<const CCapInfo*>& columns,
                                             const std::vector<int>& indexes) {
    std::vector<const CCapInfo*> keys;
    for (const CCapInfo* c : columns)
        if (c && c->SortOrder > 0) keys.push_back(c);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CCapInfo* a, const CCapInfo* b) { return a->SortOrder < b->SortOrder; });
    if (!keys.empty()) return keys;
    for (int i : indexes) {
        if (i < 0 || i >= static_cast<int>(columns.size())) break;
        if (columns[static_cast<size_t>(i)]) keys.push_back(columns[static_cast<size_t>(i)]);
    }
    return keys;
}

void SortRowInfos(TQvsgRowInfoList& rows, const std::vector<const CCapInfo*>& keys) {
    if (keys.empty()) return;
    std::vector<int> slots;
    std::vector<TStringList*> data;
    for (int i = 1; i < rows.Count(); ++i)
        if (rows[i].RowData) {
            slots.push_back(i);
            data.push_back(rows[i].RowData);
        }
    std::stable_sort(data.begin(), data.end(), [&keys](const TStringList* a, const TStringList* b) {
        for (const CCapInfo* k : keys)
            if (int c = k->SortCompare(a, b)) return c < 0;
        return false;
    });
    for (size_t j = 0; j < slots.size(); ++j) rows[slots[j]].RowData = data[j];
    rows.ResetShown(1);
}
