// The drag objects: press and start, drag image, column parts, marks with the pixels beneath restored.
#include "views/QvDragObject.h"

#include <QCursor>
#include <QPixmap>

#include "views/StringGridEx.h"

// Both shapes go into one 32 by 32 picture. It is registered with the point 0, 0, which is the
// arrow's tip, the first point of the polygon.
void RegisterDragPlusCursor() {
    TBitmap picture;
    picture.SetSize(32, 32);
    TCanvas& c = picture.Canvas();
    // The arrow, outlined in black and filled dark.
    const std::vector<TPoint> arrow{{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}};
    c.Pen().Color = clBlack;
    c.Brush().Color = 0x202020;
    c.Polygon(arrow);
    // The box with its plus, lower right.
    c.Brush().Color = clWhite;
    c.Pen().Color = clBlack;
    c.Rectangle(12, 18, 25, 31);
    // LineTo leaves out its end point, so each stroke is 7 pixels long: 15 to 21 across and 21 to
    // 27 down, crossing at 18, 24 in the middle of the box.
    c.MoveTo(15, 24);
    c.LineTo(22, 24);
    c.MoveTo(18, 21);
    c.LineTo(18, 28);
    RegisterCursor(crDragPlus, picture, 0, 0);
}

TQvDragObject::TQvDragObject() : DragImageList(std::make_unique<TDragImageList>()) { RightClickCancels = true; }

// The pixels under a mark are put back here, in the body, while the canvases that restore them
// still exist; the members are destroyed only afterwards.
TQvDragObject::~TQvDragObject() { ClearOverRect(); }

// The source and the point are stored before any test, so even a refused press replaces the former
// one. CheckBegin and SetImage work from these values later.
bool TQvDragObject::MouseDown(TStringGridEx* grid, TMouseButton button, int X, int Y) {
    SourceControl = grid;
    MouseDownX = X;
    MouseDownY = Y;
    if (!grid || button != mbLeft) return false;
    int col = -1, row = -1;
    grid->MouseToCell(X, Y, col, row);
    if (row >= 0 && row < grid->FixedRows() && col >= grid->FixedCols()) {
        ColumnDrag = true;
        return true;
    }
    ColumnDrag = false;
    const TGridRect sel = grid->Selection();
    // Only the rows are compared, so with rows 3 to 7 selected a press in row 5 may start a drag
    // from whichever column it hits, unless the grid is still selecting.
    return grid->GridState() != gsSelecting && row >= sel.Top && row <= sel.Bottom;
}

void TQvDragObject::SetMouseDownXY(TControl* source, int X, int Y) {
    SourceControl = source;
    MouseDownX = X;
    MouseDownY = Y;
}

bool TQvDragObject::CheckBegin(TObject* Sender, int X, int Y) {
    if (!Sender || Sender != SourceControl) return false;
    const int dx = X - MouseDownX, dy = Y - MouseDownY;
    // Comparing squares saves the root: a move of 6 and 2 gives 40 and is not yet a drag, 6 and 3
    // gives 45 and is.
    return dx * dx + dy * dy > 40;
}

// Needs the press point stored beforehand. The old image is cleared first, so an early return
// leaves no picture of a former drag.
void TQvDragObject::SetImage(TStringGridEx* grid) {
    SourceControl = grid;
    DragImageList->Clear();
    int col = -1, row = -1;
    grid->MouseToCell(MouseDownX, MouseDownY, col, row);
    if (col < 0 || row < 0 || col >= grid->ColCount() || row >= grid->RowCount()) return;
    TRect r = grid->CellRect(col, row);
    // Worked out again from the cell, because a press stored through SetMouseDownXY does not set
    // it.
    ColumnDrag = row < grid->FixedRows() && col >= grid->FixedCols();
    if (ColumnDrag) r.Bottom = grid->ClientHeight();
    DragCol = col;
    DragRow = row;
    if (r.Width() <= 0 || r.Height() <= 0) return;
    TBitmap picture;
    picture.SetSize(r.Width(), r.Height());
    picture.Canvas().Font().Assign(grid->Font());
    const QPixmap shot = grid->viewport()->grab(QRect(r.Left, r.Top, r.Width(), r.Height()));
    picture.SetImage(shot.toImage().convertToFormat(QImage::Format_RGB32));
    TCanvas& c = picture.Canvas();
    c.Brush().Color = clBlack;
    c.FrameRect(TRect{0, 0, r.Width(), r.Height()});
    // The press is given relative to the picture: pressed at 130 in a cell starting at 100, the
    // offset is 30.
    DragImageList->SetDragImage(picture, MouseDownX - r.Left, MouseDownY - r.Top);
}

