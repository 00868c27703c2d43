// TSvgFrame: the class table with its bars.
#include "app/analyses/SvgFrame.h"

#include "io/CsvFile.h"
#include "rtl/StringList.h"
#include "summary/analyses/ChangeClasses.h"
#include "vcl/Clipboard.h"
#include "vcl/Keys.h"
#include "views/GridColumns.h"
#include "views/StringGridEx.h"

// Shows class totals as a four-column grid and paints a bar for each marked row in the last
// column. SetGridCells takes the finished rows from ChangeClasses, writes their texts and stores
// the bar values in arrays indexed by grid row, header included. Recalc then derives the common
// scale that GetZeroPos and GetBarRect use when DrawCell paints. The order is fixed: SetCount
// clears the values, SetValue fills them, Recalc scales them.
TSvgFrame::TSvgFrame(QWidget* parent) : TFrame(parent) {
    Grid = new TStringGridEx(this);
    Grid->SetAlign(alClient);
    Grid->SetColCount(4);
    Grid->SetRowCount(2);
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(1);
    Grid->SetOptions(TGridOptions() << goFixedVertLine << goFixedHorzLine << goVertLine << goRangeSelect
                                    << goColSizing << goRowSelect << goThumbTracking);
    Grid->SetGridStyle(gsStriped);
    Grid->SetStripeColor(15137515);
    Grid->SetFixedCenter(true);
    Grid->SetDefaultRowHeight(18);
    const int widths[] = {73, 67, 66, 110};
    for (int c = 0; c < 4; ++c) Grid->SetColWidths(c, widths[c]);
    // The class label reads from the left; the kind's value and the subtotal are figures, right aligned.
    for (int c : {1, 2}) Grid->GridColumns()->Items(c)->SetAlignment(taRightJustify);
    Grid->SetCells(0, 0, "増減(%)");
    Grid->SetCells(2, 0, "小計");
    Grid->OnDrawCell = [this](TObject*, int col, int row, const TRect& rect, TGridDrawState) { DrawCell(col, row, rect); };
    Grid->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (!shift.Contains(ssCtrl)) return;
        if (key == 'C') {
            const AnsiString text = CopyText();
            // An empty selection leaves the clipboard as it was.
            if (!text.IsEmpty()) Clipboard()->SetAsText(text);
        } else if (key == 'A') {
            Grid->SetSelection(TGridRect{0, Grid->FixedRows(), Grid->ColCount() - 1, Grid->RowCount() - 1});
        }
    };
    OnResize = [this](TObject*) { GridReshape(); };
    SetCount(1);
}

bool TSvgFrame::SetGridCells(int upper, int lower, int step, int /*threshold*/, int kind, int mode,
                             const double* classTotals, const double* statusTotals) {
    // With an overlay, the box lying over this header cell shows the kind itself.
    if (!HeaderOverlay) Grid->SetCells(1, 0, ChangeClasses::KindHeader(kind));
    const std::vector<ChangeClasses::TRow> rows =
        ChangeClasses::TableRows(upper, lower, step, kind, mode, classTotals, statusTotals);
    Grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    Grid->SetCells(0, 0, mode == 1 ? "増減回数" : "増減（％）");
    // Must come before the loop: it drops the old marks and sizes the arrays, and SetValue ignores
    // rows outside them.
    SetCount(Grid->RowCount());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        Grid->SetCells(0, r, rows[i].Label);
        Grid->SetCells(1, r, rows[i].Value);
        Grid->SetCells(2, r, rows[i].Sub);
        Grid->SetCells(3, r, "");
        // Unmarked rows get no bar and do not influence the scale of the others.
        if (rows[i].Marked) SetValue(r, rows[i].Bar);
    }
    // Class indexes start at 0 and grid rows at 1 below the header, hence the added 1.
    zeroRow_ = 1 + ChangeClasses::ZeroClass(upper, step, mode);
    Recalc();
    GridReshape();
    return true;
}

// Discards all values and marks. A range of 0 keeps GetBarRect from drawing until the next Recalc;
// zero or a negative count gives empty arrays.
void TSvgFrame::SetCount(int n) {
    values_.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0);
    marks_.assign(values_.size(), false);
    range_ = 0;
}

void TSvgFrame::SetValue(int row, double value) {
    if (row < 0 || row >= GetCount()) return;
    marks_[static_cast<size_t>(row)] = true;
    values_[static_cast<size_t>(row)] = value;
}

bool TSvgFrame::IsMarked(int row) const { return row >= 0 && row < GetCount() && marks_[static_cast<size_t>(row)]; }

void TSvgFrame::Recalc() {
    bool first = true;
    for (int r = 0; r < GetCount(); ++r) {
        if (!IsMarked(r)) continue;
        const double v = values_[static_cast<size_t>(r)];
        if (first) max_ = min_ = v;
        if (v > max_) max_ = v;
        if (v < min_) min_ = v;
        first = false;
    }
    if (first) return;
    if (max_ < 0) max_ = 0;
    if (min_ > 0) min_ = 0;
    range_ = max_ - min_;
}

