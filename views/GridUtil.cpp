// The grid filler: structure of a fill, rows written on demand, blanking of repeated group values, the
// lines between groups, and the paging step after a scroll.
#include "views/GridUtil.h"

#include <algorithm>
#include <string>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {
// The grid's object slots carry two kinds of value: descriptors beside the headings, read with
// CapOf, and whole numbers in the first data column (exchanged: row), which these two casts pack
// and unpack.
intptr_t ObjTag(void* p) { return reinterpret_cast<intptr_t>(p); }
void* TagObj(intptr_t v) { return reinterpret_cast<void*>(v); }

CCapInfo* CapOf(void* object) { return static_cast<CCapInfo*>(object); }

AnsiString StripCrlf(const AnsiString& s) {
    AnsiString out;
    for (int i = 1; i <= s.Length(); ++i)
        if (s[i] != '\r' && s[i] != '\n') out += s[i];
    return out;
}

// Counts line feeds plus one, so an empty text is one line and "a\r\nb" is two; a lone carriage
// return does not count.
int CountLines(const AnsiString& s) {
    int n = 1;
    for (int i = 1; i <= s.Length(); ++i)
        if (s[i] == '\n') ++n;
    return n;
}

// A whole number with thousands separators.
AnsiString CommaInt(int v) {
    // The value is widened before the sign is turned, because the smallest int has no positive
    // counterpart in int.
    std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 has six
        // left at i = 1 and three at i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return AnsiString(((v < 0 ? "-" : "") + out).c_str());
}

TAlignment AlignmentOf(int code) { return code == 1 ? taCenter : code == 2 ? taRightJustify : taLeftJustify; }
}  // namespace

// With a summary attached the heading comes from it, otherwise from the descriptor itself.
AnsiString CGridUtil::HeadingText(CCapInfo* Cap, int Row) const {
    return Summary ? Summary->GetRowName(Cap, Row) : CapAccess::RowName(Cap, Row);
}

// FixedCols includes the frozen data columns, so they are taken off again: three fixed columns of
// which two are frozen data put the first data column at 1. FirstDataRow works the same way.
int CGridUtil::FirstDataCol() const { return Grid->FixedCols() - Grid->FixedDatCols(); }
int CGridUtil::FirstDataRow() const { return Grid->FixedRows() - Grid->FixedDatRows(); }

// A loaded row (exchanged: column) is answered from its tag, read as the data index plus one so
// that zero can mean unloaded. An unloaded one, or an index past the end, is answered by position:
// with the first data row at 1, grid row 5 is record 4. Headings give -1.
int CGridUtil::DataIndexOf(int GridIndex) const {
    const int first = Exchanged ? FirstDataCol() : FirstDataRow();
    if (GridIndex < first) return -1;
    const int limit = Exchanged ? Grid->ColCount() : Grid->RowCount();
    if (GridIndex < limit) {
        const intptr_t stored = Exchanged ? ObjTag(Grid->Objects(GridIndex, FirstDataRow()))
                                          : ObjTag(Grid->Objects(FirstDataCol(), GridIndex));
        if (stored > 0) return static_cast<int>(stored - 1);
    }
    return GridIndex - first;
}

// A null slot means not yet written. SetListViewData and GrowRows empty the slots, SetListItem
// fills them, and DrawCell and PageVisible ask here before writing.
bool CGridUtil::IsUnloaded(int GridIndex) const {
    return !(Exchanged ? Grid->Objects(GridIndex, FirstDataRow()) : Grid->Objects(FirstDataCol(), GridIndex));
}

