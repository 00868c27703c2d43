// TCustomGrid: geometry, painting, scrolling, selection, sizing, moving, keys and the editor.
#include "vcl/CustomGrid.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "vcl/InplaceEdit.h"
#include "vcl/QtText.h"

namespace {
// Colours of the lines between fixed cells and between data cells.
constexpr TColor kFixedLineColor = clBlack;
constexpr TColor kDataLineColor = clSilver;
// How near (pixels) to a border the mouse must be to size a column or row.
constexpr int kSizingMargin = 3;
}  // namespace

// Builds a 5 by 5 grid with one fixed column and one fixed row. The fields are set directly rather
// than through the setters, so the size vectors, counts and scroll position must agree by the time
// UpdateScrollRanges reads them at the end.
TCustomGrid::TCustomGrid(QWidget* parent) : QAbstractScrollArea(parent), TControl(this) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // paintEvent fills the whole ground itself, so Qt need not fill the viewport first.
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::StyledPanel);
    RouteInput(this, viewport(), true);
    options_ = TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    colCount_ = 5;
    rowCount_ = 5;
    fixedCols_ = 1;
    fixedRows_ = 1;
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    topRow_ = leftCol_ = 1;
    current_ = anchor_ = TGridCoord{1, 1};
    SetColor(clWindow);
    // While updatingScroll_ is set, the bar is just being told the grid's position; without the
    // test that would come back here as a request to scroll.
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, [this](int v) {
        if (!updatingScroll_) SetTopRow(v);
    });
    QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, [this](int v) {
        if (!updatingScroll_) SetLeftCol(v);
    });
    resize(320, 120);
    UpdateScrollRanges();
}

TCustomGrid::~TCustomGrid() = default;

// ---- size and layout --------------------------------------------------------------------------------

void TCustomGrid::ResizeAxes(int oldCols, int oldRows) {
    // Added cells get the default size, and cells past the new count lose theirs. The vectors must
    // match the counts before anything below measures the grid.
    colWidths_.resize(static_cast<size_t>(colCount_), defaultColWidth_);
    rowHeights_.resize(static_cast<size_t>(rowCount_), defaultRowHeight_);
    auto clampCoord = [this](TGridCoord& c) {
        // The inner min keeps the lower bound from passing the upper one, which std::clamp does
        // not allow.
        c.X = std::clamp(c.X, std::min(fixedCols_, colCount_ - 1), colCount_ - 1);
        c.Y = std::clamp(c.Y, std::min(fixedRows_, rowCount_ - 1), rowCount_ - 1);
    };
    clampCoord(current_);
    clampCoord(anchor_);
    // With row selection the anchor stays in the last column, so that a new current cell still
    // spans its row; other methods that move the anchor repeat this.
    if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    SizeChanged(oldCols, oldRows);
    UpdateScrollRanges();
    if (editorMode_) UpdateEditorPosition();
    Invalidate();
}

void TCustomGrid::SetColCount(int v) {
    if (v < 1) v = 1;
    if (v == colCount_) return;
    int oldCols = colCount_;
    // At least one column must scroll: cutting 5 columns to 3 with 3 fixed leaves 2 fixed. This
    // comes before ResizeAxes, whose clamping relies on fixedCols_ being below colCount_.
    if (v <= fixedCols_) fixedCols_ = v - 1;
    colCount_ = v;
    ResizeAxes(oldCols, rowCount_);
}

void TCustomGrid::SetRowCount(int v) {
    if (v < 1) v = 1;
    if (v == rowCount_) return;
    int oldRows = rowCount_;
    if (v <= fixedRows_) fixedRows_ = v - 1;
    rowCount_ = v;
    ResizeAxes(colCount_, oldRows);
}

// As the class library does after a change of the fixed counts: the scroll position and the current cell
// go back to the first scrolling cell.
void TCustomGrid::ResetToFirstCells() {
    leftCol_ = fixedCols_;
    topRow_ = fixedRows_;
    current_ = anchor_ = TGridCoord{leftCol_, topRow_};
    if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
    UpdateScrollRanges();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int v) {
    v = std::clamp(v, 0, colCount_ - 1);
    if (v == fixedCols_) return;
    fixedCols_ = v;
    ResetToFirstCells();
}

void TCustomGrid::SetFixedRows(int v) {
    v = std::clamp(v, 0, rowCount_ - 1);
    if (v == fixedRows_) return;
    fixedRows_ = v;
    ResetToFirstCells();
}

void TCustomGrid::SetDefaultColWidth(int v) {
    // Overwrites widths set for single columns too; columns that ResizeAxes adds later also get
    // the new default.
    defaultColWidth_ = v;
    std::fill(colWidths_.begin(), colWidths_.end(), v);
    UpdateScrollRanges();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
    defaultRowHeight_ = v;
    std::fill(rowHeights_.begin(), rowHeights_.end(), v);
    UpdateScrollRanges();
    Invalidate();
}

int TCustomGrid::ColWidths(int c) const {
    // An index outside the grid yields the default width instead of reading past the vector.
    return c >= 0 && c < colCount_ ? colWidths_[static_cast<size_t>(c)] : defaultColWidth_;
}

void TCustomGrid::SetColWidths(int c, int w) {
    if (c < 0 || c >= colCount_ || colWidths_[static_cast<size_t>(c)] == w) return;
    // Width 0 still leaves the column's grid line showing. Width -1 with a line width of 1 adds up
    // to 0 and hides the line as well, because the layout sums the two and stops at 0.
    colWidths_[static_cast<size_t>(c)] = w;
    UpdateScrollRanges();
    if (editorMode_) UpdateEditorPosition();
    Invalidate();
}

