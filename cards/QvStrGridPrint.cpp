// Printing of the card grid into any rectangle of any canvas at any scale: row colours, cell lines, group
// lines, repeat suppression below the first printed row, spans, vertical captions and the outer frame;
// see QvStrGrid.h.
#include "cards/QvStrGrid.h"

#include <algorithm>
#include <cmath>

#include "views/CapInfoAccess.h"

namespace {

// Prints a range of grid rows by walking rows and columns in unscaled grid pixels and converting
// each edge to canvas pixels. Print stores the scales first, because PrintCell and IsTateWrite
// read them from the grid, then computes each row before using its height and passes every visible
// cell to PrintCell. Each cell draws its background, its right and, where needed, bottom line, and
// its text. The outer frame comes last, over the cell lines, from the extent actually printed.
int GridPrintTrunc(double v) { return static_cast<int>(std::trunc(v)); }

void Line(TCanvas& canvas, int x0, int y0, int x1, int y1) {
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

}  // namespace

void TQvStrGrid::Print(TCanvas& canvas, const TRect& rect, double xScale, double yScale, int startRow, int rowCount) {
    XScale = xScale;
    YScale = yScale;
    const int endRow = std::min(RowCount(), startRow + rowCount);
    if (startRow < 0 || startRow >= endRow) return;
    canvas.Font().Assign(Font());
    // When transposed, texts and widths belong to grid columns, so all of them are computed before
    // the first row reads a width.
    if (ExchColRow)
        for (int c = FixedCols(); c < ColCount(); ++c) CheckCellsData(c);
    const int lw = GridLineWidth();
    // Positions add up in grid pixels and are scaled only afterwards, so rounding does not build
    // up. At scale 1.5 with 17-pixel rows and 1-pixel lines, the first row runs from 1 to 27 and
    // the second starts at 28.
    int y0 = lw;
    int firstTop = -1, lastBottom = -1, blockRight = -1;
    bool firstRow = true;
    for (int row = startRow; row < endRow; ++row) {
        // This can hide the row or change its height, so it must come before RowHeights is read.
        if (!ExchColRow) CheckCellsData(row);
        const int top = GridPrintTrunc(rect.Top + y0 * yScale);
        if (top >= rect.Bottom) break;
        const int height = RowHeights(row);
        // A hidden row has minus the line width as its height and takes no space, so y0 stays
        // where it is.
        if (height < 1) continue;
        const int bottom = GridPrintTrunc(rect.Top + (y0 + height) * yScale);
        // Stays true through caption rows that directly follow the first printed row. A page
        // starting at a data row thus shows its repeated values in full.
        firstRow = firstTop < 0 || (firstRow && row < FixedRows());
        if (firstTop < 0) firstTop = top;
        int x0 = lw;
        for (int col = 0; col < ColCount(); ++col) {
            const int left = GridPrintTrunc(rect.Left + x0 * xScale);
            if (left >= rect.Right) break;
            const int width = ColWidths(col);
            x0 += width + lw;
            if (width < 1) continue;
            TRect cell{left, top, GridPrintTrunc(rect.Left + (x0 - lw) * xScale), bottom};
            if (SpanFlag()) {
                const int cs = GetColSpan(col, row), rs = GetRowSpan(col, row);
                // A span of 0 or less marks a cell covered by a neighbour, which has already been
                // enlarged over it.
                if (cs <= 0 || rs <= 0) continue;
                for (int k = 1; k < cs && col + k < ColCount(); ++k) cell.Right += GridPrintTrunc((ColWidths(col + k) + lw) * xScale);
                for (int k = 1; k < rs && row + k < RowCount(); ++k) cell.Bottom += GridPrintTrunc((RowHeights(row + k) + lw) * yScale);
            }
            PrintCell(canvas, col, row, cell, row < FixedRows() || col < FixedCols(), firstRow);
            blockRight = std::max(blockRight, cell.Right);
        }
        y0 += height + lw;
        lastBottom = bottom;
    }
    if (firstTop < 0) return;

    // The outer frame: thick at the sides, at the top of the grid and at its end; thin where the block is
    // cut from rows printed on another page.
    TPen saved;
    saved.Assign(canvas.Pen());
    canvas.Pen().Color = clBlack;
    canvas.Pen().Style = psSolid;
    canvas.Pen().Mode = pmCopy;
    // At least one pixel is kept at small scales: with 1-pixel lines, 0.4 would truncate to 0 for
    // both widths, while 4 gives 8 and 4.
    const int thick = std::max(1, GridPrintTrunc(2 * lw * yScale));
    const int thin = std::max(1, GridPrintTrunc(lw * yScale));
    const int left = GridPrintTrunc(rect.Left + lw * xScale);
    const int top = GridPrintTrunc(rect.Top + lw * yScale);
    canvas.Pen().Width = thick;
    Line(canvas, left, top, left, lastBottom);
    Line(canvas, blockRight, top, blockRight, lastBottom);
    canvas.Pen().Width = startRow == 0 ? thick : thin;
    Line(canvas, left, top, blockRight, top);
    // Thick only when the requested range reaches the grid's end: 40 rows from row 60 do so in a
    // grid of 100.
    canvas.Pen().Width = startRow + rowCount >= RowCount() ? thick : thin;
    Line(canvas, left, lastBottom, blockRight, lastBottom);
    canvas.Pen().Assign(saved);
}

void TQvStrGrid::PrintCell(TCanvas& canvas, int col, int row, const TRect& cellRect, bool fixed, bool firstRow) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return;
    CheckCellsData(ExchColRow ? col : row);
    if (!ExchColRow && row + 1 < RowCount()) CheckCellsData(row + 1);  // the group line reads the next row
    const CCapInfo* cap = CapOfCol(ExchColRow ? row : col);
    const AnsiString text =
        !fixed && !firstRow && cap && Suppressed(col, row) ? CapAccess::DittoMark(cap) : Cells(col, row);
    const int lw = GridLineWidth();
    const int w = fixed ? std::max(1, GridPrintTrunc(2 * lw * YScale)) : std::max(1, GridPrintTrunc(lw * YScale));