// Lays out the headings, sizes and widths, and leaves the data rows marked as unloaded; their
// texts are written later by PageVisible or DrawCell. The grid keeps Captions in its Tag and rows_
// keeps Rows, so both lists must outlive the fill.
void CGridUtil::SetListViewData(TGcfType viewType, CCapInfoList* Captions, CStringsList* Rows) {
    // 1. Park the handlers and the painting; everything below is undone on every path.
    ViewType = viewType;
    rows_ = Rows;
    Grid->ClearSpan();
    // The steps below resize and scroll the grid. With the handlers still attached, paging or
    // drawing could run against a half-built layout.
    auto topLeft = Grid->OnTopLeftChanged;
    auto moved = Grid->OnColumnMoved;
    auto draw = Grid->OnDrawCell;
    Grid->OnTopLeftChanged = nullptr;
    Grid->OnColumnMoved = nullptr;
    Grid->OnDrawCell = nullptr;
    // Read before the grid is resized, since the resizing may move the scroll position.
    const int oldLeft = Grid->LeftCol(), oldTop = Grid->TopRow();
    Grid->SetRedraw(false);
    auto restore = [&] {
        // 13. The scroll position as far as the new grid allows; all columns (rows) fitting: back home.
        const int fixedCols = Grid->FixedCols(), fixedRows = Grid->FixedRows();
        // The old position is taken up again if that row still exists, but not above the first row
        // that can scroll. With old top 40 and 25 rows now, the step is skipped and the cap below
        // holds the top at 24 or less.
        if (oldTop < Grid->RowCount()) Grid->SetTopRow(std::max(oldTop, Grid->FirstMoveRow()));
        if (oldLeft < Grid->ColCount()) Grid->SetLeftCol(std::max(oldLeft, Grid->FirstMoveCol()));
        Grid->SetTopRow(std::min(Grid->TopRow(), Grid->RowCount() - 1));
        Grid->SetLeftCol(std::min(Grid->LeftCol(), Grid->ColCount() - 1));
        int width = 0, height = 0;
        // The full extent of the grid is summed, lines included, to find out whether it fits the
        // window; a grid that fits needs no scroll offset.
        for (int c = 0; c < Grid->ColCount(); ++c) width += Grid->ColWidths(c) + Grid->GridLineWidth();
        for (int r = 0; r < Grid->RowCount(); ++r) height += Grid->RowHeights(r) + Grid->GridLineWidth();
        if (width <= Grid->ClientWidth()) Grid->SetLeftCol(std::max(fixedCols, Grid->FirstMoveCol()));
        if (height <= Grid->ClientHeight()) Grid->SetTopRow(std::max(fixedRows, Grid->FirstMoveRow()));
        Grid->SetRedraw(true);
        Grid->Invalidate();
    };
    // Kept apart from restore because the hiding of an empty row and the fitting of the heading
    // heights still have to run without handlers.
    auto reattach = [&] {
        Grid->OnTopLeftChanged = topLeft;
        Grid->OnColumnMoved = moved;
        Grid->OnDrawCell = draw;
    };
    try {
        // GridDrawCell and GrowRows take the descriptor list back from Tag, and ClearGrid sets it
        // to zero to stop them.
        Grid->Tag = reinterpret_cast<intptr_t>(Captions);
        const int rowCount = Rows ? Rows->GetCount() : 0;
        // 2., 3.
        int fixedCols = viewType == gcfTotal ? 1 : Exchanged ? Captions->GetRowCount() : ShowNumber ? 1 : 0;
        int visible = 0;
        for (int i = 0; i < Captions->Count(); ++i) {
            CCapInfo* cap = Captions->Get(i);
            // Hidden descriptors are numbered as well, because the index is also the position of
            // the value in a data row; numbering just the visible ones would fetch values of the
            // wrong column.
            CapAccess::SetIndex(cap, i);
            if (CapAccess::Visible(cap)) ++visible;
        }
        // 4., 5.
        int headRows, gridRows, gridCols;
        if (!Exchanged) {
            headRows = Captions->GetRowCount();
            // Without rows one data row is still made, to be hidden further down: no records and
            // two heading rows give three grid rows. Records beyond MaxRows get no grid row.
            gridRows = std::min(rowCount, MaxRows) + headRows + (rowCount == 0 ? 1 : 0);
            gridCols = visible + fixedCols;
        } else {
            headRows = 1;
            // Exchanged, the descriptors become rows. At least one data row is kept even when no
            // column is visible.
            gridRows = std::max(visible, 1) + 1;
            gridCols = std::min(rowCount, MaxCols) + fixedCols + (rowCount == 0 ? 1 : 0);
        }
        // 6.
        Grid->SetFixedCols(0);
        // The fixed counts must stay below the totals, so they are zero while the sizes change and
        // are set again afterwards.
        Grid->SetFixedRows(0);
        Grid->SetColCount(gridCols);
        Grid->SetRowCount(gridRows);
        Grid->SetFixedCols(fixedCols);
        Grid->SetFixedRows(headRows);
        for (int r = 0; r < headRows; ++r) Grid->SetRowHeights(r, Grid->DefaultRowHeight());
        const int firstCol = FirstDataCol(), firstRow = FirstDataRow();
        TGridColumns* columns = Grid->GridColumns();

        if (!Exchanged) {
            // 7. Heading texts, widths and alignments.
            int c = firstCol;
            for (int i = 0; i < Captions->Count(); ++i) {
                CCapInfo* cap = Captions->Get(i);
                if (!CapAccess::Visible(cap)) continue;
                // SetListItem and DrawCell find a column's descriptor through this object, not by
                // counting columns, since hidden descriptors take no grid column.
                Grid->SetObjects(c, 0, cap);
                Grid->SetCells(c, 0, CapAccess::Name(cap));
                // A negative width asks for measuring. The longest text by character count among
                // the heading and the first 100 records is chosen, and that one alone is measured
                // in pixels.
                if (CapAccess::Width(cap) < 0) {
                    AnsiString widest = CapAccess::Name(cap);
                    for (int r = 0; r < std::min(rowCount, 100); ++r) {
                        TStringList* row = Rows->Get(r);
                        if (!row || i >= row->Count()) continue;
                        AnsiString text = CapAccess::Cooked(cap, CapAccess::StripES(row->CellText(i)), nullptr);
                        if (text.Length() > widest.Length()) widest = text;
                    }
                    TRect rect{0, 0, 0, 0};
                    DrawText(Grid->Canvas(), widest, rect, DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
                    int w = rect.Right - rect.Left;
                    // About a quarter is added as a margin, with 64 as the least: 100 becomes 127,
                    // while 40 becomes 50 and is raised to 64. The result is stored in the
                    // descriptor, so the next fill finds a width and does not measure again.
                    CapAccess::SetWidth(cap, std::max(64, w + w * 27 / 100));
                }
                Grid->SetColWidths(c, CapAccess::Width(cap));
                TGridColumn* column = columns->Items(c);
                column->SetAlignment(AlignmentOf(CapAccess::Align(cap)));
                column->MultiLine = false;
                column->TextOnly = !CapAccess::Figures(cap);
                column->SetTateWrite(CapAccess::VerticalHead(cap));
                ++c;
            }
            // 8. Headings of several rows.
            if (headRows >= 2) {
                for (int col = firstCol; col < Grid->ColCount(); ++col) {
                    CCapInfo* cap = CapOf(Grid->Objects(col, 0));
                    if (!cap) continue;
                    for (int r = 0; r < headRows;) {
                        Grid->SetObjects(col, r, cap);
                        Grid->SetColSpan(col, r, Captions->GetColSpan(CapAccess::Index(cap), r));
                        // A heading whose RowCount is above 1 at this row takes a single row;
                        // otherwise it takes the rows that are left. With three heading rows and r
                        // = 1 the span is 2, which also ends the loop.
                        const int rowSpan = CapAccess::RowCount(cap, r) > 1 ? 1 : headRows - r;
                        Grid->SetRowSpan(col, r, rowSpan);
                        if (rowSpan > 1) columns->Items(col)->MultiLine = true;
                        Grid->SetCells(col, r, HeadingText(cap, r));
                        // The covered cells may still hold texts of an earlier fill and are
                        // emptied.
                        for (int k = 1; k < rowSpan; ++k) Grid->SetCells(col, r + k, "");
                        r += rowSpan;
                    }
                }
                if (fixedCols > 0) {
                    // The corner above the row numbers becomes one merged cell over the full
                    // height of the heading.
                    Grid->SetColSpan(0, 0, fixedCols);
                    Grid->SetRowSpan(0, 0, headRows);
                }
                Grid->SetSpanFlag(true);
            }
            // No heading is cut: a column narrower than its heading grows to it.
            FitHeadings(firstCol, Grid->ColCount() - 1, 0, headRows - 1);
        } else {
            // 9. Captions down the fixed columns, records across.
            for (int r = 0; r < Grid->RowCount(); ++r) Grid->ClearRow(r);
            for (int k = 0; k < fixedCols; ++k) {
                // A small starting width; FitHeadings below widens these columns as far as the
                // names need.
                Grid->SetColWidths(k, 20);
                columns->Items(k)->SetAlignment(taCenter);
                columns->Items(k)->MultiLine = fixedCols > 1;
            }
            for (int r = 0; r < headRows && fixedCols > 0; ++r) Grid->SetColSpan(0, r, fixedCols);
            int r = firstRow, widest = 20;
            for (int i = 0; i < Captions->Count(); ++i) {
                CCapInfo* cap = Captions->Get(i);
                if (!CapAccess::Visible(cap)) continue;
                Grid->SetObjects(0, r, cap);
                for (int k = 0; k < fixedCols;) {
                    const int span = Captions->GetColSpan(i, k);
                    // Turned on its side, the merging swaps its axes: the heading's column span
                    // becomes a row span, and the levels left over are merged across the fixed
                    // columns, so three fixed columns and k = 1 merge two.
                    Grid->SetColSpan(k, r, CapAccess::RowCount(cap, k) > 1 ? 1 : fixedCols - k);
                    Grid->SetRowSpan(k, r, std::max(span, 1));
                    Grid->SetCells(k, r, HeadingText(cap, k));
                    k += std::max(span, 1);
                }
                // The record columns share one width, the largest among the visible descriptors
                // and at least 20. A negative width, which asks for measuring in the other layout,
                // has no effect here.
                widest = std::max(widest, CapAccess::Width(cap));
                ++r;
            }
            Grid->SetSpanFlag(fixedCols > 1);
            // The names stand down the fixed columns: those grow to them.
            FitHeadings(0, fixedCols - 1, firstRow, Grid->RowCount() - 1);
            for (int c = firstCol; c < Grid->ColCount(); ++c) {
                Grid->SetColWidths(c, widest);
                columns->Items(c)->SetAlignment(taRightJustify);
                columns->Items(c)->MultiLine = false;
                columns->Items(c)->TextOnly = false;
            }
        }
        // 10.
        for (int r = 0; r < headRows; ++r)
            for (int c = 0; c < fixedCols; ++c) {
                // The corner was resized but, in the normal layout, not cleared, so a heading and
                // its descriptor from an earlier fill could still be there.
                Grid->SetCells(c, r, "");
                Grid->SetObjects(c, r, nullptr);
            }
        // 11. The row-number (or expand-marker) column.
        if (!Exchanged && fixedCols > 0) {
            const bool total = Summary && Summary->GetFlagTotal();
            for (int c = 0; c < fixedCols; ++c) {
                // With totals the column holds just an expand mark and is made as wide as a row is
                // high; otherwise it is sized for the largest row number.
                Grid->SetColWidths(c, total ? Grid->DefaultRowHeight() : RowNumberWidth(c));
                columns->Items(c)->SetAlignment(total ? taCenter : taRightJustify);
            }
        }
        // 12. Every data row (column) unloaded.
        for (int r = firstRow; r < Grid->RowCount(); ++r) {
            // Emptying the slot is enough to have the row written anew. Old cell texts may remain
            // until then, and SetListItem overwrites the row's data cells.
            if (!Exchanged) Grid->SetObjects(firstCol, r, nullptr);
            Grid->SetRowHeights(r, Grid->DefaultRowHeight());
        }
        if (Exchanged)
            for (int c = firstCol; c < Grid->ColCount(); ++c) Grid->SetObjects(c, firstRow, nullptr);
    } catch (...) {
        // After a failure the grid gets its painting and handlers back before the exception goes
        // on, so it does not stay frozen.
        restore();
        reattach();
        throw;
    }
    restore();
    // 14. No rows: the single data row (column) is hidden and empty.
    if (!Rows || Rows->GetCount() == 0) {
        if (!Exchanged) {
            // Minus the line width cancels the row together with its grid line: with lines of 1,
            // -1 + 1 takes no room. The negative height is also the mark by which GrowRows and
            // SetListItem recognise the hidden row.
            Grid->SetRowHeights(FirstDataRow(), -Grid->GridLineWidth());
            for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, FirstDataRow(), "");
        } else {
            Grid->SetColWidths(FirstDataCol(), -Grid->GridLineWidth());
            for (int r = 0; r < Grid->RowCount(); ++r) Grid->SetCells(FirstDataCol(), r, "");
        }
    }
    // 15.
    for (int r = 0; r < Grid->FixedRows(); ++r) Grid->AdjustRowHeight(r);
    // The handlers come back after the last change of the layout, so the next paint meets finished
    // headings and row heights.
    reattach();
    // The cursor goes to the first data column; the rows marked as selected stay as they are (the grid's
    // own selection setter would mark the cursor's rows as well).
    TGridRect sel = Grid->Selection();
    sel.Left = sel.Right = Grid->FixedCols();
    Grid->TStringGrid::SetSelection(sel);
}

