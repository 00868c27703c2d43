// The card grid: layout of the column list, lazy cells, drawing, scrolling, sorting and widths; see
// QvStrGrid.h.
#include "cards/QvStrGrid.h"

#include <algorithm>
#include <cmath>

#include "cards/core/QvGridSort.h"
#include "folders/columns/CapInfoList.h"
#include "summary/SummaryMod.h"
#include "views/CapInfoAccess.h"
#include "views/QvuGrid.h"

namespace {

// Lays out a column list as captions, widths and spans, then fills in row texts only when a row is
// first needed. The layout stores each descriptor in its caption cells, where later steps look it
// up, and sets the fixed counts from which row indexes start, so it must come before rows are
// attached. SetRowData only records a string list with FirstShownCol at -1; CheckCellsData, called
// from drawing and printing, computes the texts and replaces the -1. Suppression and group lines
// then read that same field, and entry 0 of RowInfoList uses it for the grid-wide sizes.
CCapInfo* CapOf(void* object) { return static_cast<CCapInfo*>(object); }

TAlignment GridAlignmentOf(int align) { return align == 2 ? taRightJustify : align == 1 ? taCenter : taLeftJustify; }

}  // namespace

TQvStrGrid::TQvStrGrid(QWidget* parent) : TStringGridEx(parent) {
    SetDefaultRowHeight(17);
    SetFixedCenter(true);
    SetDrawHorzLine(false);
    SetGridStyle(gsStriped);
    SetOptions(TGridOptions{goVertLine, goHorzLine, goColSizing, goThumbTracking});
}

// AnsiString counts characters from 1, so stopping before Length() leaves out the last one: "a\nb"
// and "a\nb\n" both give 2.
int TQvStrGrid::count_line(const AnsiString& text) {
    int n = 1;
    for (int i = 1; i < text.Length(); ++i)
        if (text[i] == '\n') ++n;
    return n;
}

AnsiString TQvStrGrid::strip_crlf(const AnsiString& text) {
    AnsiString out;
    for (int i = 1; i <= text.Length(); ++i)
        if (text[i] != '\r' && text[i] != '\n') out += text[i];
    return out;
}

// Reads the descriptor from the first caption row, or from the first caption column when
// transposed. Fixed cells and positions outside the grid give null, and so does a data column that
// received no descriptor, so callers test the result.
CCapInfo* TQvStrGrid::CapOfCol(int col) const {
    if (ExchColRow) return col >= FixedRows() && col < RowCount() ? CapOf(Objects(0, col)) : nullptr;
    return col >= FixedCols() && col < ColCount() ? CapOf(Objects(col, 0)) : nullptr;
}

bool TQvStrGrid::Shown(const CCapInfo* cap) const {
    return TotalGrid || SumGrid ? CapAccess::Visible(cap) : CapAccess::DetailShown(cap);
}

AnsiString TQvStrGrid::LevelName(CCapInfo* cap, int level) const {
    return SummaryMod ? SummaryMod->GetRowName(cap, level) : CapAccess::RowName(cap, level);
}

// ---- The column list.

void TQvStrGrid::SetCapInfoList(CCapInfoList* list) {
    // While this is set, ColWidthsChanged returns early; otherwise the widths set by the layout
    // would be written back and counted as the user's changes.
    UpdatingCaps = true;
    BeginUpdate();
    ApplyCaps(list);
    EndUpdate();
    UpdatingCaps = false;
    SortKeys.clear();
    WidthChangeCount = 0;
}

void TQvStrGrid::ResetCapInfoList(CCapInfoList* list) {
    UpdatingCaps = true;
    BeginUpdate();
    ApplyCaps(list);
    EndUpdate();
    UpdatingCaps = false;
    // The cells may now belong to other descriptors, so the rows are marked as not computed and
    // CheckCellsData fills them again on the next draw.
    RowInfoList.ResetShown(0);
    SortRowInfos(RowInfoList, SortKeys);
    Invalidate();
    ++WidthChangeCount;
}

