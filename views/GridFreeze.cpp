// Freezing and releasing data columns and rows of a result grid.
#include "views/GridFreeze.h"

#include <algorithm>

#include "views/StringGridEx.h"

void ToggleFreeze(TStringGridEx* g, bool Columns, int X, int Y) {
    const int frozen = Columns ? g->FixedDatCols() : g->FixedDatRows();
    const int first = Columns ? g->LeftCol() : g->TopRow();
    const int count = Columns ? g->ColCount() : g->RowCount();
    auto set = [g, Columns](int data, int index) {
        if (Columns) g->SetFixedColsEx(g->FixedColCap(), data, index);
        else g->SetFixedRowsEx(g->FixedRowCap(), data, index);
    };
    if (frozen > 0) {
        set(0, 0);
        // first was read before the release, the fixed count after it. With one fixed column left,
        // first 8 and three frozen columns, the view goes back to column 5.
        const int back = std::max(Columns ? g->FixedCols() : g->FixedRows(), first - frozen);
        if (Columns) g->SetLeftCol(back);
        else g->SetTopRow(back);
        return;
    }
    int col = -1, row = -1;
    g->MouseToCell(X, Y, col, row);
    const int at = Columns ? col : row;
    // With first 4 and the point in column 6, three columns are frozen from column 4 on. A point
    // before first or in the last column freezes nothing, so something is left to scroll.
    if (at >= first && at < count - 1) set(at - first + 1, first);
}