int CGridUtil::RowNumberWidth(int col) {
    // The largest number the column may show, in its font with the fixed cells' margins; a short one keeps
    // room for two more digits.
    AnsiString text = CFormat("%i", Grid->RowCount());
    // A grid of 7 rows is measured as "700", one of 12 rows as "12".
    if (Grid->RowCount() < 10) text += "00";
    return HeadingWidth(col, text);
}

int CGridUtil::HeadingWidth(int col, const AnsiString& text) {
    // The widest line in the column's heading font, with the margins DrawCellStr leaves on either side of
    // a fixed cell's text and the cell's raised edges.
    TCanvas& canvas = Grid->Canvas();
    // Measuring uses whichever font the canvas holds, so the heading font is lent to it and the
    // former font put back at the end.
    TFont saved;
    saved.Assign(canvas.Font());
    canvas.Font().Assign(Grid->GridColumns()->Items(col)->FixCellFont());
    int widest = 0;
    const std::string& all = text.str();
    // The bound includes the end of the text so that an empty text, or an empty last line, is
    // still taken once; from then moves past the end and the loop stops.
    for (size_t from = 0; from <= all.size();) {
        size_t to = all.find('\n', from);
        if (to == std::string::npos) to = all.size();
        std::string line = all.substr(from, to - from);
        // Lines may end in "\r\n"; the carriage return must not be measured as a character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        widest = std::max(widest, canvas.TextWidth(AnsiString(line.c_str())));
        from = to + 1;
    }
    canvas.Font().Assign(saved);
    // With a default row height of 20 and lines of 1 the margins add 2 * (3 + 2) + 2 * 1 = 12 to
    // the widest line.
    return widest + 2 * (3 + (Grid->DefaultRowHeight() >= 18 ? 2 : 1)) + 2 * Grid->GridLineWidth();
}

