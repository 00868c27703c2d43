// Fonts and fitting cell texts of the extended grid.
#include "views/QvuGrid.h"

#include "vcl/Canvas.h"
#include "views/GridColumns.h"
#include "views/StringGridEx.h"

namespace {

// Room around a cell text: rows need 6 pixels more than the text, columns 11.
constexpr int kRowMargin = 6;
constexpr int kColMargin = 11;

// The extent of text laid out centred without prefix handling; false when it measures nothing.
bool Measure(TCanvas& canvas, const AnsiString& text, int& width, int& height) {
    TRect r;
    if (DrawText(canvas, text, r, DT_NOPREFIX | DT_CALCRECT | DT_CENTER) <= 0) return false;
    width = r.Width();
    height = r.Height();
    return true;
}

// Keeps the last keep line-break characters of text (a CR LF pair counts as two) and blanks the others.
AnsiString KeepLastBreaks(AnsiString text, int keep) {
    for (int i = text.Length(); i >= 1; --i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        if (keep > 0)
            --keep;
        else
            text[i] = ' ';
    }
    return text;
}

}  // namespace

void QvuSetGridFont(TStringGridEx* grid, const TFont& font) {
    grid->Font().Assign(font);
    TGridColumns* columns = grid->GridColumns();
    for (int i = 0; i < grid->ColCount() && i < columns->Count(); ++i) {
        columns->Items(i)->Font().Assign(font);
        columns->Items(i)->FixCellFont().Assign(font);
    }
    grid->Canvas().Font().Assign(font);
    const int h = grid->Canvas().TextHeight("A");
    grid->SetDefaultRowHeight(h < 14 ? h + 4 : h + 6);
}

void QvuSetCellText(TStringGridEx* grid, int col, int row, const AnsiString& text) {
    const int colSpan = grid->GetColSpan(col, row);
    const int rowSpan = grid->GetRowSpan(col, row);
    if (colSpan <= 0 || rowSpan <= 0) return;  // covered by another cell's span
    AnsiString shown = text;
    int w = 0, h = 0;
    if (Measure(grid->Canvas(), shown, w, h)) {
        int rowsHeight = 0;
        for (int r = row; r < row + rowSpan; ++r) rowsHeight += grid->RowHeights(r);
        if (rowsHeight < h + kRowMargin) {
            // Too tall: at most one line per spanned row, then the rows grow as far as still needed.
            shown = KeepLastBreaks(shown, rowSpan - 1);
            Measure(grid->Canvas(), shown, w, h);
            if (rowsHeight < h + kRowMargin)
                for (int r = row; r < row + rowSpan; ++r) grid->SetRowHeights(r, (h + kRowMargin) / rowSpan);
        }
        int colsWidth = 0;
        for (int c = col; c < col + colSpan; ++c) colsWidth += grid->ColWidths(c);
        if (colsWidth < w + kColMargin)
            for (int c = col; c < col + colSpan; ++c) grid->SetColWidths(c, (w + kColMargin) / colSpan);
    }
    grid->SetCells(col, row, shown);
}