void TQvStrGrid::ApplyCaps(CCapInfoList* list) {
    caps_ = list;
    ClearSpan();
    const int count = list ? list->Count() : 0;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        // The index is the descriptor's position in the whole list, hidden ones included, because
        // ComputeRow and ComputeColumn use it to pick the string out of a data row.
        CapAccess::SetIndex(list->Get(i), i);
        if (Shown(list->Get(i))) ++shown;
    }
    const int levels = list ? list->GetRowCount() : 1;
    const int infos = RowInfoList.Count();
    // The fixed counts go to zero first so that the new row and column counts can be smaller than
    // the old fixed part; they are set again once the grid has its size.
    SetFixedCols(0);
    SetFixedRows(0);
    int fixedCols = 0;
    if (ExchColRow) {
        // One caption row comes on top of the shown descriptors, and at least one data row stays:
        // 5 shown give 6 rows, none gives 2.
        SetRowCount(shown < 1 ? 2 : shown + 1);
        SetColCount(std::max(infos, levels + 1));
        SetFixedRows(1);
        SetFixedCols(levels);
    } else {
        fixedCols = LineNum || TotalGrid ? 1 : 0;
        SetColCount(fixedCols + std::max(shown, 1));
        SetRowCount(std::max(infos, 2));
        SetFixedRows(1);
        SetFixedCols(fixedCols);
    }
    if (RowInfoList.Count() < 1) RowInfoList.SetCount(1);
    // Entry 0 belongs to the caption row and never holds data, so whatever it held before is
    // dropped.
    RowInfoList[0] = TQvsgRowInfo{};
    // Rows hidden earlier have a negative height and would stay hidden under the new layout.
    for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, DefaultRowHeight());
    if (ExchColRow)
        ApplyCapsTransposed(levels);
    else
        ApplyCapsAcross(levels, fixedCols);
    for (int r = 0; r < FixedRows(); ++r)
        for (int c = 0; c < FixedCols(); ++c) {
            SetCells(c, r, "");
            SetObjects(c, r, nullptr);
        }
    // Numbering cells.
    if (ExchColRow) {
        for (int c = FixedCols(); c < ColCount(); ++c) {
            SetCells(c, 0, AnsiString(c - FixedCols() + 1));
            SetObjects(c, 0, nullptr);
            GridColumns()->Items(c)->SetAlignment(taRightJustify);
        }
    } else if (fixedCols > 0) {
        GridColumns()->Items(0)->SetAlignment(taRightJustify);
        for (int r = FixedRows(); r < RowCount(); ++r) {
            // A placeholder; with LineNum on, ComputeRow writes the real number when the row is
            // computed.
            SetCells(0, r, "1");
            SetObjects(0, r, nullptr);
        }
    }
}

void TQvStrGrid::ApplyCapsTransposed(int levels) {
    TGridColumns* columns = GridColumns();
    for (int r = 0; r < RowCount(); ++r) ClearRow(r);
    for (int k = 0; k < levels; ++k) {
        SetColWidths(k, 20);
        columns->Items(k)->SetAlignment(taCenter);
        columns->Items(k)->MultiLine = levels > 1;
    }
    SetColSpan(0, 0, levels);
    DataColWidth = 20;
    int r = 1;
    for (int i = 0; caps_ && i < caps_->Count() && r < RowCount(); ++i) {
        CCapInfo* cap = caps_->Get(i);
        if (!CapAccess::Visible(cap)) continue;
        ClearRow(r);
        DataColWidth = std::max(DataColWidth, CapAccess::Width(cap));
        for (int k = 0; k < levels;) {
            SetObjects(k, r, cap);
            // A level that is not divided further takes all remaining caption columns. With 3
            // levels, a count of 2 at level 0 and 1 at level 1 gives spans 1 and 2, and k runs 0,
            // 1, 3. The descriptor always lands in column 0, where CapOfCol looks for it.
            const int colSpan = CapAccess::RowCount(cap, k) > 1 ? 1 : levels - k;
            SetRowSpan(k, r, std::max(caps_->GetColSpan(i, k), 1));
            SetColSpan(k, r, colSpan);
            QvuSetCellText(this, k, r, LevelName(cap, k));
            k += std::max(colSpan, 1);
        }
        ++r;
    }
    SetSpanFlag(levels > 1);
    for (int c = levels; c < ColCount(); ++c) {
        SetColWidths(c, DataColWidth);
        columns->Items(c)->SetAlignment(taRightJustify);
    }
}

