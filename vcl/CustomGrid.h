// TCustomGrid: the drawn grid of cells under every grid of the system. Columns and rows of given widths and
// heights, the first FixedCols columns and FixedRows rows fixed in place, the rest scrolled a whole cell at a
// time from LeftCol and TopRow; a current cell and a selected rectangle; mouse selection, column and row
// sizing and moving; keyboard movement; an in-place editor. Every visible cell is painted through the
// virtual DrawCell, which subclasses and the OnDrawCell handler fill in.
#pragma once
#include <QAbstractScrollArea>
#include <functional>
#include <vector>

#include "vcl/Canvas.h"
#include "vcl/Control.h"
#include "vcl/GridTypes.h"

class TInplaceEdit;

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

class TCustomGrid : public QAbstractScrollArea, public TControl {
public:
    explicit TCustomGrid(QWidget* parent = nullptr);
    ~TCustomGrid() override;

    // Size and layout.
    int ColCount() const { return colCount_; }
    void SetColCount(int v);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int v);
    int FixedCols() const { return fixedCols_; }
    virtual void SetFixedCols(int v);
    int FixedRows() const { return fixedRows_; }
    virtual void SetFixedRows(int v);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int v);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int v);
    int ColWidths(int c) const;
    void SetColWidths(int c, int w);
    int RowHeights(int r) const;
    void SetRowHeights(int r, int h);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int v);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions v);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor v);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool v);
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v);
    TGridDrawingStyle DrawingStyle() const { return drawingStyle_; }
    void SetDrawingStyle(TGridDrawingStyle v) { drawingStyle_ = v; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle v);

    // Scrolling and the current cell.
    int TopRow() const { return topRow_; }
    void SetTopRow(int v);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int v);
    int Col() const { return current_.X; }
    void SetCol(int v);
    int Row() const { return current_.Y; }
    void SetRow(int v);
    // The scrolling columns (rows) shown whole.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // The selected cells: the rectangle between the current cell and the anchor.
    TGridRect Selection() const;
    virtual void SetSelection(const TGridRect& r);
    TGridState GridState() const { return gridState_; }
    // The state the last mouse release ended (gsColSizing after a column was sized); the release handlers
    // read it, since the grid is back in its normal state when they run.
    TGridState ReleasedState() const { return releasedState_; }

    // Geometry.
    TCanvas& Canvas() { return canvas_; }
    void CalcDrawInfo(TGridDrawInfo& info) const;
    // The client rectangle of a cell; empty when the cell is out of view.
    TRect CellRect(int ACol, int ARow) const;
    // The cell at a client position; -1 for a position outside every cell.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    TGridCoord MouseCoord(int X, int Y) const;
    int ClientWidth() const override;
    int ClientHeight() const override;

    void Invalidate() override;
    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);
    void InvalidateCol(int ACol);

    // The in-place editor.
    bool EditorMode() const { return editorMode_; }
    void SetEditorMode(bool on);
    void ShowEditor();
    void HideEditor();
    TInplaceEdit* InplaceEditor() const { return editor_; }

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    // After the user dragged a column's border to a new width (goColSizing).
    TNotifyEvent OnColWidthsChanged;

    // Overridable steps of the grid.
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    virtual bool SelectCell(int ACol, int ARow);
    virtual void SizeChanged(int OldColCount, int OldRowCount) {}
    virtual void TopLeftChanged();
    virtual void ColumnMoved(int FromIndex, int ToIndex);
    virtual void RowMoved(int FromIndex, int ToIndex);
    // Runs OnColWidthsChanged.
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged() {}
    virtual TInplaceEdit* CreateEditor();
    virtual AnsiString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const AnsiString& Value) {}
    virtual bool CanEditAcceptKey(char16_t Key) { return true; }
    virtual bool CanEditModify() { return true; }
    virtual bool CanEditShow();
    // Paints the background of a cell as the grid does before DrawCell.
    void DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol, int ARow);

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) override;

    // Changes made many at a time (thousands of rows sized or laid out): between BeginUpdate and the matching
    // EndUpdate the scroll bars' ranges and the repaint that each change asks for are put off, and the last
    // EndUpdate brings them up to date once. Pairs nest.
    void BeginUpdate() { ++updateLock_; }
    void EndUpdate();

    // Moves column (row) from to the place of column (row) to, with its width (height).
    void MoveColumn(int FromIndex, int ToIndex);
    void MoveRow(int FromIndex, int ToIndex);
    // Makes ACol, ARow the current cell, scrolled into view; the anchor follows when moveAnchor.
    void FocusCell(int ACol, int ARow, bool moveAnchor);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override {}
    // Moves the current cell (when SelectCell allows it); show scrolls it into view.
    void MoveCurrent(int ACol, int ARow, bool moveAnchor, bool show);
    // Scrolls so that the cell is in view.
    void ClampInView(int ACol, int ARow);
    // The largest TopRow (LeftCol) that still fills the client area.
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // The smallest first scrolling column (row) from which cell last still shows whole.
    int FirstCellShowing(bool horz, int last) const;
    // Ends a mouse operation in progress (the grid back to its normal state).
    void SetGridState(TGridState s) { gridState_ = s; }
    // The text an editor shows for a cell changed under it.
    void UpdateEditorText();
    // Places the editor over the current cell.
    void UpdateEditorPosition();

private:
    void SetTopLeft(int left, int top);
    void ResetToFirstCells();
    void UpdateScrollRanges();
    void ResizeAxes(int oldCols, int oldRows);
    void PaintRegion(int col0, int row0, int colEnd, int rowEnd, int x0, int y0, const TRect& clip,
                     bool fixedCols, bool fixedRows);
    void PaintLines(const TGridDrawInfo& info);
    void CalcAxis(TGridAxisDrawInfo& a, bool horz) const;
    bool SizingAt(int X, int Y, TGridState& state, int& index) const;
    int CellStart(bool horz, int index) const;

    int colCount_ = 0, rowCount_ = 0, fixedCols_ = 0, fixedRows_ = 0;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
    std::vector<int> colWidths_, rowHeights_;
    TGridOptions options_;
    TColor fixedColor_ = clBtnFace;
    bool defaultDrawing_ = true;
    bool ctl3D_ = true;
    TGridDrawingStyle drawingStyle_ = gdsThemed;
    TScrollStyle scrollBars_ = ssBoth;
    int topRow_ = 0, leftCol_ = 0;
    TGridCoord current_, anchor_;
    TGridState gridState_ = gsNormal;
    TGridState releasedState_ = gsNormal;
    int sizingIndex_ = -1, sizingOrigin_ = 0;
    int moveIndex_ = -1, movePos_ = -1;
    TCanvas canvas_;
    TInplaceEdit* editor_ = nullptr;
    bool editorMode_ = false;
    bool updatingScroll_ = false;
    int updateLock_ = 0;
    bool scrollPending_ = false, repaintPending_ = false;
};