int TCustomGrid::RowHeights(int r) const {
    return r >= 0 && r < rowCount_ ? rowHeights_[static_cast<size_t>(r)] : defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int r, int h) {
    if (r < 0 || r >= rowCount_ || rowHeights_[static_cast<size_t>(r)] == h) return;
    rowHeights_[static_cast<size_t>(r)] = h;
    UpdateScrollRanges();
    if (editorMode_) UpdateEditorPosition();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int v) {
    gridLineWidth_ = std::max(0, v);
    UpdateScrollRanges();
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions v) {
    // Equal options must change nothing, or an editor that is always shown would be opened again
    // by the code below.
    if (v == options_) return;
    options_ = v;
    if (options_.Contains(goRowSelect)) {
        anchor_.X = colCount_ - 1;
        // Row selection has no editor (CanEditShow refuses one), so an open editor closes here.
        HideEditor();
    }
    if (options_.Contains(goAlwaysShowEditor) && options_.Contains(goEditing)) ShowEditor();
    UpdateScrollRanges();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor v) {
    fixedColor_ = v;
    Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool v) {
    defaultDrawing_ = v;
    Invalidate();
}

void TCustomGrid::SetCtl3D(bool v) {
    ctl3D_ = v;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
    scrollBars_ = v;
    UpdateScrollRanges();
}

// ---- geometry ---------------------------------------------------------------------------------------

int TCustomGrid::ClientWidth() const { return viewport()->width(); }
int TCustomGrid::ClientHeight() const { return viewport()->height(); }

// Walks the cells of one axis and records where they end. With a line width of 1, a fixed column
// of 20, further columns of 50 and an extent of 130, FixedBoundary is 21 and the cells end at 72,
// 123 and 174. The third passes the extent, so the second is LastFullVisibleCell, FullVisBoundary
// is 123 and GridBoundary is 130.
void TCustomGrid::CalcAxis(TGridAxisDrawInfo& a, bool horz) const {
    const std::vector<int>& ext = horz ? colWidths_ : rowHeights_;
    // Either option makes room for a line after the cells of the whole axis, fixed or not. Where
    // one of the two is off, PaintLines leaves its gaps in the ground colour.
    bool lines = horz ? (options_.Contains(goFixedVertLine) || options_.Contains(goVertLine))
                      : (options_.Contains(goFixedHorzLine) || options_.Contains(goHorzLine));
    a.EffectiveLineWidth = lines ? gridLineWidth_ : 0;
    a.FixedCellCount = horz ? fixedCols_ : fixedRows_;
    a.FirstGridCell = horz ? leftCol_ : topRow_;
    a.GridCellCount = horz ? colCount_ : rowCount_;
    a.GridExtent = horz ? ClientWidth() : ClientHeight();
    int pos = 0;
    for (int i = 0; i < a.FixedCellCount; ++i) pos += std::max(0, ext[static_cast<size_t>(i)] + a.EffectiveLineWidth);
    a.FixedBoundary = pos;
    a.FullVisBoundary = pos;
    // Preset so that a first scrolling cell too large for the area still counts as visible;
    // VisibleColCount and VisibleRowCount therefore give at least 1.
    a.LastFullVisibleCell = a.FirstGridCell;
    for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
        pos += std::max(0, ext[static_cast<size_t>(i)] + a.EffectiveLineWidth);
        if (pos > a.GridExtent) {
            a.GridBoundary = a.GridExtent;
            return;
        }
        a.LastFullVisibleCell = i;
        a.FullVisBoundary = pos;
    }
    // Reached when the cells end before the area does: the boundary is then the end of the last
    // cell, with bare ground beyond it.
    a.GridBoundary = pos;
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    CalcAxis(info.Horz, true);
    CalcAxis(info.Vert, false);
}

int TCustomGrid::VisibleColCount() const {
    TGridAxisDrawInfo a;
    CalcAxis(a, true);
    return a.LastFullVisibleCell - leftCol_ + 1;
}

int TCustomGrid::VisibleRowCount() const {
    TGridAxisDrawInfo a;
    CalcAxis(a, false);
    return a.LastFullVisibleCell - topRow_ + 1;
}

// Client position where cell index starts on an axis, or -1 when it is scrolled out of view.
int TCustomGrid::CellStart(bool horz, int index) const {
    // The line rule and the sums here must match CalcAxis, or cell rectangles would drift away
    // from where the cells are painted.
    const std::vector<int>& ext = horz ? colWidths_ : rowHeights_;
    int fixed = horz ? fixedCols_ : fixedRows_;
    int first = horz ? leftCol_ : topRow_;
    bool lines = horz ? (options_.Contains(goFixedVertLine) || options_.Contains(goVertLine))
                      : (options_.Contains(goFixedHorzLine) || options_.Contains(goHorzLine));
    int lw = lines ? gridLineWidth_ : 0;
    int pos = 0;
    // Fixed cells do not scroll, so their start depends on nothing but the cells before them.
    if (index < fixed) {
        for (int i = 0; i < index; ++i) pos += std::max(0, ext[static_cast<size_t>(i)] + lw);
        return pos;
    }
    if (index < first) return -1;
    for (int i = 0; i < fixed; ++i) pos += std::max(0, ext[static_cast<size_t>(i)] + lw);
    int extent = horz ? ClientWidth() : ClientHeight();
    for (int i = first; i < index; ++i) {
        pos += std::max(0, ext[static_cast<size_t>(i)] + lw);
        if (pos > extent) return -1;
    }
    return pos;
}

// Leaves out the grid line after the cell, and may reach past the client area when the edge cuts
// the cell off. A cell out of view or an index outside the grid gives an empty rectangle, so
// callers test its width or height.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= colCount_ || ARow < 0 || ARow >= rowCount_) return TRect{};
    int x = CellStart(true, ACol), y = CellStart(false, ARow);
    if (x < 0 || y < 0 || x > ClientWidth() || y > ClientHeight()) return TRect{};
    return TRect{x, y, x + std::max(0, ColWidths(ACol)), y + std::max(0, RowHeights(ARow))};
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto find = [&](const TGridAxisDrawInfo& a, const std::vector<int>& ext, int p) {
        // Bare ground past the last cell belongs to no cell.
        if (p < 0 || p >= a.GridBoundary) return -1;
        int pos = 0;
        for (int i = 0; i < a.FixedCellCount; ++i) {
            // A line belongs to the cell before it: with a fixed column of 20 and a line of 1,
            // position 20 is still column 0 and 21 is the first scrolling column shown.
            pos += std::max(0, ext[static_cast<size_t>(i)] + a.EffectiveLineWidth);
            if (p < pos) return i;
        }
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            pos += std::max(0, ext[static_cast<size_t>(i)] + a.EffectiveLineWidth);
            if (p < pos) return i;
        }
        return -1;
    };
    TGridCoord c{find(info.Horz, colWidths_, X), find(info.Vert, rowHeights_, Y)};
    // A miss on one axis makes both -1, so a caller never gets half a cell.
    if (c.X < 0 || c.Y < 0) c = TGridCoord{-1, -1};
    return c;
}

