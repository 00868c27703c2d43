// TMavoGridPr: one cell on the page (spans, text, font, fill, lines) and the text drawing with escapes and
// in vertical writing, the grid's own drawing steps applied to the printer's canvas.
#include "views/MavoGridPr.h"
#include "views/StringGridEx.h"

namespace {
int PrDrawTrunc(double v) { return static_cast<int>(v); }
}  // namespace

void TMavoGridPr::DrawCell(int c, int r, TCellFrame& cell, int prevCol, int prevRow, bool fixed) {
    TStringGridEx* g = TheGrid;
    const double line = g->GridLineWidth();
    // 1. A hidden column takes no room.
    if (g->ColWidths(c) <= 0) return;
    const double advance = (g->ColWidths(c) + line) * Xratio * FpvRatioX;
    // 2. A cell inside a span drawn before is passed; a span cut by a page break is drawn again from here.
    const int rawCs = g->GetColSpan(c, r), rawRs = g->GetRowSpan(c, r);
    int cs = rawCs, rs = rawRs;
    if (cs < 1 && prevCol != c - 1) cs += g->GetColSpan(c + cs, r);
    if (rs < 1 && prevRow != r - 1) rs += g->GetRowSpan(c, r + rs);
    if (cs < 1 || rs < 1) {
        cell.x += advance;
        return;
    }
    // 3. The span's size, cut at the printable edge.
    double w = g->ColWidths(c) * Xratio * FpvRatioX;
    const double maxX = (PrtMargin.Left + PrintWidth) * FpvRatioX;
    for (int k = 1; k < cs && c + k < g->ColCount(); ++k) {
        const double wider = w + (g->ColWidths(c + k) + line) * Xratio * FpvRatioX;
        if (cell.x + wider > maxX) break;
        w = wider;
    }
    double h = g->RowHeights(r) * Yratio * FpvRatioY;
    const double maxY = (PrtMargin.Top + PrintHeight) * FpvRatioY;
    for (int k = 1; k < rs && r + k < g->RowCount(); ++k) {
        const double taller = h + (g->RowHeights(r + k) + line) * Yratio * FpvRatioY;
        if (cell.y + taller > maxY) break;
        h = taller;
    }
    const TRect R{PrDrawTrunc(cell.x), PrDrawTrunc(cell.y), PrDrawTrunc(cell.x + w), PrDrawTrunc(cell.y + h)};
    // 4.
    if (OnDrawCell) {
        OnDrawCell(c, r, R);
        cell.x += advance;
        return;
    }
    // 5. The text: the callback's, else the cell's where the span begins.
    AnsiString text;
    bool topLine = true;
    if (OnGetCellString)
        OnGetCellString(text, topLine, c, r, firstLine_);
    else
        text = g->Cells(rawCs < 1 ? c + rawCs : c, rawRs < 1 ? r + rawRs : r);
    // 6. Flags and placement.
    TGridColumn* col = c < g->GridColumns()->Count() ? g->GridColumns()->Items(c) : nullptr;
    unsigned flags = DT_NOPREFIX | DT_EDITCONTROL;
    if (col && col->Wordwrap()) flags |= DT_WORDBREAK;
    if (!col || !col->MultiLine) flags |= DT_SINGLELINE;
    enum { kTop, kBottom, kMiddle } down = kTop;
    if (r < g->FixedRows()) {
        flags |= DT_CENTER;
        down = kBottom;
    } else if (c < g->FixedCols()) {
        flags |= DT_RIGHT;
        down = kMiddle;
    } else if (col && col->Alignment() == taRightJustify) {
        flags |= DT_RIGHT;
    } else if (col && col->Alignment() == taCenter) {
        flags |= DT_CENTER;
    }
    // 7. Font and fill.
    if (fixed) {
        SetCanvasFont(col ? col->FixCellFont() : g->Font());
        Canvas->Brush().Color = g->FixedColor();
    } else {
        SetCanvasFont(col ? col->Font() : g->Font());
        Canvas->Brush().Color = r % 2 ? g->Color() : g->StripeColor();
    }
    Canvas->Brush().Style = bsSolid;
    // 8.
    TRect T{R.Left + mx_, R.Top + my_, R.Right - mx_, R.Bottom - my_};
    // 9. The preview's zoom, vertical writing of a heading too narrow for its text, the scale.
    int size = Canvas->Font().Size();
    if (FpvRatioY != 1 && ScreenRatioY != 1000) size = PrDrawTrunc(size * ScreenRatioY / 1000.0);
    Canvas->Font().SetSize(size);
    const bool vertical = fixed && col && col->TateWrite() && R.Width() < Canvas->TextWidth(text) + 2 * mx_;
    if (Scale != 100) Canvas->Font().SetSize(PrDrawTrunc(size * Scale / 100.0 + 0.5));
    // 10. Placement down.
    if (!vertical && down != kTop) {
        TRect m = T;
        const int th = DrawText(*Canvas, text, m, flags | DT_CALCRECT);
        if (th > 0) {
            if (down == kBottom)
                T.Top = T.Bottom - th;
            else
                T.Top += (T.Height() - th) / 2;
        }
    }
    // 11. Text, then lines.
    if (vertical)
        TateDrawStr(R, text, T);
    else
        DrawCellEscStr(R, text, T, flags);
    if (DrawLine) {
        Canvas->Brush().Style = bsClear;
        const double l = line * Xratio * FpvRatioX;
        const int savedWidth = Canvas->Pen().Width;
        Canvas->Pen().Color = clBlack;
        Canvas->Pen().Width = PrDrawTrunc(l * (fixed ? FFixedGridWidth : FNormalGridWidth));
        const int L = PrDrawTrunc(cell.x), Tp = PrDrawTrunc(cell.y), Rt = PrDrawTrunc(cell.x + w + l), B = PrDrawTrunc(cell.y + h + l);
        if (fixed || !MavoLine) {
            Canvas->Rectangle(L, Tp, Rt, B);
        } else {
            if (topLine) {
                Canvas->MoveTo(L, Tp);
                Canvas->LineTo(Rt, Tp);
            }
            Canvas->MoveTo(L, Tp);
            Canvas->LineTo(L, B);
        }
        Canvas->Pen().Width = savedWidth;
    }
    // 12.
    cell.x += advance;
}

void TMavoGridPr::ProcEsc(const AnsiString& Esc) {
    if (TheGrid && Canvas) TheGrid->ProcEsc(*Canvas, Esc);
}

void TMavoGridPr::DrawCellEscStr(const TRect& FRect, const AnsiString& S, const TRect& DRect, unsigned Flags) {
    if (!TheGrid || !Canvas) return;
    // The cell takes its fill first; the grid's step fills it again when an escape changed the colour.
    Canvas->Brush().Style = bsSolid;
    Canvas->FillRect(FRect);
    // A printed figure is never cut at its cell's line: too wide, it is drawn smaller.
    TheGrid->DrawCellEscStr(*Canvas, FRect, S, DRect, Flags, true);
}

void TMavoGridPr::TateDrawStr(const TRect& FRect, const AnsiString& S, const TRect& DRect) {
    if (!TheGrid || !Canvas) return;
    Canvas->Brush().Style = bsSolid;
    Canvas->FillRect(FRect);
    TheGrid->TateDrawStr(*Canvas, FRect, S, DRect, DT_NOPREFIX | DT_NOCLIP);
}