void TQvDragObject::HideDragImage() { TDragObject::HideDragImage(); }
void TQvDragObject::ShowDragImage() { TDragObject::ShowDragImage(); }

int TQvDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? DragCursor : crNoDrop; }

void TQvDragObject::SetPlusCursor(bool plus) { DragCursor = plus ? crDragPlus : crDrag; }

// Walks the right edges of the parts and takes the first one at or beyond X. For a column from 0
// to 100 in 4 parts, X = 30 passes the edge 25 and stops at 50, which is part 2.
TRect TQvDragObject::PartRect(TStringGridEx* grid, int col, int X, int& part) const {
    part = -1;
    const TRect head = grid->CellRect(col, 0);
    const TRect target{head.Left, head.Top, head.Right, grid->ClientHeight()};
    const double step = static_cast<double>(target.Width()) / PartCount;
    for (int i = 0; i <= PartCount; ++i) {
        const int e = target.Left + static_cast<int>(i * step);
        if (e < X) continue;
        part = i;
        TRect r{static_cast<int>(e - step), target.Top, e, target.Bottom};
        // Parts 2 and 3 are widened to the same middle half, 25 to 75 in a column of 100, so
        // moving between them leaves the mark as it is. The numbers fit a PartCount of 4.
        if (i == 3) r.Left -= static_cast<int>(step);
        if (i == 2) r.Right += static_cast<int>(step);
        return r;
    }
    return TRect{};
}

namespace {
// The column at X on a grid, by the heading row; -1 outside every column.
int ColumnAt(TStringGridEx* grid, int X) {
    for (int c = 0; c < grid->ColCount(); ++c) {
        const TRect r = grid->CellRect(c, 0);
        // The right edge belongs to the next column, and columns without width are passed over.
        if (r.Width() > 0 && X >= r.Left && X < r.Right) return c;
    }
    return -1;
}
}  // namespace

void TQvDragObject::DragDrop(TStringGridEx* grid, int X, int, int& col, int& part) {
    col = ColumnAt(grid, X);
    part = -1;
    if (col < 0) return;
    PartRect(grid, col, X, part);
}

void TQvDragObject::DragOver(TStringGridEx* grid, int X, int, TDragState state, bool& accept) {
    const int col = ColumnAt(grid, X);
    // The -1 of ColumnAt is caught here too, as it lies below FixedCols. On this way out accept
    // keeps the caller's value.
    if (col < grid->FixedCols() || col >= grid->ColCount()) {
        MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
        return;
    }
    accept = true;
    if (state == dsDragLeave) {
        MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
        return;
    }
    int part = -1;
    const TRect r = PartRect(grid, col, X, part);
    MarkOverRect(GridCanvas(grid), r, 0);
}

TCanvas* TQvDragObject::GridCanvas(TStringGridEx* grid) {
    if (!gridCanvas_) gridCanvas_ = std::make_unique<TControlCanvas>();
    if (gridCanvas_->Control() != grid) {
        // The mark must go before the canvas moves to another grid, since its pixels are restored
        // through the control the canvas is bound to.
        if (OverCanvas == gridCanvas_->CanvasObject()) MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
        gridCanvas_->SetControl(grid);
    }
    return gridCanvas_->CanvasObject();
}