// Finds the smallest first cell that still shows the cell last in full, by stepping back from the
// far edge. With an extent of 130, a line of 1, a fixed column of 20 and others of 50, last = 4
// gives 131, then 80 and 29, both at or past the fixed boundary of 21; the next step gives -22, so
// the result is 3. A cell too large to fit gives last itself.
int TCustomGrid::FirstCellShowing(bool horz, int last) const {
    TGridAxisDrawInfo a;
    CalcAxis(a, horz);
    const std::vector<int>& ext = horz ? colWidths_ : rowHeights_;
    int result = last;
    // The extra line width lets the line after the last cell fall outside the area.
    int line = a.GridExtent + a.EffectiveLineWidth;
    for (int i = last; i >= a.FixedCellCount; --i) {
        line -= std::max(0, ext[static_cast<size_t>(i)] + a.EffectiveLineWidth);
        if (line < a.FixedBoundary) break;
        result = i;
    }
    return std::max(result, a.FixedCellCount);
}

int TCustomGrid::MaxTopRow() const { return FirstCellShowing(false, rowCount_ - 1); }
int TCustomGrid::MaxLeftCol() const { return FirstCellShowing(true, colCount_ - 1); }

// ---- scrolling ----------------------------------------------------------------------------------------

void TCustomGrid::UpdateScrollRanges() {
    if (updateLock_ > 0) {
        // EndUpdate does the work once the lock is released, so a run of changes measures the grid
        // once.
        scrollPending_ = true;
        return;
    }
    // Changing a bar's range or value emits valueChanged; the flag keeps that from scrolling the
    // grid in turn.
    updatingScroll_ = true;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    bool vert = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    bool horz = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    int maxTop = MaxTopRow();
    // Bar values are row numbers, so the range starts at the first scrolling row. It reaches up to
    // topRow_ when the grid is scrolled beyond MaxTopRow, since the bar would otherwise cut the
    // value back.
    v->setRange(fixedRows_, std::max(fixedRows_, std::max(maxTop, topRow_)));
    v->setPageStep(std::max(1, VisibleRowCount()));
    v->setValue(topRow_);
    // With nothing to scroll, an empty range hides a bar shown as needed. It also puts the bar's
    // value at 0, which is not a row the grid should scroll to, so updatingScroll_ must still be
    // set.
    if (maxTop <= fixedRows_ && topRow_ <= fixedRows_) v->setRange(0, 0);
    int maxLeft = MaxLeftCol();
    h->setRange(fixedCols_, std::max(fixedCols_, std::max(maxLeft, leftCol_)));
    h->setPageStep(std::max(1, VisibleColCount()));
    h->setValue(leftCol_);
    if (maxLeft <= fixedCols_ && leftCol_ <= fixedCols_) h->setRange(0, 0);
    updatingScroll_ = false;
}

