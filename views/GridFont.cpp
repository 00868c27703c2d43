// SetGridFont over the extended grid.
#include "views/GridFont.h"

#include "views/GridColumns.h"
#include "views/StringGridEx.h"

void SetGridFont(TStringGridEx* grid, const TFont& font) {
    grid->Font().Assign(font);
    TGridColumns* columns = grid->GridColumns();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        columns->Items(i)->Font().Assign(font);
        columns->Items(i)->FixCellFont().Assign(font);
    }
    // TextHeight measures with the canvas font, so the font must be in place first. A height of 12
    // gives rows of 16, a height of 16 rows of 22.
    grid->Canvas().Font().Assign(font);
    int h = grid->Canvas().TextHeight("A");
    grid->SetDefaultRowHeight(h < 14 ? h + 4 : h + 6);
}