// With values from -30 to 10 and a cell from 0 to 102, the 2-pixel margin leaves 100 and the zero
// lies at 100 * 30 / 40 = 75. Without negative values it is the left edge.
int TSvgFrame::GetZeroPos(const TRect& rect) const {
    if (range_ > 0 && min_ < 0)
        return rect.Left + static_cast<int>((rect.Right - rect.Left - barMargin_) * (-min_ / range_));
    return rect.Left;
}

// Continuing that example, -30 gives a length of -75 and a bar from 0 to 75, and 10 gives one from
// 75 to 100. An unmarked row or a zero range yields a rectangle of no width, which DrawCell skips.
TRect TSvgFrame::GetBarRect(int row, const TRect& cell) const {
    TRect r{cell.Left, cell.Top + barInset_, cell.Right - barMargin_, cell.Bottom - barInset_};
    if (range_ <= 0 || !IsMarked(row)) return TRect{r.Left, r.Top, r.Left, r.Bottom};
    const int zero = GetZeroPos(cell);
    const double v = values_[static_cast<size_t>(row)];
    const int w = r.Right - r.Left;
    const int len = static_cast<int>(v / range_ * w);
    if (v < 0) return TRect{zero + len, r.Top, zero, r.Bottom};
    return TRect{zero, r.Top, zero + len, r.Bottom};
}

// Only texts and bars go; the grid keeps its number of rows.
void TSvgFrame::Clear() {
    SetCount(1);
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, r, "");
}

void TSvgFrame::SetGridProp(TStringGridEx* grid) {
    if (!grid) return;
    Grid->SetColor(grid->Color());
    Grid->SetFixedColor(grid->FixedColor());
    Grid->SetStripeColor(grid->StripeColor());
}

// Makes the frame as high as all its rows so that no scroll bar is needed. The reshape comes last
// because removing the bars can widen the area that column 3 fills.
void TSvgFrame::AdjustGridSize() {
    int h = 4;
    for (int r = 0; r < Grid->RowCount(); ++r) h += Grid->RowHeights(r) + Grid->GridLineWidth();
    SetHeight(h);
    Grid->SetScrollBars(ssNone);
    GridReshape();
}

// The bar column takes what the other three leave. A client width of 507 with the initial widths
// gives 507 - 206 - 4 = 297; with 10 pixels or less left, the column keeps its width.
void TSvgFrame::GridReshape() {
    const int rest = Grid->ClientWidth() - Grid->ColWidths(0) - Grid->ColWidths(1) - Grid->ColWidths(2) - 4;
    if (rest > 10) Grid->SetColWidths(3, rest);
    if (HeaderOverlay) {
        const TRect cell = Grid->CellRect(1, 0);
        // The geometry is relative to the parent, so the parent is set first. Qt hides a widget
        // when its parent changes, hence the show() at the end.
        HeaderOverlay->setParent(Grid);
        HeaderOverlay->setGeometry(cell.Left + 2, cell.Top + 2, cell.Width() - 2, cell.Height() - 2);
        HeaderOverlay->show();
    }
    Grid->Invalidate();
}

// Copies whole rows whichever columns are selected, and leaves out the header even if the
// selection reaches it.
AnsiString TSvgFrame::CopyText() const {
    const TGridRect sel = Grid->Selection();
    AnsiString text;
    for (int r = std::max(sel.Top, Grid->FixedRows()); r <= sel.Bottom && r < Grid->RowCount(); ++r) {
        TStringList cells;
        for (int c = 0; c < Grid->ColCount(); ++c) cells.Add(Grid->Cells(c, r));
        text += CCsvFile::XsvText(cells, '\t') + "\r\n";
    }
    return text;
}

void TSvgFrame::DrawCell(int col, int row, const TRect& rect) {
    TCanvas& canvas = Grid->Canvas();
    if (row == zeroRow_ && col < 3) {
        canvas.Pen().Color = clBlack;
        canvas.Pen().Width = 1;
        // Three adjacent lines around the lower edge make the thick rule below the zero row.
        for (int d = -1; d <= 1; ++d) {
            canvas.MoveTo(rect.Left, rect.Bottom + d);
            canvas.LineTo(rect.Right, rect.Bottom + d);
        }
    }
    if (col != 3 || row < Grid->FixedRows() || !IsMarked(row)) return;
    const int zero = GetZeroPos(rect);
    // The axis is needed only when bars go both ways; it runs on over the grid line so that it is
    // unbroken from row to row.
    if (range_ > 0 && min_ < 0 && zero > rect.Left) {
        canvas.Pen().Color = clBlack;
        canvas.MoveTo(zero, rect.Top);
        canvas.LineTo(zero, rect.Bottom + Grid->GridLineWidth());
    }
    const TRect bar = GetBarRect(row, rect);
    if (bar.Right <= bar.Left) return;
    // The colour follows the row's place relative to the zero line, not the sign of its value.
    canvas.Brush().Color = row <= zeroRow_ ? IncColor : DecColor;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(bar);
}
