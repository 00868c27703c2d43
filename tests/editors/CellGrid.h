// A result grid to drag cells from: one fixed column and row, a data column for each descriptor of the
// 顧客 list (区分, 都市), the list on the grid's Tag and each descriptor on its heading; 都市 holds 大阪 in
// row 2 and O'Neil in row 3. The drag object starts on column 都市.
#pragma once
#include "CondTestData.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

struct CellGrid {
    CellGrid() {
        grid.SetColCount(3);
        grid.SetRowCount(4);
        grid.SetFixedCols(1);
        grid.SetFixedRows(1);
        grid.Tag = reinterpret_cast<intptr_t>(caps.get());
        grid.SetObjects(1, 0, CapAt(caps.get(), 0));
        grid.SetObjects(2, 0, CapAt(caps.get(), 1));
        grid.SetCells(2, 2, "大阪");
        grid.SetCells(2, 3, "O'Neil");
        object.SourceControl = &grid;
        object.DragCol = 2;
    }
    std::unique_ptr<CCapInfoList> caps = MakeCaps({"顧客.区分", "顧客.都市"});
    TStringGridEx grid;
    TQvDragObject object;
};