void TQvStrGrid::ApplyCapsAcross(int levels, int fixedCols) {
    TGridColumns* columns = GridColumns();
    int c = fixedCols;
    for (int i = 0; caps_ && i < caps_->Count(); ++i) {
        CCapInfo* cap = caps_->Get(i);
        if (!Shown(cap)) continue;
        // The second pass below finds its descriptors through these row 0 objects, so they must be
        // in place first.
        SetObjects(c, 0, cap);
        SetCells(c, 0, CapAccess::Name(cap));
        SetColWidths(c, CapAccess::Width(cap));
        TGridColumn* column = columns->Items(c);
        column->SetAlignment(GridAlignmentOf(CapAccess::Align(cap)));
        column->MultiLine = false;
        column->SetTateWrite(CapAccess::VerticalHead(cap));
        ++c;
    }
    if (levels < 2) {
        SetSpanFlag(false);
        return;
    }
    // The layout so far counted one caption row; 3 levels add 2 more rows above the data.
    SetRowCount(RowCount() + levels - 1);
    SetFixedRows(levels);
    for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, DefaultRowHeight());
    for (int col = fixedCols; col < ColCount(); ++col) {
        CCapInfo* cap = CapOf(Objects(col, 0));
        if (!cap) continue;
        for (int level = 0; level < levels;) {
            SetObjects(col, level, cap);
            SetColSpan(col, level, caps_->GetColSpan(CapAccess::Index(cap), level));
            // An undivided level reaches down to the last caption row, and the step below skips
            // the rows it covers: with 3 levels, a count of 1 at level 1 gives a row span of 2 and
            // ends the loop.
            const int rowSpan = CapAccess::RowCount(cap, level) > 1 ? 1 : levels - level;
            SetRowSpan(col, level, rowSpan);
            columns->Items(col)->MultiLine = rowSpan > 1;
            QvuSetCellText(this, col, level, LevelName(cap, level));
            level += std::max(rowSpan, 1);
        }
    }
    SetColSpan(0, 0, std::max(fixedCols, 1));
    SetRowSpan(0, 0, levels);
    SetSpanFlag(true);
}

// ---- Rows.

void TQvStrGrid::SetRowData(int n, TStringList* row) {
    if (n < 0) return;
    // Data rows are counted after the captions: with 2 caption rows, n = 3 is grid row 5 and the
    // grid gets 6 rows.
    const int index = (ExchColRow ? FixedCols() : FixedRows()) + n;
    if (rowBatch_ > 0) {
        // Growing the grid row by row would lay out its scroll range and row selection once per row.
        batchCount_ = index + 1;
        if (ExchColRow) batchCols_.push_back(index);
    } else if (ExchColRow) {
        SetColCount(index + 1);
        GridColumns()->Items(index)->SetAlignment(taRightJustify);
        SetColWidths(index, DataColWidth);
    } else {
        SetRowCount(index + 1);
    }
    RowInfoList.SetCount(index + 1);
    // A new row can change the widest row number and the even column width, so the grid-wide sizes
    // are due again.
    RowInfoList[0].FirstShownCol = -1;
    RowInfoList[index] = TQvsgRowInfo{-1, row};
}