void TCustomGrid::SetTopLeft(int left, int top) {
    // The limit is the last column, not MaxLeftCol, so a caller may scroll until a single column
    // is left; KeyDown applies the tighter limit itself.
    left = std::clamp(left, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    top = std::clamp(top, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    // An unchanged position repaints nothing and raises no event.
    if (left == leftCol_ && top == topRow_) return;
    leftCol_ = left;
    topRow_ = top;
    UpdateScrollRanges();
    if (editorMode_) UpdateEditorPosition();
    Invalidate();
    // Comes last, so that a handler finds the new position, scroll bars and editor place already
    // set.
    TopLeftChanged();
}

void TCustomGrid::SetTopRow(int v) { SetTopLeft(leftCol_, v); }
void TCustomGrid::SetLeftCol(int v) { SetTopLeft(v, topRow_); }

void TCustomGrid::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Scrolls as little as needed to show a cell in full. A cell before the first one shown becomes
// the first; one after the last full one is brought to the far edge by FirstCellShowing. Fixed
// cells are skipped, as they do not scroll.
void TCustomGrid::ClampInView(int ACol, int ARow) {
    int left = leftCol_, top = topRow_;
    if (ACol >= fixedCols_) {
        TGridAxisDrawInfo a;
        CalcAxis(a, true);
        if (ACol < left)
            left = ACol;
        else if (ACol > a.LastFullVisibleCell)
            left = std::max(FirstCellShowing(true, ACol), left);
    }
    if (ARow >= fixedRows_) {
        TGridAxisDrawInfo a;
        CalcAxis(a, false);
        if (ARow < top)
            top = ARow;
        else if (ARow > a.LastFullVisibleCell)
            top = std::max(FirstCellShowing(false, ARow), top);
    }
    SetTopLeft(left, top);
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) {
    // The user's handler goes first and may take the step. Otherwise the current cell moves down a
    // row, and the view follows it; at the last row the step still counts as handled.
    if (TControl::DoMouseWheelDown(Shift, MousePos)) return true;
    if (current_.Y < rowCount_ - 1) FocusCell(current_.X, current_.Y + 1, true);
    return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) {
    if (TControl::DoMouseWheelUp(Shift, MousePos)) return true;
    if (current_.Y > fixedRows_) FocusCell(current_.X, current_.Y - 1, true);
    return true;
}

// ---- current cell and selection ----------------------------------------------------------------------

TGridRect TCustomGrid::Selection() const {
    // current_ and anchor_ are opposite corners in either order: a current cell of (4, 2) with the
    // anchor at (1, 5) gives columns 1 to 4 and rows 2 to 5.
    TGridRect r{std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y), std::max(current_.X, anchor_.X),
                std::max(current_.Y, anchor_.Y)};
    if (options_.Contains(goRowSelect)) {
        r.Left = fixedCols_;
        r.Right = colCount_ - 1;
    }
    return r;
}

// The left top corner becomes the current cell and the right bottom one the anchor. Corners are
// clamped to the grid, fixed cells included, and SelectCell is not asked.
void TCustomGrid::SetSelection(const TGridRect& r) {
    current_ = TGridCoord{std::clamp(r.Left, 0, colCount_ - 1), std::clamp(r.Top, 0, rowCount_ - 1)};
    anchor_ = TGridCoord{std::clamp(r.Right, 0, colCount_ - 1), std::clamp(r.Bottom, 0, rowCount_ - 1)};
    if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
    ClampInView(current_.X, current_.Y);
    Invalidate();
}

// Permission to make a cell current; without a handler the answer is yes. MoveCurrent asks before
// it changes anything.
bool TCustomGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

// The common path for a new current cell. An index outside the grid or a refusal by SelectCell
// leaves the cell, selection and editor as they were.
void TCustomGrid::MoveCurrent(int ACol, int ARow, bool moveAnchor, bool show) {
    if (ACol < 0 || ARow < 0 || ACol >= colCount_ || ARow >= rowCount_) return;
    if (!SelectCell(ACol, ARow)) return;
    bool moved = ACol != current_.X || ARow != current_.Y;
    // The editor closes while current_ is still the old cell. One that is always shown stays open
    // and is taken to the new cell by ShowEditor below.
    if (moved && !options_.Contains(goAlwaysShowEditor)) HideEditor();
    current_ = TGridCoord{ACol, ARow};
    // Leaving the anchor behind is what makes a range; without goRangeSelect it must follow, so
    // the selection stays a single cell or row.
    if (moveAnchor || !options_.Contains(goRangeSelect)) anchor_ = current_;
    if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
    // Scrolls before ShowEditor, which places the editor by the cell's rectangle on screen.
    if (show) ClampInView(ACol, ARow);
    if (options_.Contains(goAlwaysShowEditor) && options_.Contains(goEditing)) ShowEditor();
    Invalidate();
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool moveAnchor) {
    MoveCurrent(ACol, ARow, moveAnchor, true);
    // Click runs even when SelectCell refused the move.
    Click();
}

void TCustomGrid::SetCol(int v) {
    // Setting the column that is already current does nothing, so it raises no click.
    if (v != current_.X) FocusCell(v, current_.Y, true);
}

void TCustomGrid::SetRow(int v) {
    if (v != current_.Y) FocusCell(current_.X, v, true);
}

// ---- painting -----------------------------------------------------------------------------------------

void TCustomGrid::Invalidate() {
    // Under an update lock the request is just noted; EndUpdate repeats it.
    if (updateLock_ > 0) repaintPending_ = true;
    else viewport()->update();
}

void TCustomGrid::EndUpdate() {
    // A call without a lock is ignored, and inner calls merely count down: a lock of 2 becomes 1
    // and nothing is refreshed yet.
    if (updateLock_ <= 0 || --updateLock_ > 0) return;
    if (scrollPending_) {
        // The flag is cleared first, since UpdateScrollRanges may run again from the changes it
        // makes.
        scrollPending_ = false;
        UpdateScrollRanges();
        if (editorMode_) UpdateEditorPosition();
    }
    if (repaintPending_) {
        repaintPending_ = false;
        Invalidate();
    }
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    TRect r = CellRect(ACol, ARow);
    // One pixel more to the right and below takes in the grid line beside the cell. A cell out of
    // view has an empty rectangle and needs no repaint.
    if (r.Width() > 0 || r.Height() > 0) viewport()->update(QRect(r.Left, r.Top, r.Width() + 1, r.Height() + 1));
}

void TCustomGrid::InvalidateRow(int ARow) {
    // The first scrolling column serves only to find the row's top and height; the repaint covers
    // the full width, fixed cells included.
    TRect r = CellRect(std::min(leftCol_, colCount_ - 1), ARow);
    if (r.Height() > 0) viewport()->update(QRect(0, r.Top, ClientWidth(), r.Height() + 1));
}

void TCustomGrid::InvalidateCol(int ACol) {
    TRect r = CellRect(ACol, std::min(topRow_, rowCount_ - 1));
    if (r.Width() > 0) viewport()->update(QRect(r.Left, 0, r.Width() + 1, ClientHeight()));
}

void TCustomGrid::DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState, int, int) {
    // The brush keeps this colour afterwards, so drawing in DrawCell starts out with the cell's
    // own background.
    canvas_.Brush().Color = AColor;
    canvas_.Brush().Style = bsSolid;
    canvas_.FillRect(ARect);
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::PaintLines(const TGridDrawInfo& info) {
    QPainter* p = canvas_.Painter();
    const int lw = gridLineWidth_;
    if (lw <= 0) return;
    // One axis: a line after every cell shown, across the other axis's extent of the region.
    auto lines = [&](bool horz, int from, int to, int start, int limit, int across0, int across1, TColor color) {
        const std::vector<int>& ext = horz ? colWidths_ : rowHeights_;
        const TGridAxisDrawInfo& a = horz ? info.Horz : info.Vert;
        int pos = start;
        for (int i = from; i < to && pos < limit; ++i) {
            int w = ext[static_cast<size_t>(i)];
            // A cell whose width and line add up to 0 or less is hidden, and its line with it.
            if (w + a.EffectiveLineWidth <= 0) continue;
            pos += std::max(0, w);
            // For a column starting at 21 with width 50 and a line of 1, the line is drawn at 71
            // and the next column starts at 72.
            QRect line = horz ? QRect(pos, across0, lw, across1 - across0) : QRect(across0, pos, across1 - across0, lw);
            p->fillRect(line, ToQColor(color));
            pos += a.EffectiveLineWidth;
        }
    };
    const int hf = info.Horz.FixedBoundary, vf = info.Vert.FixedBoundary;
    const int hb = info.Horz.GridBoundary, vb = info.Vert.GridBoundary;
    const bool fixedV = options_.Contains(goFixedVertLine), fixedH = options_.Contains(goFixedHorzLine);
    const bool dataV = options_.Contains(goVertLine), dataH = options_.Contains(goHorzLine);
    // Fixed rows (across all columns) and fixed columns (across all rows).
    if (fixedV) {
        // Fixed columns get their lines down the whole height, the scrolling ones only within the
        // fixed rows. The rows below do the same with the axes swapped.
        lines(true, 0, fixedCols_, 0, hf, 0, vb, kFixedLineColor);
        lines(true, leftCol_, colCount_, hf, hb, 0, vf, kFixedLineColor);
    }
    if (fixedH) {
        lines(false, 0, fixedRows_, 0, vf, 0, hb, kFixedLineColor);
        lines(false, topRow_, rowCount_, vf, vb, 0, hf, kFixedLineColor);
    }
    // Data lines start at the fixed boundaries, so they do not run over the black lines of the
    // fixed part.
    if (dataV) lines(true, leftCol_, colCount_, hf, hb, vf, vb, kDataLineColor);
    if (dataH) lines(false, topRow_, rowCount_, vf, vb, hf, hb, kDataLineColor);
}

// Paints the cells from (col0, row0) up to but not including (colEnd, rowEnd), placing the first
// at (x0, y0). The loops stop at the clip's edge, so cells beyond the view cost nothing.
void TCustomGrid::PaintRegion(int col0, int row0, int colEnd, int rowEnd, int x0, int y0, const TRect& clip,
                              bool fixedCols, bool fixedRows) {
    QPainter* p = canvas_.Painter();
    p->save();
    // Keeps partly scrolled cells, and whatever a handler draws for them, inside the region. It
    // replaces the clip set by paintEvent, which restore brings back.
    p->setClipRect(QRect(clip.Left, clip.Top, clip.Width(), clip.Height()));
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridRect sel = Selection();
    // The editor takes the keyboard focus from the grid, yet the grid still counts as focused
    // while it is open.
    const bool focused = hasFocus() || (editor_ && editor_->hasFocus());
    int y = y0;
    for (int r = row0; r < rowEnd && y < clip.Bottom; ++r) {
        int h = rowHeights_[static_cast<size_t>(r)];
        int x = x0;
        for (int c = col0; c < colEnd && x < clip.Right; ++c) {
            int w = colWidths_[static_cast<size_t>(c)];
            TRect where{x, y, x + std::max(0, w), y + std::max(0, h)};
            // Moves on before the hidden cell is skipped, so that the next cell starts where
            // CalcAxis puts it.
            x += std::max(0, w + info.Horz.EffectiveLineWidth);
            if (w <= 0 || h <= 0) continue;
            TGridDrawState state;
            const bool fixed = fixedCols || fixedRows;
            if (fixed) {
                // Fixed cells are never marked selected or focused, even when the selection
                // reaches them.
                state << gdFixed;
            } else {
                if (focused && c == current_.X && r == current_.Y) state << gdFocused;
                if (sel.Contains(c, r)) state << gdSelected;
            }
            // The cell under a shown editor is the editor's.
            if (state.Contains(gdFocused) && options_.Contains(goEditing) && editorMode_) continue;
            if (defaultDrawing_) {
                // Set again for each cell, because the highlight below or a handler may have
                // changed the font for the cell before.
                canvas_.Font().Assign(Font());
                TColor back = fixed ? fixedColor_ : Color();
                // The focused cell keeps the normal colours by default, so it stands out within a
                // selected range; with row selection it is highlighted like the rest of the row.
                bool highlight = state.Contains(gdSelected) &&
                                 (!state.Contains(gdFocused) || options_.Contains(goDrawFocusSelected) ||
                                  options_.Contains(goRowSelect));
                if (highlight) {
                    back = clHighlight;
                    canvas_.Font().SetColor(clHighlightText);
                }
                DrawCellBackground(where, back, state, c, r);
            }
            // Runs with or without default drawing. The background is already there, so a handler
            // draws on top of it.
            DrawCell(c, r, where, state);
            // The raised edge and the focus rectangle come after DrawCell, so cell contents do not
            // cover them.
            if (defaultDrawing_ && fixed && ctl3D_) DrawEdge(canvas_, where, BDR_RAISEDINNER, BF_RECT);
            if (defaultDrawing_ && state.Contains(gdFocused) &&
                !(options_.Contains(goEditing) && options_.Contains(goAlwaysShowEditor)) &&
                !options_.Contains(goRowSelect))
                canvas_.DrawFocusRect(where);
        }
        y += std::max(0, h + info.Vert.EffectiveLineWidth);
    }
    p->restore();
}

void TCustomGrid::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    // canvas_ draws on this local painter and must let go of it before the method returns.
    canvas_.SetPainter(&p);
    p.setClipRegion(e->region());
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Ground first, then lines, then cells: cell rectangles leave out the lines, so painting the
    // cells does not hide them.
    p.fillRect(viewport()->rect(), ToQColor(Color()));
    PaintLines(info);
    const int hf = info.Horz.FixedBoundary, vf = info.Vert.FixedBoundary;
    const int w = ClientWidth(), h = ClientHeight();
    // Four regions: the corner stays put, the fixed rows scroll only sideways, the fixed columns
    // only up and down, and the rest both ways. A fixed side starts at index 0, a scrolling one at
    // leftCol_ or topRow_.
    PaintRegion(0, 0, fixedCols_, fixedRows_, 0, 0, TRect{0, 0, hf, vf}, true, true);
    PaintRegion(leftCol_, 0, colCount_, fixedRows_, hf, 0, TRect{hf, 0, w, vf}, false, true);
    PaintRegion(0, topRow_, fixedCols_, rowCount_, 0, vf, TRect{0, vf, hf, h}, true, false);
    PaintRegion(leftCol_, topRow_, colCount_, rowCount_, hf, vf, TRect{hf, vf, w, h}, false, false);
    canvas_.SetPainter(nullptr);
}

void TCustomGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The number of cells that fit has changed, and with it the page steps and the furthest scroll
    // positions.
    UpdateScrollRanges();
}

// ---- mouse --------------------------------------------------------------------------------------------

bool TCustomGrid::SizingAt(int X, int Y, TGridState& state, int& index) const {
    // Tells whether the mouse is on a border that can be dragged. state is set only on success,
    // while index may be left at -1, so callers must test the result first.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto near = [&](bool horz, int p) {
        const TGridAxisDrawInfo& a = horz ? info.Horz : info.Vert;
        const std::vector<int>& ext = horz ? colWidths_ : rowHeights_;
        int pos = 0;
        auto check = [&](int i) {
            pos += std::max(0, ext[static_cast<size_t>(i)]);
            // The border is the cell's far edge. With widths of 20 and 50 and a line of 1 the
            // borders are at 20 and 71, so 73 finds column 1 and 75 finds nothing. Where two
            // borders are near, the lower index wins.
            bool hit = std::abs(p - pos) <= kSizingMargin;
            pos += a.EffectiveLineWidth;
            return hit;
        };
        for (int i = 0; i < a.FixedCellCount; ++i)
            if (check(i)) return i;
        for (int i = a.FirstGridCell; i < a.GridCellCount && pos <= a.GridExtent; ++i)
            if (check(i)) return i;
        return -1;
    };
    // Column borders are caught only within the fixed rows and row borders only within the fixed
    // columns; with no fixed rows the boundary is 0 and no column can be sized.
    if (options_.Contains(goColSizing) && Y >= 0 && Y < info.Vert.FixedBoundary) {
        index = near(true, X);
        if (index >= 0) {
            state = gsColSizing;
            return true;
        }
    }
    if (options_.Contains(goRowSizing) && X >= 0 && X < info.Horz.FixedBoundary) {
        index = near(false, Y);
        if (index >= 0) {
            state = gsRowSizing;
            return true;
        }
    }
    return false;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!hasFocus() && CanFocus()) {
        // An editor that has the focus keeps it here; if the click moves the current cell,
        // HideEditor hands the focus back to the grid.
        if (!editor_ || !editor_->hasFocus()) setFocus(Qt::MouseFocusReason);
    }
    if (Button == mbLeft) {
        TGridState sizing;
        int index;
        if (SizingAt(X, Y, sizing, index)) {
            gridState_ = sizing;
            sizingIndex_ = index;
            // The new size is later measured from the cell's start: for a column starting at 21,
            // dragging to 81 makes it 60 wide.
            sizingOrigin_ = sizing == gsColSizing ? CellStart(true, index) : CellStart(false, index);
        } else {
            TGridCoord cell = MouseCoord(X, Y);
            // A miss gives -1 for both, which fails this test and the two for moving below.
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                // In an editing grid a click on the current cell opens the editor and a click
                // elsewhere moves there; no range is dragged out. Click is called at once, as
                // MouseUp does so only after selecting.
                if (options_.Contains(goEditing) && !options_.Contains(goRowSelect)) {
                    if (cell.X == current_.X && cell.Y == current_.Y) {
                        if (!Shift.Contains(ssShift)) ShowEditor();
                    } else {
                        MoveCurrent(cell.X, cell.Y, true, true);
                    }
                    Click();
                } else {
                    gridState_ = gsSelecting;
                    if (Shift.Contains(ssShift) && options_.Contains(goRangeSelect)) {
                        // Shift leaves the current cell alone and moves the other corner to the
                        // clicked cell.
                        anchor_ = cell;
                        if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
                        Invalidate();
                    } else {
                        MoveCurrent(cell.X, cell.Y, true, true);
                    }
                }
            } else if (options_.Contains(goColMoving) && cell.Y >= 0 && cell.Y < fixedRows_ && cell.X >= fixedCols_) {
                gridState_ = gsColMoving;
                // moveIndex_ keeps the column being dragged and movePos_ its target; MouseUp moves
                // it only if they differ.
                moveIndex_ = movePos_ = cell.X;
            } else if (options_.Contains(goRowMoving) && cell.X >= 0 && cell.X < fixedCols_ && cell.Y >= fixedRows_) {
                gridState_ = gsRowMoving;
                moveIndex_ = movePos_ = cell.Y;
            }
        }
    }
    // The user's handler comes last and so finds the new current cell already set.
    TControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (gridState_) {
        case gsSelecting: {
            // Past the edges the grid scrolls one cell a step.
            int cx = std::clamp(X, info.Horz.FixedBoundary, std::max(info.Horz.FixedBoundary, info.Horz.GridBoundary - 1));
            // Pulls the position back into the scrolling cells, so a mouse outside them still
            // names the nearest one. The inner max keeps the bounds in order when no scrolling
            // cell shows.
            int cy = std::clamp(Y, info.Vert.FixedBoundary, std::max(info.Vert.FixedBoundary, info.Vert.GridBoundary - 1));
            TGridCoord cell = MouseCoord(cx, cy);
            // Below the area the clamped position names the last row showing, and one more makes
            // the view scroll. Above the scrolling cells the next line picks the row just before
            // topRow_.
            if (Y >= ClientHeight() && cell.Y >= 0 && cell.Y < rowCount_ - 1) ++cell.Y;
            if (Y < info.Vert.FixedBoundary && cell.Y > fixedRows_ && topRow_ > fixedRows_) cell.Y = topRow_ - 1;
            if (X >= ClientWidth() && cell.X >= 0 && cell.X < colCount_ - 1) ++cell.X;
            if (X < info.Horz.FixedBoundary && cell.X > fixedCols_ && leftCol_ > fixedCols_) cell.X = leftCol_ - 1;
            // No cell was found, or there is none that scrolls.
            if (cell.X < fixedCols_ || cell.Y < fixedRows_) break;
            if (options_.Contains(goRangeSelect)) {
                TGridCoord a{cell.X, cell.Y};
                if (options_.Contains(goRowSelect)) a.X = colCount_ - 1;
                // Most small movements stay within one cell and need neither scrolling nor a
                // repaint.
                if (a.X != anchor_.X || a.Y != anchor_.Y) {
                    anchor_ = a;
                    // Shows the cell under the mouse, not the anchor: with row selection the
                    // anchor is in the last column and would drag the view to the right.
                    ClampInView(cell.X, cell.Y);
                    Invalidate();
                }
            } else if (cell.X != current_.X || cell.Y != current_.Y) {
                // Without range selection the current cell itself follows the mouse, and
                // SelectCell is asked about each new one.
                MoveCurrent(cell.X, cell.Y, true, true);
            }
            break;
        }
        // Resizes live while the mouse moves; ColWidthsChanged follows once, when the button is
        // released.
        case gsColSizing: SetColWidths(sizingIndex_, std::max(0, X - sizingOrigin_)); break;
        case gsRowSizing: SetRowHeights(sizingIndex_, std::max(0, Y - sizingOrigin_)); break;
        case gsColMoving:
        case gsRowMoving: {
            TGridCoord cell = MouseCoord(X, Y);
            int p = gridState_ == gsColMoving ? cell.X : cell.Y;
            int fixed = gridState_ == gsColMoving ? fixedCols_ : fixedRows_;
            // Over a fixed cell or outside the cells the last good target stays.
            if (p >= fixed) movePos_ = p;
            break;
        }
        default: {
            // With no drag going on, only the mouse pointer changes: a sizing shape over a border,
            // else the control's own cursor.
            TGridState s;
            int index;
            if (SizingAt(X, Y, s, index))
                viewport()->setCursor(s == gsColSizing ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            else
                viewport()->setCursor(QCursor(static_cast<Qt::CursorShape>(QtCursorShape(Cursor()))));
        }
    }
    TControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::ColWidthsChanged() {
    if (OnColWidthsChanged) OnColWidthsChanged(this);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGridState state = gridState_;
    // Takes in the final position; gridState_ must still be gsSelecting for MouseMove to extend
    // the selection.
    if (state == gsSelecting) MouseMove(Shift, X, Y);
    // Back to normal before the events below, so a handler that calls into the grid does not find
    // a drag in progress.
    gridState_ = gsNormal;
    releasedState_ = state;
    switch (state) {
        case gsSelecting: Click(); break;
        case gsColSizing: ColWidthsChanged(); break;
        case gsRowSizing: RowHeightsChanged(); break;
        case gsColMoving:
            if (movePos_ >= 0 && movePos_ != moveIndex_) MoveColumn(moveIndex_, movePos_);
            break;
        case gsRowMoving:
            if (movePos_ >= 0 && movePos_ != moveIndex_) MoveRow(moveIndex_, movePos_);
            break;
        default: break;
    }
    TControl::MouseUp(Button, Shift, X, Y);
}

// ---- moving columns and rows ------------------------------------------------------------------------

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= colCount_ || ToIndex >= colCount_) return;
    int w = colWidths_[static_cast<size_t>(FromIndex)];
    // ToIndex is the column's place after the move: widths 10, 20, 30, 40 with 0 moved to 2 become
    // 20, 30, 10, 40.
    colWidths_.erase(colWidths_.begin() + FromIndex);
    colWidths_.insert(colWidths_.begin() + ToIndex, w);
    // Only the width has moved so far; ColumnMoved tells others to follow with what they keep for
    // each column.
    ColumnMoved(FromIndex, ToIndex);
    Invalidate();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
    if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= rowCount_ || ToIndex >= rowCount_) return;
    int h = rowHeights_[static_cast<size_t>(FromIndex)];
    rowHeights_.erase(rowHeights_.begin() + FromIndex);
    rowHeights_.insert(rowHeights_.begin() + ToIndex, h);
    RowMoved(FromIndex, ToIndex);
    Invalidate();
}

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

