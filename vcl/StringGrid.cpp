// TStringGrid cell storage and its default text drawing.
#include "vcl/StringGrid.h"

#include <algorithm>

// Keeps cell texts and objects in a vector with one pointer per grid row; a row's cells are
// allocated at its first non-empty write and may stop short of the last column. Single reads and
// writes go through CellAt, which checks the bounds and creates storage only when asked. The size
// and move hooks reshape this storage before calling the base class, because CellAt indexes rows_
// by RowCount and relies on both having the same length.
TStringGrid::TStringGrid(QWidget* parent) : TCustomGrid(parent) {
    // The base constructor cannot reach this class's SizeChanged, so the slots for the starting
    // rows are made here.
    rows_.resize(static_cast<size_t>(RowCount()));
}

// The returned pointer holds only until the row is resized, cleared or has a column moved.
TStringGrid::Cell* TStringGrid::CellAt(int ACol, int ARow, bool create) {
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return nullptr;
    auto& row = rows_[static_cast<size_t>(ARow)];
    if (!row) {
        if (!create) return nullptr;
        row = std::make_unique<RowCells>();
    }
    if (static_cast<int>(row->size()) <= ACol) {
        if (!create) return nullptr;
        // Writing column 5 in a row of 2 cells grows it to 6; the cells between get empty texts
        // and null objects.
        row->resize(static_cast<size_t>(ACol) + 1);
    }
    return &(*row)[static_cast<size_t>(ACol)];
}

const TStringGrid::Cell* TStringGrid::CellAt(int ACol, int ARow) const {
    return const_cast<TStringGrid*>(this)->CellAt(ACol, ARow, false);
}

const AnsiString& TStringGrid::Cells(int ACol, int ARow) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const AnsiString empty;
    const Cell* c = CellAt(ACol, ARow);
    return c ? c->text : empty;
}

void TStringGrid::SetCells(int ACol, int ARow, const AnsiString& s) {
    // An empty text allocates nothing but still clears a cell that exists; an unchanged text
    // returns before the repaint.
    Cell* c = CellAt(ACol, ARow, !s.IsEmpty());
    if (!c || c->text == s) return;
    c->text = s;
    InvalidateCell(ACol, ARow);
}

void* TStringGrid::Objects(int ACol, int ARow) const {
    const Cell* c = CellAt(ACol, ARow);
    return c ? c->object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, void* p) {
    Cell* c = CellAt(ACol, ARow, p != nullptr);
    if (c) c->object = p;
}

TStringList TStringGrid::Rows(int ARow) const {
    TStringList list;
    for (int c = 0; c < ColCount(); ++c) list.AddObject(Cells(c, ARow), Objects(c, ARow));
    return list;
}

void TStringGrid::SetRows(int ARow, const TStringList& list) {
    // A list shorter than the row blanks the remaining cells, and its items past the last column
    // are ignored.
    for (int c = 0; c < ColCount(); ++c) {
        SetCells(c, ARow, c < list.Count() ? list[c] : AnsiString());
        SetObjects(c, ARow, c < list.Count() ? list.Objects(c) : nullptr);
    }
}

TStringList TStringGrid::Cols(int ACol) const {
    TStringList list;
    for (int r = 0; r < RowCount(); ++r) list.AddObject(Cells(ACol, r), Objects(ACol, r));
    return list;
}

void TStringGrid::SetCols(int ACol, const TStringList& list) {
    for (int r = 0; r < RowCount(); ++r) {
        SetCells(ACol, r, r < list.Count() ? list[r] : AnsiString());
        SetObjects(ACol, r, r < list.Count() ? list.Objects(r) : nullptr);
    }
}

void TStringGrid::ClearRow(int ARow) {
    if (ARow < 0 || ARow >= RowCount() || !rows_[static_cast<size_t>(ARow)]) return;
    rows_[static_cast<size_t>(ARow)].reset();
    InvalidateRow(ARow);
}

int TStringGrid::StoredRowCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const auto& r) { return r != nullptr; }));
}

void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
    rows_.resize(static_cast<size_t>(RowCount()));
    // Trimming the stored cells keeps old texts from coming back when the grid is widened again.
    if (ColCount() < OldColCount)
        for (auto& row : rows_)
            if (row && static_cast<int>(row->size()) > ColCount()) row->resize(static_cast<size_t>(ColCount()));
    TCustomGrid::SizeChanged(OldColCount, OldRowCount);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
    for (auto& row : rows_) {
        if (!row) continue;
        // A short row is first filled out to full width so that both indexes exist in it.
        row->resize(static_cast<size_t>(ColCount()));
        Cell moved = std::move((*row)[static_cast<size_t>(FromIndex)]);
        row->erase(row->begin() + FromIndex);
        // ToIndex counts after the removal: moving 1 to 3 in A B C D gives A C D B.
        row->insert(row->begin() + ToIndex, std::move(moved));
    }
    TCustomGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
    // Only the row's pointer moves; its cells stay where they are in memory.
    auto moved = std::move(rows_[static_cast<size_t>(FromIndex)]);
    rows_.erase(rows_.begin() + FromIndex);
    rows_.insert(rows_.begin() + ToIndex, std::move(moved));
    TCustomGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    if (DefaultDrawing()) Canvas().TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
}

AnsiString TStringGrid::GetEditText(int ACol, int ARow) {
    AnsiString s = Cells(ACol, ARow);
    // The handler changes a copy, so the text offered for editing can differ from the stored one.
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
    return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
    SetCells(ACol, ARow, Value);
    // The cell is stored first, so a handler that reads Cells finds the new text.
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}