void CGridUtil::FitHeadings(int firstCol, int lastCol, int firstRow, int lastRow) {
    // Each column grows to the widest heading that stands in it alone, then a heading spanning several
    // columns widens the last of them, so that every heading shows whole. Headings written downwards
    // (vertical writing) need no width, and a column of width 0 is one the user hid: it stays hidden.
    for (int pass = 0; pass < 2; ++pass)
        for (int r = firstRow; r <= lastRow; ++r)
            for (int k = firstCol; k <= lastCol; ++k) {
                // A negative span marks a cell covered by another one, whose owner is measured in
                // its place.
                const int span = Grid->GetColSpan(k, r);
                const AnsiString& text = Grid->Cells(k, r);
                if (span < 0 || text.IsEmpty() || Grid->GridColumns()->Items(k)->TateWrite()) continue;
                if (span <= 1 && Grid->ColWidths(k) == 0) continue;
                // The first pass takes the single cells and the second the spanning ones, so a
                // merged heading is compared with widths that have already grown.
                if ((span <= 1) != (pass == 0)) continue;
                const int last = std::min(k + std::max(span, 1) - 1, lastCol);
                int room = 0;
                // The lines between the spanned columns belong to the room as well: widths of 50
                // and 60 with lines of 1 give 111.
                for (int c = k; c <= last; ++c) room += Grid->ColWidths(c) + (c > k ? Grid->GridLineWidth() : 0);
                const int need = HeadingWidth(k, text);
                // The last spanned column takes the whole shortfall: with 130 needed, 111 there
                // and a last width of 60, it becomes 79.
                if (need > room) Grid->SetColWidths(last, Grid->ColWidths(last) + need - room);
            }
}

// Brings the grid up to the present length of the list it was filled from. Another list, a cleared
// grid or an empty list is left alone. Rows are added but not removed, so a caller with a shorter
// list must cut the grid first, as ToggleTotalRow does. Replaced has the rows already there
// written again too.
void CGridUtil::GrowRows(CStringsList* Rows, bool Replaced) {
    if (!Rows || Rows != rows_) return;
    auto* captions = reinterpret_cast<CCapInfoList*>(Grid->Tag);
    if (!captions) return;
    const int firstCol = FirstDataCol(), firstRow = FirstDataRow();
    const int count = Rows->GetCount();
    if (count == 0) return;
    auto topLeft = Grid->OnTopLeftChanged;
    // Resizing could otherwise start paging before the new rows are marked as unloaded;
    // PageVisible is called once at the end instead.
    Grid->OnTopLeftChanged = nullptr;
    if (!Exchanged) {
        // A fill without rows kept one hidden data row; it becomes the first row.
        const int oldEnd = Grid->RowHeights(firstRow) < 0 ? firstRow : Grid->RowCount();
        // With the first data row at 1, a hidden empty row and five records, oldEnd is 1 and end
        // is 6, so rows 1 to 5 are prepared. With ten rows shown and fifteen records, just rows 11
        // to 15 are.
        const int end = std::max(oldEnd, firstRow + std::min(count, MaxRows));
        if (end != Grid->RowCount()) Grid->SetRowCount(end);
        for (int r = Replaced ? firstRow : oldEnd; r < end; ++r) {
            Grid->SetObjects(firstCol, r, nullptr);
            // Rows that were already shown keep their heights; the hidden one counts as new and
            // becomes visible here.
            if (r >= oldEnd) Grid->SetRowHeights(r, Grid->DefaultRowHeight());
        }
        // The row numbers of the rows added keep room in their column.
        if (ShowNumber && firstCol > 0 && !(Summary && Summary->GetFlagTotal()) && Grid->ColWidths(0) < RowNumberWidth(0))
            Grid->SetColWidths(0, RowNumberWidth(0));
    } else {
        const int oldEnd = Grid->ColWidths(firstCol) < 0 ? firstCol : Grid->ColCount();
        const int end = std::max(oldEnd, firstCol + std::min(count, MaxCols));
        if (end != Grid->ColCount()) Grid->SetColCount(end);
        int width = Grid->DefaultColWidth();
        // Added record columns take the width of a shown one when at least two were there,
        // otherwise the grid's default width.
        if (firstCol + 1 < oldEnd) width = Grid->ColWidths(firstCol + 1);
        for (int c = Replaced ? firstCol : oldEnd; c < end; ++c) {
            Grid->SetObjects(c, firstRow, nullptr);
            if (c >= oldEnd) Grid->SetColWidths(c, width);
        }
    }
    Grid->OnTopLeftChanged = topLeft;
    // Passing the present positions tells PageVisible that nothing has scrolled, so it writes the
    // visible unloaded rows and leaves out the change of top row.
    int top = Grid->TopRow(), fixed = Grid->FixedTopRow();
    PageVisible(captions, Rows, top, fixed);
    Grid->Invalidate();
}