// ---- keys ---------------------------------------------------------------------------------------------

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
    // The user's handler sees the key first and can swallow it by setting it to 0.
    TControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Escape leaves the editor with the text the cell had when editing began.
    if (Key == VK_ESCAPE && editorMode_ && editor_ && !options_.Contains(goAlwaysShowEditor)) {
        // HideEditor may store whatever the editor holds, so the old text must be put back before
        // it is called.
        editor_->SetText(editor_->OriginalText());
        HideEditor();
        Key = 0;
        return;
    }
    const bool rowSelect = options_.Contains(goRowSelect);
    // The keys below change only these copies, which may run out of range; they are clamped and
    // applied together at the end.
    TGridCoord cur = current_;
    int left = leftCol_, top = topRow_;
    const int page = std::max(1, VisibleRowCount());
    const int pageW = std::max(1, VisibleColCount());
    bool handled = true;
    // The key names a cell to go to (rather than only scrolling or editing).
    bool movesCurrent = true;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
            case VK_UP:
                // Ctrl with up or down scrolls the view and leaves the current cell and the
                // selection alone.
                --top;
                movesCurrent = false;
                break;
            case VK_DOWN:
                ++top;
                movesCurrent = false;
                break;
            case VK_LEFT:
                movesCurrent = !rowSelect;
                if (!rowSelect) {
                    // Cell and view move by the same page, so the cell keeps its place on screen
                    // unless an end is reached.
                    cur.X -= pageW;
                    left -= pageW;
                }
                break;
            case VK_RIGHT:
                movesCurrent = !rowSelect;
                if (!rowSelect) {
                    cur.X += pageW;
                    left += pageW;
                }
                break;
            case VK_PRIOR: cur.Y = topRow_; break;
            case VK_NEXT: {
                // Ctrl with page down goes to the last row shown in full, without scrolling.
                TGridAxisDrawInfo a;
                CalcAxis(a, false);
                cur.Y = a.LastFullVisibleCell;
                break;
            }
            case VK_HOME:
                cur.X = fixedCols_;
                cur.Y = fixedRows_;
                break;
            case VK_END:
                cur.X = colCount_ - 1;
                cur.Y = rowCount_ - 1;
                break;
            default: handled = false;
        }
    } else {
        switch (Key) {
            case VK_UP: --cur.Y; break;
            case VK_DOWN: ++cur.Y; break;
            case VK_LEFT:
                movesCurrent = !rowSelect;
                // With row selection the current column means nothing to the user, so the arrow
                // scrolls sideways instead.
                if (rowSelect)
                    --left;
                else
                    --cur.X;
                break;
            case VK_RIGHT:
                movesCurrent = !rowSelect;
                if (rowSelect)
                    ++left;
                else
                    ++cur.X;
                break;
            case VK_NEXT:
                // With 10 rows showing, the first being 1 and the current 3, this gives first row
                // 11 and current row 13.
                cur.Y += page;
                top += page;
                break;
            case VK_PRIOR:
                cur.Y -= page;
                top -= page;
                break;
            case VK_HOME:
                if (rowSelect)
                    cur.Y = fixedRows_;
                else
                    cur.X = fixedCols_;
                break;
            case VK_END:
                if (rowSelect)
                    cur.Y = rowCount_ - 1;
                else
                    cur.X = colCount_ - 1;
                break;
            case VK_TAB:
                if (!options_.Contains(goTabs) || Shift.Contains(ssAlt)) {
                    handled = false;
                    break;
                }
                if (Shift.Contains(ssShift)) {
                    // Tab runs through the scrolling cells row by row and wraps at both ends: in a
                    // 5 by 5 grid with one fixed row and column, Tab in (4, 4) leads to (1, 1) and
                    // Shift+Tab leads back.
                    if (--cur.X < fixedCols_) {
                        cur.X = colCount_ - 1;
                        if (--cur.Y < fixedRows_) cur.Y = rowCount_ - 1;
                    }
                } else if (++cur.X >= colCount_) {
                    cur.X = fixedCols_;
                    if (++cur.Y >= rowCount_) cur.Y = fixedRows_;
                }
                break;
            case VK_F2:
                movesCurrent = false;
                SetEditorMode(true);
                break;
            default: handled = false;
        }
    }
    if (!handled) return;
    // Keys scroll no further than the position where the last row shows in full, unlike
    // SetTopLeft.
    top = std::clamp(top, fixedRows_, std::max(fixedRows_, MaxTopRow()));
    left = std::clamp(left, fixedCols_, std::max(fixedCols_, MaxLeftCol()));
    // Scrolls first, so that FocusCell finds a paged cell already in view and does not scroll a
    // second time.
    if (top != topRow_ || left != leftCol_) SetTopLeft(left, top);
    cur.X = std::clamp(cur.X, fixedCols_, colCount_ - 1);
    cur.Y = std::clamp(cur.Y, fixedRows_, rowCount_ - 1);
    const bool extend = Shift.Contains(ssShift) && options_.Contains(goRangeSelect);
    // With row selection the anchor's column is always the last one, so just the rows tell whether
    // there is a range.
    const bool range = anchor_.Y != current_.Y || (!rowSelect && anchor_.X != current_.X);
    if (cur.X != current_.X || cur.Y != current_.Y)
        FocusCell(cur.X, cur.Y, !extend);
    else if (movesCurrent && !extend && range)
        FocusCell(cur.X, cur.Y, true);  // a key that stays on the current cell still ends a range
}