void TQvStrGrid::EndRows() {
    // An unmatched call does nothing, and of nested batches only the outermost one resizes the
    // grid.
    if (rowBatch_ <= 0 || --rowBatch_ > 0) return;
    const int count = batchCount_;
    // The batch state is cleared before the grid is touched, so the next batch starts empty. A
    // count of -1 means no row was attached and the grid keeps its size.
    batchCount_ = -1;
    std::vector<int> cols;
    cols.swap(batchCols_);
    if (count < 0) return;
    BeginUpdate();
    if (ExchColRow) {
        SetColCount(count);
        for (int index : cols) {
            if (index >= ColCount()) continue;  // dropped again by a later, shorter attach
            GridColumns()->Items(index)->SetAlignment(taRightJustify);
            SetColWidths(index, DataColWidth);
        }
    } else {
        SetRowCount(count);
    }
    EndUpdate();
}

void TQvStrGrid::SetHideCapRow(bool value) {
    if (value == HideCapRow) return;
    HideCapRow = value;
    // The caption heights are not changed here; the reset makes the next CheckCellsData run
    // ComputeGridWide, which applies the new setting.
    RowInfoList.ResetShown(0);
    Invalidate();
}

void TQvStrGrid::CheckCellsData(int i) {
    if (RowInfoList.Count() > 0 && RowInfoList[0].FirstShownCol < 0) {
        // Marked done before the work starts, so that a call arriving here during the resizing
        // does not begin it again.
        RowInfoList[0].FirstShownCol = 0;
        ComputeGridWide();
    }
    const int firstData = ExchColRow ? FixedCols() : FixedRows();
    if (i < firstData || i >= RowInfoList.Count() || RowInfoList[i].FirstShownCol >= 0) return;
    // A size of minus the line width cancels the line that follows: with 1-pixel lines, -1 + 1
    // takes no space at all.
    const int hidden = -GridLineWidth();
    if (!RowInfoList[i].RowData) {
        if (ExchColRow) SetColWidths(i, hidden);
        else SetRowHeights(i, hidden);
        return;
    }
    if (ExchColRow) ComputeColumn(i);
    else ComputeRow(i);
}

void TQvStrGrid::ComputeGridWide() {
    const int lw = GridLineWidth();
    if (!ExchColRow && LineNum && FixedCols() > 0) {
        // The last row briefly holds the largest number that can occur, so the column is fitted to
        // it once: 101 rows measure "100". ComputeRow later writes the row's own number.
        SetCells(0, RowCount() - 1, AnsiString(RowCount() - 1));
        AdjustColWidth(0);
    } else if (!ExchColRow && TotalGrid && FixedCols() > 0) {
        SetCells(0, 0, "＋");
        AdjustColWidth(0);
        SetCells(0, 0, "");
    }
    if (FitWidth) {
        int fixed = 0;
        for (int c = 0; c < FixedCols(); ++c) fixed += ColWidths(c);
        const int dataCols = ColCount() - FixedCols();
        // Example: width 502, 5 columns, 1-pixel lines and a fixed column of 40 leave 502 - 6 - 2
        // - 40 = 454, or 113.5 for each of 4 data columns. The fraction is kept for ComputeColumn.
        if (dataCols > 0) EvenColWidth = double(Width() - (ColCount() + 1) * lw - 2 - fixed) / dataCols;
    }
    for (int r = 0; r < FixedRows(); ++r) {
        if (HideCapRow) SetRowHeights(r, -lw);
        else if (RowHeights(r) < 0) SetRowHeights(r, DefaultRowHeight());
    }
    if (!HideCapRow && FixedRows() == 1 && !SpanFlag()) AdjustRowHeight(0);
}