// Opens or closes the group of a total row. The cell must lie left of the data columns, in a data
// row of the normal layout, and the record must have children; otherwise nothing changes and the
// result is false.
bool CGridUtil::ToggleTotalRow(int ACol, int ARow) {
    if (!Summary || !Summary->GetFlagTotal() || Exchanged) return false;
    if (ACol < 0 || ACol >= FirstDataCol() || ARow < FirstDataRow()) return false;
    const int index = DataIndexOf(ARow);
    if (!Summary->HasChildren(index)) return false;
    Summary->SetExpanded(index, !Summary->Expanded(index));
    // The list is asked for after the switch so that it reflects the new state. GrowRows goes on
    // only when this is the same list object the grid was filled from.
    CStringsList* rows = Summary->GetGridData();
    if (!rows) return true;
    const int top = Grid->TopRow(), left = Grid->LeftCol();
    // A closed group leaves fewer rows: the rows past the new end go before the rest is written again.
    const int end = FirstDataRow() + std::max(1, std::min(rows->GetCount(), MaxRows));
    // Cutting the grid may move its scroll position, hence the parked handler here and the
    // position taken up again further down. At least one data row is kept.
    if (end < Grid->RowCount()) {
        auto topLeft = Grid->OnTopLeftChanged;
        Grid->OnTopLeftChanged = nullptr;
        Grid->SetRowCount(end);
        Grid->OnTopLeftChanged = topLeft;
    }
    // The rows after the switched one now stand for other records, so the shown rows are marked as
    // unloaded and written again.
    GrowRows(rows, true);
    if (top < Grid->RowCount()) Grid->SetTopRow(top);
    if (left < Grid->ColCount()) Grid->SetLeftCol(left);
    Grid->Invalidate();
    return true;
}

AnsiString CGridUtil::TotalMark(CSummaryMod* Summary, int DataIndex) {
    if (!Summary || !Summary->HasChildren(DataIndex)) return AnsiString();
    // The mark shows what a click would do: minus for an open group, plus for a closed one.
    // Records without children get an empty text.
    return Summary->Expanded(DataIndex) ? "－" : "＋";
}

void CGridUtil::ClearGrid(TStringGridEx* Grid) {
    auto topLeft = Grid->OnTopLeftChanged;
    Grid->OnTopLeftChanged = nullptr;
    Grid->ClearSpan();
    // Frozen columns count as fixed ones, so they are released before the grid is cut down to a
    // single column.
    if (Grid->FixedDatCols() > 0) {
        Grid->SetLeftCol(0);
        Grid->SetFixedColsEx(Grid->FixedColCap(), 0, 0);
    }
    if (Grid->FixedDatRows() > 0) {
        Grid->SetTopRow(1);
        Grid->SetFixedRowsEx(1, 0, 0);
    }
    // Without a descriptor list GridDrawCell and GrowRows return at once, so the cleared grid is
    // not filled again from the old rows.
    Grid->Tag = 0;
    Grid->SetFixedCols(0);
    Grid->SetColCount(1);
    Grid->SetRowCount(2);
    // Fixed rows must be fewer than the rows, so this follows SetRowCount: one heading row and one
    // data row, which the next line hides as an empty fill does.
    Grid->SetFixedRows(1);
    Grid->SetRowHeights(1, -Grid->GridLineWidth());
    Grid->SetColWidths(0, Grid->GridLineWidth());
    for (int r = 0; r < Grid->RowCount(); ++r) Grid->ClearRow(r);
    Grid->SetColWidths(0, Grid->Width() - 4);
    Grid->SetSelection(TGridRect{0, 1, 0, 1});
    Grid->OnTopLeftChanged = topLeft;
}

