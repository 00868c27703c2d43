// A record grid like the card's and the main window's: one fixed column and row, and a data column for each
// descriptor of a list, the descriptor on the column's heading.
#pragma once
#include "editors/columns/CapEditRules.h"
#include "folders/columns/CapInfoList.h"
#include "views/StringGridEx.h"

inline void PutOnHeadings(TStringGridEx& grid, CCapInfoList* list) {
    const int n = CapEditRules::ListCount(list);
    grid.SetColCount(n + 1);
    grid.SetRowCount(2);
    grid.SetFixedCols(1);
    for (int i = 0; i < n; ++i) grid.SetObjects(i + 1, 0, CapEditRules::ListAt(list, i));
}