void TQvStrGrid::ComputeRow(int i) {
    TStringList* row = RowInfoList[i].RowData;
    if (RowHeights(i) < DefaultRowHeight()) SetRowHeights(i, DefaultRowHeight());
    if (LineNum && FixedCols() > 0) SetCells(0, i, AnsiString(i - FixedRows() + 1));
    // The first data row has no previous row, and a hidden one above has no data; in both cases
    // every value is shown.
    const TStringList* previous = i - 1 >= FixedRows() ? RowInfoList[i - 1].RowData : nullptr;
    int firstShown = -1;
    bool anyDitto = false;
    for (int c = FixedCols(); c < ColCount(); ++c) {
        CCapInfo* cap = CapOfCol(c);
        if (!cap) continue;
        const int index = CapAccess::Index(cap);
        const bool has = index >= 0 && index < row->Count();
        const AnsiString raw = has ? row->Strings(index) : AnsiString();
        SetCells(c, i, strip_crlf(CapAccess::Cooked(cap, raw, has ? row->Objects(index) : nullptr)));
        if (!CapAccess::Ditto(cap)) continue;
        anyDitto = true;
        if (firstShown >= 0) continue;
        const bool prevHas = previous && index >= 0 && index < previous->Count();
        // The raw strings are compared, not the display texts. The first grouping column that
        // differs ends suppression for all columns to its right: after A, X, C the row A, B, C
        // gives column 1, so C is shown although it repeats.
        if (!previous || !prevHas || previous->Strings(index) != raw) firstShown = c;
    }
    // 0 hides nothing; ColCount() hides every grouping column, as all of them repeat the row
    // above. Neither is negative, so the row counts as computed.
    RowInfoList[i].FirstShownCol = !anyDitto ? 0 : firstShown >= 0 ? firstShown : ColCount();
}

void TQvStrGrid::ComputeColumn(int i) {
    TStringList* row = RowInfoList[i].RowData;
    if (ColWidths(i) < DataColWidth) SetColWidths(i, DataColWidth);
    SetCells(i, 0, AnsiString(i - FixedCols() + 1));
    for (int r = FixedRows(); r < RowCount(); ++r) {
        CCapInfo* cap = CapOfCol(r);
        if (!cap) continue;
        const int index = CapAccess::Index(cap);
        const bool has = index >= 0 && index < row->Count();
        AnsiString text = CapAccess::Cooked(cap, has ? row->Strings(index) : AnsiString(), has ? row->Objects(index) : nullptr);
        const int want = count_line(CapAccess::Name(cap));
        const int lines = count_line(text);
        // A text with more lines than its caption is joined into one line. A shorter one gets
        // empty lines in front, so it sits level with the caption's last line: 1 line against 3
        // gets two breaks.
        if (lines > want) text = strip_crlf(text);
        else
            for (int k = lines; k < want; ++k) text = "\r\n" + text;
        SetCells(i, r, text);
    }
    RowInfoList[i].FirstShownCol = 0;
    // Taking differences of truncated positions keeps rounding from adding up: at 113.5, columns 1
    // and 2 get 227 - 113 = 114 and 340 - 227 = 113.
    if (FitWidth && EvenColWidth > 20.0)
        SetColWidths(i, int(std::trunc((i + 1) * EvenColWidth)) - int(std::trunc(i * EvenColWidth)));
}

bool TQvStrGrid::Suppressed(int col, int row) const {
    if (ExchColRow || row < FixedRows() || row >= RowInfoList.Count()) return false;
    const CCapInfo* cap = CapOfCol(col);
    return cap && CapAccess::Ditto(cap) && col < RowInfoList[row].FirstShownCol;
}

bool TQvStrGrid::GroupLineUnder(int col, int row, bool lastRow) const {
    if (lastRow && row == RowCount() - 1) return true;
    const CCapInfo* cap = ExchColRow ? CapOfCol(row) : CapOfCol(col);
    if (!cap || !CapAccess::Ruled(cap)) return false;
    if (ExchColRow || !CapAccess::Ditto(cap)) return true;
    // In a grouping column the line appears only where the next row shows a new value: if that row
    // starts showing at column 1, column 0 gets no line and column 1 does. Without a next row the
    // 0 lets the line through.
    const int next = row + 1 < RowInfoList.Count() ? RowInfoList[row + 1].FirstShownCol : 0;
    return col >= next;
}