// Gathers the texts and objects for one grid row and returns their number, or -1 when there is no
// such record. In the normal layout DataIndex is the record and Out has one entry per descriptor;
// exchanged, DataIndex is the descriptor and Out has one entry per record.
int CGridUtil::MakeGridData(TGcfType viewType, TStringList* Out, CCapInfoList* Captions, CStringsList* Rows,
                            int GridRow, int& DataIndex, bool Full) {
    Out->Clear();
    if (Exchanged) {
        // 6. One caption across every record.
        CCapInfo* cap = GridRow >= 0 && GridRow < Grid->RowCount() ? CapOf(Grid->Objects(0, GridRow)) : nullptr;
        if (!cap) return -1;
        DataIndex = CapAccess::Index(cap);
        for (int i = 0; i < Rows->GetCount(); ++i) {
            TStringList* row = Rows->Get(i);
            // A missing or short record still adds an empty entry, so entry i goes on belonging to
            // record i.
            if (row && DataIndex < row->Count()) Out->AddObject(row->CellText(DataIndex), row->Objects(DataIndex));
            else Out->Add("");
        }
        return Out->Count();
    }
    // 1., 2.
    DataIndex = GridRow - FirstDataRow();
    if (DataIndex < 0 || DataIndex >= Rows->GetCount()) return -1;
    TStringList* row = Rows->Get(DataIndex);
    if (!row || row->Count() == 0) return -1;
    // An entry is made for hidden descriptors too and stays empty, so that SetListItem can look
    // values up by descriptor index.
    for (int i = 0; i < Captions->Count(); ++i) Out->Add("");
    const int n = std::min(row->Count(), Captions->Count());
    // 3. The first row, or a full one: every value as it is.
    TStringList* above = DataIndex > 0 ? Rows->Get(DataIndex - 1) : nullptr;
    // The first record has nothing to repeat, and Full serves the top visible row, whose
    // predecessor is out of sight; both show their values unblanked.
    if (DataIndex == 0 || Full || !above) {
        for (int i = 0; i < n; ++i)
            if (CapAccess::Visible(Captions->Get(i))) {
                Out->Strings(i) = row->CellText(i);
                Out->SetObject(i, row->Objects(i));
            }
        return Out->Count();
    }
    // 4. Against the row above: grouping columns repeat until the first one that differs.
    int breakCol = -1, pos = 0;
    // With "A, B, 1" above and "A, C, 1" here, all grouping columns, the first value is blanked,
    // the second breaks the run, and the third is written although it is equal, because it belongs
    // to a new group.
    bool inRun = true;
    for (int i = 0; i < Captions->Count(); ++i) {
        CCapInfo* cap = Captions->Get(i);
        if (!CapAccess::Visible(cap)) continue;
        // Positions count visible columns only, since BottomLine compares them with positions in
        // the grid.
        const int vpos = pos++;
        if (i >= n) continue;
        // Outside a search view every visible column takes part in the grouping; in a search view
        // just those marked for ditto.
        const bool grouping = CapAccess::Ditto(cap) || viewType != gcfSearch;
        if (grouping && inRun) {
            const bool same = i < above->Count() && CapAccess::StripES(row->CellText(i)) == CapAccess::StripES(above->CellText(i));
            if (same) {
                // Stands for "equal so far". Being far to the right of ordinary column positions,
                // it keeps BottomLine from drawing a group line if no difference follows.
                if (breakCol == -1) breakCol = 32000;
            } else {
                breakCol = vpos;
                inRun = false;
            }
        }
        // The object stays with the entry even when its text is blanked.
        Out->SetObject(i, row->Objects(i));
        if (grouping && inRun) Out->Strings(i) = viewType == gcfSummary ? AnsiString() : CapAccess::DittoMark(cap);
        else Out->Strings(i) = row->CellText(i);
    }
    // 5.
    row->SetTag(0, breakCol);
    return Out->Count();
}

// Writes one prepared record into the grid and marks it as loaded. Row is indexed by descriptor,
// so in the normal layout the list built by MakeGridData fits, and when exchanged the record
// itself does.
void CGridUtil::SetListItem(TGcfType, TStringList* Row, int GridIndex, int DataIndex) {
    const int firstCol = FirstDataCol(), firstRow = FirstDataRow();
    if (!Exchanged) {
        // 1. A row hidden by an empty fill comes back.
        if (Grid->RowHeights(GridIndex) < 0) Grid->SetRowHeights(GridIndex, Grid->DefaultRowHeight());
        // 2.
        for (int c = Grid->ColCount() - 1; c >= firstCol; --c) {
            CCapInfo* cap = CapOf(Grid->Objects(c, 0));
            if (cap && CapAccess::Index(cap) >= 0 && CapAccess::Index(cap) < Row->Count()) {
                const int idx = CapAccess::Index(cap);
                // Line breaks are taken out after the formatting, so the value stands on one line
                // in its row.
                const AnsiString text = StripCrlf(CapAccess::Cooked(cap, Row->CellText(idx), Row->Objects(idx)));
                // The column's own colours in front; a colour the value brings follows them and wins.
                Grid->SetCells(c, GridIndex, CapAccess::ColorStr(cap) + text);
                // The width is judged without the column's colour prefix, which is not shown as
                // text.
                WidenToShow(c, text);
            } else {
                Grid->SetCells(c, GridIndex, "");
            }
        }
        if (firstCol > 0) {
            if (Summary && Summary->GetFlagTotal()) {
                Grid->SetCells(0, GridIndex, TotalMark(Summary, DataIndex));
            } else {
                AnsiString number = CommaInt(GridIndex - firstRow + 1);
                Grid->SetCells(0, GridIndex, number);
                if (Grid->isVisible()) {
                    // The column was sized without thousands separators, so a number such as 1,234
                    // may need more room. The canvas is measured only while the grid is visible.
                    const int w = Grid->Canvas().TextWidth(number + "  ") + 2 * Grid->GridLineWidth();
                    if (w > Grid->ColWidths(0)) Grid->SetColWidths(0, w);
                }
            }
        }
        // Set after the cells are written; without this tag the row would count as unloaded and be
        // written again at each paint.
        Grid->SetObjects(firstCol, GridIndex, TagObj(LoadedTag(DataIndex)));
        // The notice appears when the last permitted row is written, unless CommandMode is set.
        // Its figure counts in units of 10000 and rounds down, so a limit of 25000 would read as
        // 2.
        if (!CommandMode && GridIndex == firstRow + MaxRows - 1)
            QvMessageBox(CFormat("表示件数の最大は%d万です。", MaxRows / 10000), "注意", 0);
        return;
    }
    // 3. Exchanged: one record down a column.
    for (int r = Grid->RowCount() - 1; r >= firstRow; --r) {
        CCapInfo* cap = CapOf(Grid->Objects(0, r));
        if (cap && CapAccess::Index(cap) >= 0 && CapAccess::Index(cap) < Row->Count()) {
            const int idx = CapAccess::Index(cap);
            AnsiString value = CapAccess::Cooked(cap, Row->CellText(idx), Row->Objects(idx));
            // The value is lined up with the last line of its caption: under a caption of three
            // lines, a value of one line gets two line breaks in front. A value with more lines
            // than the caption is joined into one.
            const int want = CountLines(CapAccess::Name(cap)), have = CountLines(value);
            if (have < want) {
                AnsiString lead;
                for (int k = have; k < want; ++k) lead += "\r\n";
                value = lead + value;
            } else if (have > want) {
                value = StripCrlf(value);
            }
            Grid->SetCells(GridIndex, r, CapAccess::ColorStr(cap) + value);
            if (CountLines(value) == 1) WidenToShow(GridIndex, value);
        } else {
            Grid->SetCells(GridIndex, r, "");
        }
    }
    Grid->SetCells(GridIndex, Grid->FixedRows() - 1, CFormat("%i", DataIndex + 1));
    Grid->SetObjects(GridIndex, firstRow, TagObj(LoadedTag(DataIndex)));
    if (!CommandMode && GridIndex == firstCol + MaxCols - 1)
        QvMessageBox(CFormat("表示件数の最大は%d万です。", MaxCols / 10000), "注意", 0);
}

