// TStrGridDragFrame: block drag, heading moves and cell drawing of the preview grid.
#include "app/import/StrGridDragFrame.h"

#include <QVBoxLayout>

#include "vcl/Canvas.h"

namespace {
// Lets a selected block of cells be dragged out of the preview grid and turns a column move into a
// move of the heading alone. The block is remembered when the mouse is released and tested at the
// next press, so a drag takes one gesture to select and a second to pull. While a drag is pending
// the mouse-up handler is detached, and GridEndDrag attaches it again. Default drawing is off, so
// GridDrawCell paints background and text itself.
constexpr int kDragThreshold = 8;
}  // namespace

TStrGridDragFrame::TStrGridDragFrame(QWidget* owner) : QFrame(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TStringGrid(this);
    layout->addWidget(Grid);
    Grid->SetDefaultRowHeight(20);
    Grid->SetDefaultDrawing(false);
    Grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing,
                      goColMoving, goThumbTracking});
    Grid->OnColumnMoved = [this](TObject* s, int from, int to) { GridColumnMoved(s, from, to); };
    Grid->OnDrawCell = [this](TObject* s, int c, int r, const TRect& rect, TGridDrawState st) {
        GridDrawCell(s, c, r, rect, st);
    };
    Grid->OnEndDrag = [this](TObject* s, TObject* t, int x, int y) { GridEndDrag(s, t, x, y); };
    Grid->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { GridMouseDown(s, b, sh, x, y); };
    BindMouseUp();
    block_ = Grid->Selection();
}

// Kept apart from the constructor because GridEndDrag needs the same binding again; without it,
// later selections would no longer update the block.
void TStrGridDragFrame::BindMouseUp() {
    Grid->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { GridMouseUp(s, b, sh, x, y); };
}

void TStrGridDragFrame::GridMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    int col = -1, row = -1;
    Grid->MouseToCell(X, Y, col, row);
    // The test uses the block from the last release, not the grid's present selection, and
    // SetSelection below restores that block in case the press has altered it.
    if (col < block_.Left || col > block_.Right || row < block_.Top || row > block_.Bottom) return;
    Grid->OnMouseUp = nullptr;  // the release over the drop target must not change the block
    Grid->BeginDrag(false, kDragThreshold);
    Grid->SetSelection(block_);
    Grid->Invalidate();
}

void TStrGridDragFrame::GridMouseUp(TObject*, TMouseButton, TShiftState, int, int) { block_ = Grid->Selection(); }

void TStrGridDragFrame::GridEndDrag(TObject*, TObject*, int, int) {
    Grid->EndDrag(false);
    BindMouseUp();
}

void TStrGridDragFrame::GridDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    TCanvas& canvas = Grid->Canvas();
    canvas.Font().Assign(Grid->Font());
    const bool fixed = State.Contains(gdFixed);
    // Fixed cells are tested first, so a heading keeps its colour even when it lies in the
    // selection.
    if (fixed) {
        canvas.Brush().Color = Grid->FixedColor();
    } else if (State.Contains(gdSelected)) {
        canvas.Brush().Color = clHighlight;
        canvas.Font().SetColor(clHighlightText);
    } else {
        canvas.Brush().Color = clWindow;
    }
    canvas.FillRect(Rect);
    TRect r{Rect.Left + 5, Rect.Top, Rect.Right - 5, Rect.Bottom};
    const AnsiString& text = Grid->Cells(ACol, ARow);
    if (fixed) {
        r.Top += 4;
        r.Bottom -= 4;
        // Measuring with DT_CALCRECT alters the rectangle it is given, so it works on a copy and r
        // keeps the full area.
        TRect measure = r;
        DrawText(canvas, text, measure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        const int height = measure.Bottom - measure.Top;
        // In a cell from 0 to 40, r runs from 4 to 36; text 14 high then starts at 22. Text taller
        // than the area keeps the upper edge and runs on from there.
        if (height < r.Bottom - r.Top) r.Top = r.Bottom - height;  // at the bottom of the cell
        DrawText(canvas, text, r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        DrawText(canvas, text, r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

void TStrGridDragFrame::GridColumnMoved(TObject*, int FromIndex, int ToIndex) {
    // Row 0 is left out, so the heading keeps its new place. Moving column 1 to 3 turns the data
    // a, b, c into b, c, a; swapping neighbours from column 3 down gives b, a, c and then a, b, c.
    // A move to the left is undone by the same swaps in the other direction.
    for (int row = Grid->RowCount() - 1; row >= 1; --row) {
        if (FromIndex < ToIndex) {
            for (int c = ToIndex; c > FromIndex; --c) {
                const AnsiString a = Grid->Cells(c, row), b = Grid->Cells(c - 1, row);
                Grid->SetCells(c, row, b);
                Grid->SetCells(c - 1, row, a);
            }
        } else {
            for (int c = ToIndex; c < FromIndex; ++c) {
                const AnsiString a = Grid->Cells(c, row), b = Grid->Cells(c + 1, row);
                Grid->SetCells(c, row, b);
                Grid->SetCells(c + 1, row, a);
            }
        }
    }
}

void TStrGridDragFrame::GridDragDrop(TStringGrid* Target, TStringGrid* Source, const TGridRect& Block, int X, int Y) {
    int col = -1, row = -1;
    Target->MouseToCell(X, Y, col, row);
    // A negative index means the drop hit no cell, and nothing is copied.
    if (col < 0 || row < 0) return;
    // The bounds cut the block at the target's edges: three rows dropped on row 4 of a six-row
    // grid fill rows 4 and 5 only.
    for (int r = Block.Top; r <= Block.Bottom && row + r - Block.Top < Target->RowCount(); ++r)
        for (int c = Block.Left; c <= Block.Right && col + c - Block.Left < Target->ColCount(); ++c)
            Target->SetCells(col + c - Block.Left, row + r - Block.Top, Source->Cells(c, r));
}
