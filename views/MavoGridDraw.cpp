// TMavoGrid drawing: plain cells (column fonts and alignment, the selection ranges highlighted, merged
// blocks drawn by their owner), the row number column widened to its numbers, and printing the cells onto a
// canvas at a scale.
#include <algorithm>
#include <cmath>

#include "views/MavoGrid.h"

void TMavoGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // A cell of a merged block draws the whole block, as its owner.
    TRect r = ARect;
    if (SpanFlag()) MergeSpan(ACol, ARow, r);
    if (ACol == 0 && !FPrinting) {
        // The row-number column holds its text and two blanks inside the margins the cell's text keeps,
        // measured in the font it is drawn in, and at once for the widest number (the last row's), so that
        // no number is cut and the column does not widen as rows come into view.
        TFont saved;
        saved.Assign(Canvas().Font());
        if (TGridColumn* col = ColItem(0)) Canvas().Font().Assign(col->FixCellFont());
        const int margins = 2 * (2 + (DefaultRowHeight() >= 18 ? 1 : 0)) + 2;
        const int w = std::max(Canvas().TextWidth(Cells(0, ARow) + "  "),
                               Canvas().TextWidth(Cells(0, RowCount() - 1) + "  ")) + margins;
        Canvas().Font().Assign(saved);
        if (w > ColWidths(0)) SetColWidths(0, w);
    }
    DrawCellA(Canvas(), ACol, ARow, r);
}

void TMavoGrid::DrawCellA(TCanvas& canv, int ACol, int ARow, const TRect& ARect) {
    TGridColumn* col = ColItem(ACol);
    if (!col) return;
    const bool fixed = ACol < FixedCols() || ARow < FixedRows();
    AnsiString text = Cells(ACol, ARow);
    if (fixed) {
        canv.Font().Assign(col->FixCellFont());
        if (ARow == 0 && text.IsEmpty()) text = col->Caption();
        canv.Brush().Color = FixedColor();
    } else {
        canv.Font().Assign(col->Font());
        if (FSelRanges.InAny(ACol, ARow)) {
            canv.Brush().Color = clHighlight;
            canv.Font().SetColor(clHighlightText);
        } else {
            canv.Brush().Color = Color();
        }
    }
    if (!FPrinting) canv.FillRect(ARect);
    int inset = 1 + (DefaultRowHeight() >= 18 ? 1 : 0) + (fixed ? 1 : 0);
    TRect r{ARect.Left + inset, ARect.Top + inset, ARect.Right - inset, ARect.Bottom - inset};
    const int h = canv.TextHeight("A");
    if (r.Height() < h) {
        r.Top -= (h - r.Height()) / 2;
        r.Bottom = r.Top + h;
    }
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX;
    if (col->Wordwrap()) flags |= DT_WORDBREAK;
    if (ARow < FixedRows()) {
        flags |= DT_CENTER | DT_BOTTOM | DT_SINGLELINE;
    } else {
        switch (col->Alignment()) {
            case taCenter: flags |= DT_CENTER; break;
            case taRightJustify: flags |= DT_RIGHT; break;
            default: break;
        }
    }
    r.Left += 2;
    canv.Brush().Style = bsClear;
    DrawText(canv, text, r, flags);
    canv.Brush().Style = bsSolid;
}

void TMavoGrid::PrintCell(TCanvas& canv, int ACol, int ARow, const TRect& ARect) {
    const bool fixed = ACol < FixedCols() || ARow < FixedRows();
    const int lw = std::max(1, static_cast<int>(std::lround(GridLineWidth() * FPrintScaleX)));
    canv.Brush().Color = fixed ? FixedColor() : Color();
    canv.FillRect(ARect);
    canv.Pen().Color = clBlack;
    canv.Pen().Width = fixed ? lw * 2 : lw;
    canv.MoveTo(ARect.Right, ARect.Top);
    canv.LineTo(ARect.Right, ARect.Bottom);
    canv.LineTo(ARect.Left, ARect.Bottom);
    FPrinting = true;
    DrawCellA(canv, ACol, ARow, ARect);
    FPrinting = false;
}

void TMavoGrid::Print(TCanvas& Canvas, const TRect& Rect, double ScaleX, double ScaleY, int FromRow, int RowCount_) {
    FPrintScaleX = ScaleX;
    FPrintScaleY = ScaleY;
    const int lastRow = std::min(FromRow + RowCount_, RowCount() - 1);
    const int lw = GridLineWidth();
    int y = Rect.Top, right = Rect.Left;
    for (int r = FromRow; r <= lastRow && y < Rect.Bottom; ++r) {
        const int h = static_cast<int>(std::lround((RowHeights(r) + lw) * ScaleY));
        int x = Rect.Left;
        for (int c = 0; c < ColCount() && x < Rect.Right; ++c) {
            const int w = static_cast<int>(std::lround((ColWidths(c) + lw) * ScaleX));
            PrintCell(Canvas, c, r, TRect{x, y, std::min(x + w, Rect.Right), std::min(y + h, Rect.Bottom)});
            x += w;
        }
        right = std::max(right, std::min(x, Rect.Right));
        y += h;
    }
    const int frame = std::max(1, static_cast<int>(std::lround(lw * ScaleX))) * 2;
    Canvas.Pen().Color = clBlack;
    Canvas.Pen().Width = frame;
    Canvas.MoveTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Left, y);
    Canvas.MoveTo(right, Rect.Top);
    Canvas.LineTo(right, y);
    if (FromRow == 0) {
        Canvas.MoveTo(Rect.Left, Rect.Top);
        Canvas.LineTo(right, Rect.Top);
    }
    if (lastRow == RowCount() - 1) {
        Canvas.MoveTo(Rect.Left, y);
        Canvas.LineTo(right, y);
    }
}