void TCustomGrid::KeyPress(char16_t& Key) {
    // A character typed into an editing grid opens the editor and goes to it.
    if (options_.Contains(goEditing) && !editorMode_ && !options_.Contains(goRowSelect) &&
        (Key == 8 || Key >= 32)) {
        // Key is set to 0 to consume it, so the character is kept for the editor. Backspace (8)
        // also starts editing; other control characters go on to the code below.
        char16_t ch = Key;
        Key = 0;
        ShowEditor();
        // ShowEditor may have refused, for instance when the current cell is a fixed one; the
        // character is then dropped.
        if (editor_ && editorMode_) editor_->TypeChar(ch);
        return;
    }
    TControl::KeyPress(Key);
    // Enter (13) opens or closes the editor. The key is consumed even if the grid does not allow
    // editing and ShowEditor did nothing.
    if (!options_.Contains(goAlwaysShowEditor) && Key == 13) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        Key = 0;
    }
}

// ---- editor -------------------------------------------------------------------------------------------

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// The grid itself holds no text, so an edit starts out empty here.
AnsiString TCustomGrid::GetEditText(int, int) { return AnsiString(); }

bool TCustomGrid::CanEditShow() {
    // editorMode_ is one of the conditions, so the answer is no until ShowEditor has set it.
    return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && editorMode_ &&
           current_.X >= fixedCols_ && current_.Y >= fixedRows_;
}