// ---- Screen.

void TQvStrGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    CheckCellsData(ExchColRow ? ACol : ARow);
    if (!ExchColRow && ARow + 1 < RowCount()) CheckCellsData(ARow + 1);  // the group line reads the next row
    if (ARow < FixedRows()) {
        if (!HideCapRow) TStringGridEx::DrawCell(ACol, ARow, ARect, AState);
        return;
    }
    if (ACol < FixedCols()) {
        TStringGridEx::DrawCell(ACol, ARow, ARect, AState);
        return;
    }
    // The top visible row shows repeated values in full, so that the group stays readable after
    // scrolling; its number is kept for TopLeftChanged.
    if (ARow == TopRow()) {
        TStringGridEx::DrawCell(ACol, ARow, ARect, AState);
        LastTopRow = ARow;
    } else {
        const CCapInfo* cap = CapOfCol(ACol);
        DrawCellStr(Suppressed(ACol, ARow) && cap ? CapAccess::DittoMark(cap) : Cells(ACol, ARow), ACol, ARow, ARect,
                    AState);
    }
    if (GroupLineUnder(ACol, ARow, true)) {
        TCanvas& canvas = Canvas();
        canvas.Brush().Color = clWindowText;
        canvas.Brush().Style = bsSolid;
        // The line fills the gap below the cell and runs across the vertical grid line, so that
        // lines of neighbouring cells join.
        canvas.FillRect(TRect{ARect.Left, ARect.Bottom, ARect.Right + GridLineWidth(), ARect.Bottom + GridLineWidth()});
    }
}

void TQvStrGrid::TopLeftChanged() {
    TStringGridEx::TopLeftChanged();
    if (TopRow() == LastTopRow) return;
    InvalidateRow(TopRow());
    // After scrolling up from row 10 to row 7, row 10 may still be visible with its values in full
    // and must be redrawn with suppression. The extra 1 covers a partly visible row at the bottom.
    if (LastTopRow > TopRow() && LastTopRow < TopRow() + VisibleRowCount() + 1) InvalidateRow(LastTopRow);
    LastTopRow = -1;
}

void TQvStrGrid::ColWidthsChanged() {
    TStringGridEx::ColWidthsChanged();
    if (UpdatingCaps || ExchColRow) return;
    bool changed = false;
    for (int c = FixedCols(); c < ColCount(); ++c) {
        CCapInfo* cap = CapOfCol(c);
        // Only real differences are stored and counted, so a call that changed nothing does not
        // reach the handler.
        if (!cap || CapAccess::Width(cap) == ColWidths(c)) continue;
        CapAccess::SetWidth(cap, ColWidths(c));
        ++WidthChangeCount;
        changed = true;
    }
    if (changed && OnColWidthsChanged) OnColWidthsChanged(this);
}

// ---- Sorting.

void TQvStrGrid::Sort(const std::vector<int>& indexes) {
    // Cleared before the early returns, so a call that cannot sort also leaves no keys for
    // ResetCapInfoList to apply.
    SortKeys.clear();
    if ((ExchColRow ? ColCount() : RowCount()) < 2) return;
    std::vector<const CCapInfo*> columns;
    if (ExchColRow)
        for (int r = FixedRows(); r < RowCount(); ++r) columns.push_back(CapOfCol(r));
    else
        for (int c = FixedCols(); c < ColCount(); ++c) columns.push_back(CapOfCol(c));
    SortKeys = CollectSortKeys(columns, indexes);
    if (SortKeys.empty()) return;
    SortRowInfos(RowInfoList, SortKeys);
    Invalidate();
}