    // Background.
    canvas.Brush().Style = bsSolid;
    // Stripes follow the grid row number, not the position on the page, so they do not shift at a
    // page break.
    canvas.Brush().Color = fixed ? FixedColor() : row % 2 == 1 ? Color() : StripeColor();
    TRect back = cellRect;
    // The lines along the left and top edges belong to the neighbours and reach about half their
    // width into this cell; a 3-pixel line leaves 2 pixels free.
    back.Left += (w + 1) / 2;
    back.Top += (w + 1) / 2;
    canvas.FillRect(back);

    // Margins in grid pixels, scaled.
    double mx = 1.0, my = 0.0;
    if (DefaultRowHeight() >= 18 && !fixed) mx = 3.0, my = 1.0;
    int sx = GridPrintTrunc(mx * XScale), sy = GridPrintTrunc(my * YScale);
    if (sx < 0) sx = 1;
    if (sy < 0) sy = 1;

    // Lines.
    canvas.Pen().Color = clBlack;
    canvas.Pen().Style = psSolid;
    canvas.Pen().Mode = pmCopy;
    canvas.Pen().Width = w;
    Line(canvas, cellRect.Right, cellRect.Top, cellRect.Right, cellRect.Bottom);
    // Passing false leaves out the closing line under the grid's last row, which the outer frame
    // in Print draws.
    if (fixed || GroupLineUnder(col, row, false)) Line(canvas, cellRect.Left, cellRect.Bottom, cellRect.Right, cellRect.Bottom);

    // Text.
    TGridColumn* column = col < GridColumns()->Count() ? GridColumns()->Items(col) : nullptr;
    unsigned flags = DT_NOPREFIX | DT_EDITCONTROL;
    if (column && column->Wordwrap()) flags |= DT_WORDBREAK;
    if (!column || !column->MultiLine) flags |= DT_SINGLELINE;
    const bool captionRow = row < FixedRows();
    const bool fixedCol = !captionRow && col < FixedCols();
    if (captionRow)
        flags |= DT_CENTER;
    else if (fixedCol)
        flags |= DT_RIGHT;
    else if (column)
        flags |= column->Alignment() == taRightJustify ? DT_RIGHT : column->Alignment() == taCenter ? DT_CENTER : DT_LEFT;
    TRect textRect{cellRect.Left + sx + w, cellRect.Top + sy + w, cellRect.Right - sx - w, cellRect.Bottom - w};
    if (captionRow || fixedCol) {
        // DT_CALCRECT changes the rectangle it is given, so a copy is measured. Captions then sit
        // at the bottom and row numbers in the middle: with room 40 and height 16, the top moves
        // by 24 or 12.
        TRect measure = textRect;
        const int height = DrawText(canvas, text, measure, flags | DT_CALCRECT);
        const int room = textRect.Bottom - textRect.Top;
        textRect.Top += captionRow ? room - height : (room - height) / 2;
    }
    // Vertical writing is used only when the caption and a margin of 8 scaled pixels do not fit
    // across the cell, spanned columns included.
    if (captionRow && column && column->TateWrite() && canvas.TextWidth(text) + 8.0 * XScale > cellRect.Width())
        TateDrawStr(canvas, cellRect, text, textRect, flags);
    else
        DrawCellEscStr(canvas, cellRect, text, textRect, flags, true);  // a printed figure is never cut
}

bool TQvStrGrid::IsTateWrite(int col, int row) {
    if (row < 0 || row >= FixedRows() || col < 0 || col >= ColCount()) return false;
    TGridColumn* column = col < GridColumns()->Count() ? GridColumns()->Items(col) : nullptr;
    if (!column || !column->TateWrite()) return false;
    int span = 1;
    if (SpanFlag()) {
        span = GetColSpan(col, row);
        // A covered cell has no caption of its own to write.
        if (span <= 0 || GetRowSpan(col, row) <= 0) return false;
    }
    int width = ColWidths(col);
    for (int k = 1; k < span && col + k < ColCount(); ++k) width += ColWidths(col + k);
    return Canvas().TextWidth(Cells(col, row)) + 8.0 * XScale > width;
}