// Saving and restoring pixels needs the control canvas, not the bare one. A canvas that belongs to
// neither holder gives null, and MarkOverRect then draws nothing.
TControlCanvas* TQvDragObject::CanvasOwner(TCanvas* canvas) {
    if (!canvas) return nullptr;
    if (gridCanvas_ && canvas == gridCanvas_->CanvasObject()) return gridCanvas_.get();
    if (OverControlCanvas && canvas == OverControlCanvas->CanvasObject()) return OverControlCanvas.get();
    return nullptr;
}

void TQvDragObject::MarkOverRect(TCanvas* canvas, const TRect& r, int mode) {
    // Repeated moves within one part end here without redrawing; mode is not compared.
    if (canvas && canvas == OverCanvas && r == OverRect) return;
    // The pixels beneath the old mark come back.
    if (OverBitmap) {
        if (TControlCanvas* owner = CanvasOwner(OverCanvas)) owner->RestoreRect(*OverBitmap, OverRect);
        OverBitmap.reset();
    }
    OverCanvas = nullptr;
    OverRect = TRect{};
    TControlCanvas* owner = CanvasOwner(canvas);
    if (!owner) return;
    OverBitmap = std::make_unique<TBitmap>();
    // Saved after the old mark is gone and before the new lines are drawn; otherwise the copy
    // would hold mark pixels and restoring would leave them on the surface.
    owner->SaveRect(r, *OverBitmap);
    OverRect = r;
    OverCanvas = canvas;
    TCanvas& c = owner->Canvas();
    c.Pen().Color = kDragMarkColor;
    c.Pen().Width = 1;
    c.Pen().Style = psSolid;
    c.Pen().Mode = pmCopy;
    // Up to four nested frames of one pixel make the border. In mode 0 the sides all run to the
    // bottom edge. A width of 5 stops after three frames, when left passes right.
    for (int k = 0; k < 4; ++k) {
        const int left = r.Left + k, top = r.Top + k, right = r.Right - 1 - k;
        const int bottom = mode == 1 ? r.Bottom - 1 - k : r.Bottom - 1;
        if (right < left || bottom < top) break;
        c.MoveTo(left, bottom);
        c.LineTo(left, top);
        c.LineTo(right, top);
        c.LineTo(right, bottom);
        if (mode == 1) c.LineTo(left, bottom);
        // The end points the lines leave out.
        c.MoveTo(right, bottom);
        c.LineTo(right, bottom + 1);
    }
    owner->Flush();
}

void TQvDragObject::MarkOverRect(TControl* control, const TRect& r) {
    if (!OverControlCanvas) OverControlCanvas = std::make_unique<TControlCanvas>();
    if (OverControlCanvas->Control() != control) {
        if (OverCanvas == OverControlCanvas->CanvasObject()) MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
        OverControlCanvas->SetControl(control);
    }
    MarkOverRect(OverControlCanvas->CanvasObject(), r, 1);
}

// The order matters: CanvasOwner must still find OverControlCanvas to restore its pixels, so it is
// released only after the mark is removed.
void TQvDragObject::ClearOverRect() {
    MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
    OverControlCanvas.reset();
}

void TQvDragObject::Finished(TObject* target, int X, int Y, bool) {
    // However the drag ended (dropped, refused, or cancelled with Esc or the right button), no mark stays.
    ClearOverRect();
    // A source that is not an extended grid gives null here, and no end of drag is reported.
    if (auto* grid = dynamic_cast<TStringGridEx*>(SourceControl)) {
        if (grid->OnEndDrag) grid->OnEndDrag(grid, target, X, Y);
    }
}

void TQvDragControlObject::Finished(TObject* target, int X, int Y, bool accepted) {
    if (!accepted) {
        target = nullptr;
        const QPoint p = QCursor::pos();
        X = p.x();
        Y = p.y();
    }
    if (onEndDrag_) onEndDrag_(Control, target, X, Y);
}