void CGridUtil::WidenToShow(int GridCol, const AnsiString& Text) {
    // Right-aligned text the column is too narrow for would lose its leading characters (a number its
    // leading digits), so such a column grows to the text; left-aligned text keeps its start in view.
    if (Grid->isVisible() && Grid->GridColumns()->Items(GridCol)->Alignment() == taRightJustify)
        Grid->WidenColToFit(GridCol, Text);
}

// Prepares and writes a row of the normal layout. When the record is missing or empty nothing is
// written, and the row stays unloaded for a later attempt.
void CGridUtil::WriteRow(CCapInfoList* Captions, CStringsList* Rows, int GridRow, bool Full) {
    TStringList out;
    int dataIndex = -1;
    if (MakeGridData(ViewType, &out, Captions, Rows, GridRow, dataIndex, Full) >= 0)
        SetListItem(ViewType, &out, GridRow, dataIndex);
}

// Writes the cell's row or column first if it is still unloaded, then draws the selection and the
// group lines. Headings, charts and cells without a descriptor are left alone.
void CGridUtil::DrawCell(TGcfType viewType, int ACol, int ARow, const TRect& Rect, TGridDrawState State,
                         CCapInfoList* Captions, CStringsList* Rows) {
    // 1.
    const int firstCol = FirstDataCol(), firstRow = FirstDataRow();
    if (viewType == gcfChart || ACol < firstCol || ARow < firstRow || ACol >= Grid->ColCount()) return;
    if (!(Exchanged ? Grid->Objects(0, ARow) : Grid->Objects(ACol, 0))) return;
    // 2. Paging.
    if (!Exchanged) {
        if (IsUnloaded(ARow)) WriteRow(Captions, Rows, ARow, false);
    } else if (IsUnloaded(ACol)) {
        // A record that runs down a column is written straight from the list; repeated values are
        // not blanked in this layout.
        const int dataIndex = ACol - firstCol;
        if (dataIndex < Rows->GetCount() && Rows->Get(dataIndex))
            SetListItem(viewType, Rows->Get(dataIndex), ACol, dataIndex);
    }
    // 3.
    TCanvas& canvas = Grid->Canvas();
    TPen saved;
    // BottomLine draws with the canvas pen set up here, so the caller's pen is saved and put back
    // at the end.
    saved.Assign(canvas.Pen());
    canvas.Pen().Color = Grid->LineColor();
    canvas.Pen().Width = Grid->GridLineWidth();
    canvas.Pen().Style = psSolid;
    canvas.Pen().Mode = pmCopy;
    // 4. A selected cell in the highlight colours.
    if (State.Contains(gdSelected) && !Grid->Options().Contains(goRowSelect)) {
        canvas.Brush().Color = clHighlight;
        canvas.Font().SetColor(clHighlightText);
        canvas.FillRect(Rect);
        DrawCellText(Grid, ACol, ARow, Rect, State);
    }
    // 5., 6.
    BottomLine(ACol, ARow, Rect, Captions, Rows);
    // The line under a row depends on the break position stored in the row below, which may have
    // been written only just now. Drawing the last fully visible row therefore draws the line of
    // the row above it once more.
    if (ARow == Grid->TopRow() + Grid->VisibleRowCount() - 1 && ARow - 1 >= firstRow) {
        TRect above = Grid->CellRect(ACol, ARow - 1);
        BottomLine(ACol, ARow - 1, above, Captions, Rows);
    }
    canvas.Pen().Assign(saved);
}

void CGridUtil::BottomLine(int ACol, int ARow, const TRect& Rect, CCapInfoList*, CStringsList* Rows) {
    TCanvas& canvas = Grid->Canvas();
    // Draws on the last pixel row inside the cell and returns the pen to the grid's line width, so
    // a thick line does not carry over to the next.
    auto line = [&](int width) {
        canvas.Pen().Width = width;
        canvas.MoveTo(Rect.Left, Rect.Bottom - 1);
        canvas.LineTo(Rect.Right, Rect.Bottom - 1);
        canvas.Pen().Width = Grid->GridLineWidth();
    };
    // The last frozen row gets a thick line in place of its ordinary one: two frozen rows starting
    // at row 5 put it under row 6.
    if (Grid->FixedDatRows() > 0 && ARow == Grid->FixedDatRows() - 1 + Grid->FixedTopRow()) {
        line(2);
        return;
    }
    if (Exchanged) {
        line(Grid->GridLineWidth());
        return;
    }
    CCapInfo* cap = CapOf(Grid->Objects(ACol, 0));
    if (!cap) return;
    const int i = ARow - FirstDataRow();
    // Without a following record next stays -1, which is at or before every column position and so
    // counts as the end of a group.
    intptr_t next = -1;
    if (Rows && i + 1 < Rows->GetCount()) {
        TStringList* below = Rows->Get(i + 1);
        if (below && below->Count() > 0) next = below->Tag(0);
    }
    // A break at position 1 in the record below draws the line from position 1 rightwards and
    // leaves position 0 open, so a repeated value reads as one tall cell.
    const int pos = ACol - FirstDataCol();
    const bool grouped = CapAccess::Ruled(cap) || ViewType != gcfSearch;
    // The last grid row is closed regardless of grouping. In a search view a ruled column without
    // ditto gets its line under each record.
    if (ARow == Grid->RowCount() - 1 || (grouped && (next <= pos || (ViewType == gcfSearch && !CapAccess::Ditto(cap)))))
        line(Grid->GridLineWidth());
}