void TCustomGrid::SetEditorMode(bool on) {
    if (on)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor() {
    // Must be set before CanEditShow, which tests it; a refusal takes it back.
    editorMode_ = true;
    if (!CanEditShow()) {
        editorMode_ = false;
        return;
    }
    // Created at the first edit and then reused for other cells.
    if (!editor_) editor_ = CreateEditor();
    editor_->BeginEdit(current_.X, current_.Y, GetEditText(current_.X, current_.Y));
    // Placed before it is shown, so it does not flash up at the last cell's position.
    UpdateEditorPosition();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->SelectAll();
    // Repaints so that PaintRegion leaves the current cell to the editor.
    Invalidate();
}

void TCustomGrid::HideEditor() {
    if (!editorMode_) return;
    // Cleared before the text is stored, so that a SetEditText that leads back here returns at
    // once.
    editorMode_ = false;
    // Also an editor of a grid that is not on screen now (a page behind another): left open, it would come
    // up with its old text when the grid shows.
    if (editor_ && !editor_->isHidden()) {
        // Read before hiding, because a hidden widget loses the focus and the grid would not know
        // to take it back.
        bool hadFocus = editor_->hasFocus();
        // The text goes to the cell the editor was opened on, which need not be the current one
        // any more.
        if (editor_->EditCol() >= 0 && CanEditModify())
            SetEditText(editor_->EditCol(), editor_->EditRow(), editor_->Text());
        editor_->EndEdit();
        editor_->hide();
        if (hadFocus) setFocus(Qt::OtherFocusReason);
    }
    Invalidate();
}

void TCustomGrid::UpdateEditorPosition() {
    if (!editor_ || !editorMode_) return;
    TRect r = CellRect(current_.X, current_.Y);
    if (r.Width() <= 0 || r.Height() <= 0) {
        // A cell scrolled out of view sends the editor far outside instead of hiding it, which
        // would take its focus; it comes back when the cell does.
        editor_->setGeometry(-10000, -10000, 1, 1);
        return;
    }
    editor_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

void TCustomGrid::UpdateEditorText() {
    // Starts the edit over with the cell's present text, for when that has changed under an open
    // editor.
    if (editor_ && editorMode_) editor_->BeginEdit(current_.X, current_.Y, GetEditText(current_.X, current_.Y));
}