void CGridUtil::DrawCellText(TStringGridEx* Grid, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    const int inset = Grid->DefaultRowHeight() >= 18 ? 2 : 1;
    TRect r{Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset};
    unsigned flags = DT_EDITCONTROL | DT_NOPREFIX;
    TGridColumn* column = Grid->GridColumns()->Items(ACol);
    if (column->Wordwrap()) flags |= DT_WORDBREAK;
    // Headings stand centred at the bottom on a single line; cells outside the heading rows follow
    // the alignment of their column.
    if (State.Contains(gdFixed) && ARow < Grid->FixedRows()) {
        flags |= DT_SINGLELINE | DT_CENTER | DT_BOTTOM;
    } else if (column->Alignment() == taRightJustify) {
        flags |= DT_RIGHT;
    } else if (column->Alignment() == taCenter) {
        flags |= DT_CENTER;
    }
    // The cell's style escapes are never shown as text; their colours give way to the colours of the
    // selection or the find mark this draws.
    DrawText(Grid->Canvas(), CapAccess::StripES(Grid->Cells(ACol, ARow)), r, flags);
}

// The handlers hold this object's address, so it must live as long as the grid can call them.
// SetListViewData puts back the handlers it found, which lets these survive a fill.
void CGridUtil::SetGridEvent() {
    Grid->OnDrawCell = [this](TObject* s, int c, int r, const TRect& rect, TGridDrawState st) {
        GridDrawCell(s, c, r, rect, st);
    };
    Grid->OnTopLeftChanged = [this](TObject* s) { GridTopLeftChanged(s); };
}

void CGridUtil::GridDrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    if (Sender != Grid) return;
    auto* captions = reinterpret_cast<CCapInfoList*>(Grid->Tag);
    // Before the first fill and after ClearGrid there are no descriptors to draw from.
    if (!captions || !rows_) return;
    if (ARow >= FirstDataRow() && ACol >= FirstDataCol() && ACol < Grid->ColCount())
        DrawCell(ViewType, ACol, ARow, Rect, State, captions, rows_);
}
// Loads what has come into view. GridTopRow and GridFixedRow hold the positions of the previous
// call and are updated at the end, so a caller that follows scrolling must keep them between
// calls.
void CGridUtil::PageVisible(CCapInfoList* Captions, CStringsList* Rows, int& GridTopRow, int& GridFixedRow) {
    if (!Captions || !Rows || Captions->Count() == 0 || Rows->GetCount() == 0) return;
    const int firstCol = FirstDataCol(), firstRow = FirstDataRow();
    // 2. Exchanged: the visible unloaded columns.
    if (Exchanged) {
        // Runs one past the count of fully visible columns to take in a partly visible one, within
        // the grid: left column 10 with five visible covers 10 to 15. The rows below are handled
        // alike.
        const int last = std::min(Grid->LeftCol() + Grid->VisibleColCount(), Grid->ColCount() - 1);
        for (int c = Grid->LeftCol(); c <= last; ++c) {
            const int dataIndex = c - firstCol;
            if (IsUnloaded(c) && dataIndex >= 0 && dataIndex < Rows->GetCount() && Rows->Get(dataIndex))
                SetListItem(ViewType, Rows->Get(dataIndex), c, dataIndex);
        }
        return;
    }
    // 3. The visible unloaded rows.
    const int last = std::min(Grid->TopRow() + Grid->VisibleRowCount(), Grid->RowCount() - 1);
    for (int r = Grid->TopRow(); r <= last; ++r)
        if (IsUnloaded(r)) WriteRow(Captions, Rows, r, false);
    // 4. The top row shows every value (the row above it is out of view); the former top row is blanked again.
    const int count = Rows->GetCount();
    // Record 0 is left out on purpose: it is written in full anyway and needs no change when it
    // enters or leaves the top.
    auto inside = [count](int i) { return i > 0 && i < count; };
    // With the first data row at 1, scrolling from row 11 to row 21 writes record 10 again with
    // its repeated values blanked and record 20 in full.
    if (Grid->TopRow() != GridTopRow) {
        const int fixIndex = Grid->FixedTopRow() - firstRow;
        const int prev = GridTopRow - firstRow;
        int pending;
        if (inside(prev)) {
            if (prev == fixIndex) {
                // The former top row is now the first frozen one and still has no visible
                // predecessor, so it keeps its full values; 0 lies outside the range tested below
                // and suppresses the rewrite.
                pending = 0;
            } else {
                WriteRow(Captions, Rows, GridTopRow, false);
                pending = fixIndex;
            }
        } else {
            pending = fixIndex;
        }
        const int top = Grid->TopRow() - firstRow;
        if (inside(top)) WriteRow(Captions, Rows, Grid->TopRow(), true);
        if (Grid->FixedTopRow() != GridFixedRow) {
            if (inside(pending)) {
                TStringList* row = Rows->Get(pending);
                // The record is passed on directly, without MakeGridData, so the first frozen row
                // shows its values unblanked.
                if (row) SetListItem(ViewType, row, Grid->FixedTopRow(), pending);
            }
            // The row that headed the frozen block before goes back to blanked repeats, provided
            // it was a scrolling or frozen data row and not a heading.
            if (GridFixedRow >= Grid->FixedRows() && inside(GridFixedRow - firstRow))
                WriteRow(Captions, Rows, GridFixedRow, false);
        }
    }
    GridTopRow = Grid->TopRow();
    GridFixedRow = Grid->FixedTopRow();
}
