// TStringGridEx: the string grid under every grid of the system. Over the plain string grid it adds
// per-column settings (TGridColumns), marked rows for row selection, frozen data columns and rows shown in
// the fixed area, merged cells (spans), striped rows, a multi-line editor, integer columns, automatic row
// heights and column widths, and its own cell drawing: column fonts and colours, display masks, cell style
// escapes in the texts (font colour, background, font style) and vertical writing of headings.
#pragma once
#include <vector>

#include "vcl/StringGrid.h"
#include "views/GridColumns.h"
#include "views/GridSpan.h"

class TInplaceEditEx;

// A figure as the grids show it: a sign, digits with thousands separators, a decimal part, an exponent
// and a percent sign; blanks around it. Too wide for its place, a figure shows as "#" marks, never cut.
bool IsFigure(const AnsiString& text);

// Scoped: the grid's mouse state (TGridState) has a gsNormal of its own.
enum class TGridStyle { gsNormal, gsStriped };
constexpr TGridStyle gsStriped = TGridStyle::gsStriped;

class TStringGridEx : public TStringGrid {
public:
    explicit TStringGridEx(QWidget* parent = nullptr);
    ~TStringGridEx() override;

    TGridColumns* GridColumns() { return FGridColumns.get(); }
    TGridStyle GridStyle() const { return FGridStyle; }
    void SetGridStyle(TGridStyle v);
    TColor StripeColor() const { return FStripeColor; }
    void SetStripeColor(TColor v);
    // A pen colour for owners that draw lines of their own over the grid; the grid does not use it.
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor v);
    bool DrawHorzLine() const { return FDrawHorzLine; }
    void SetDrawHorzLine(bool v);
    bool FixedCenter() const { return FFixedCenter; }
    void SetFixedCenter(bool v);
    bool SpanFlag() const { return FSpanFlag; }
    void SetSpanFlag(bool v);
    int FixedDatCols() const { return FFixedColDat; }
    int FixedDatRows() const { return FFixedRowDat; }
    int FixedLeftCol() const { return FFixedColIdx; }
    int FixedTopRow() const { return FFixedRowIdx; }
    int FixedColCap() const { return FFixedColCap; }
    int FixedRowCap() const { return FFixedRowCap; }
    // The first column (row) that scrolls: past the frozen data columns (rows) when there are any.
    int FirstMoveCol() const { return FFixedColDat > 0 ? FMinLeftCol : FixedCols(); }
    int FirstMoveRow() const { return FFixedRowDat > 0 ? FMinTopRow : FixedRows(); }
    // A data row marked as selected as a whole; false and ignored outside the data rows.
    bool RowSelects(int ARow) const;
    void SetRowSelects(int ARow, bool v);
    // Marks no row, the current one included, until the selection next moves (a key that moves the
    // current row, a click, a new selection): after a refill that left none of the chosen rows.
    void UnmarkRows();
    TGridState GetGridState() const { return GridState(); }

    // capVal caption columns, then datVal frozen data columns showing the data columns from idxVal on.
    void SetFixedColsEx(int CapVal, int DatVal, int IdxVal);
    void SetFixedRowsEx(int CapVal, int DatVal, int IdxVal);
    void SetFixedCols(int v) override { SetFixedColsEx(v, 0, 0); }
    void SetFixedRows(int v) override { SetFixedRowsEx(v, 0, 0); }

    void SetColSpan(int ACol, int ARow, int Value);
    void SetRowSpan(int ACol, int ARow, int Value);
    int GetColSpan(int ACol, int ARow) const { return FGspanListList.GetSpanInfo(ACol, ARow).ColSpan; }
    int GetRowSpan(int ACol, int ARow) const { return FGspanListList.GetSpanInfo(ACol, ARow).RowSpan; }
    // Empties the span records and switches spans off.
    void ClearSpan();
    // A covered cell becomes the owner of its merged block, and r (the cell's rectangle) the block's.
    void MergeSpan(int& ACol, int& ARow, TRect& r) const;

    // The cell under a client position, a frozen place mapped to the data column (row) it shows.
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    void SetSelection(const TGridRect& r) override;
    // Starts a drag; the grid leaves any selecting or sizing it was doing.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Row height from the texts of the row; column width from the widest line of its texts.
    void AdjustRowHeight(int ARow);
    void AdjustColWidth(int ACol);
    // Widens column ACol to the room its cell text S takes as a data cell draws it (the column's font,
    // the style S's escapes ask for, the display mask, the cell margins); a column wide enough stays.
    void WidenColToFit(int ACol, const AnsiString& S);
    // Copies layout, look and handlers from another string grid, so that a grid laid out on a form can be
    // replaced by an extended grid.
    void Assign(TStringGrid* Source);

    // Cell drawing steps, public so that other grids draw their cells alike.
    void DrawCellStr(AnsiString S, int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    // A line wider than DRect is cut at its edge, or, with shrinkToFit (printed pages; text that is not
    // wrapped), the text is drawn in a smaller size whose widest line fits: a printed figure is never cut.
    // On screen a single-line figure too wide for its cell shows as "#" marks, unless text says the cell
    // holds text (a text column, a row number), which is cut like any text.
    void DrawCellEscStr(TCanvas& canv, const TRect& FRect, const AnsiString& S, const TRect& DRect, unsigned Flags,
                        bool shrinkToFit = false, bool text = false);
    void ProcEsc(TCanvas& canv, const AnsiString& Esc);
    // The text S shows once its escapes are applied to canv; S itself when an escape is left open.
    AnsiString ApplyEscapes(TCanvas& canv, const AnsiString& S);
    void TateDrawStr(TCanvas& canv, const TRect& FRect, const AnsiString& S, const TRect& DRect, unsigned Flags);
    // The vertical-writing font of a font (the caller deletes it).
    TFont* MakeTateFont(const TFont& Font);
    TColor GetBrushColor(int ACol, int ARow) const;
    AnsiString GetDisplayText(const AnsiString& S, const AnsiString& Mask) const;

    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;
    void TopLeftChanged() override;
    TInplaceEdit* CreateEditor() override;
    AnsiString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override;
    bool CanEditAcceptKey(char16_t Key) override;
    bool CanEditModify() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    bool DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) override;
    bool DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) override;

private:
    TGridColumn* ColumnItem(int ACol) const;
    TInplaceEditEx* EditorEx() const;
    // Marks exactly the rows of the selection; true when a mark changed.
    bool MarkSelectionRows();

    std::unique_ptr<TGridColumns> FGridColumns;
    TGridStyle FGridStyle = TGridStyle::gsNormal;
    TColor FStripeColor;
    bool FInBeginDrag = false;
    TColor FLineColor = clGray;
    TGridOptions FOptEx;
    bool FDrawHorzLine = true;
    bool FDownSelected = false;
    bool FUnmarked = false;  // no row marked, the current one included (UnmarkRows)
    TShiftState FDownShift;
    std::vector<bool> FRowSelects;
    std::vector<int> FColWidList;
    bool FFixedCenter = false;
    int FFixedColCap = 0, FFixedColDat = 0, FFixedColIdx = 0, FMinLeftCol = 0;
    int FFixedRowCap = 0, FFixedRowDat = 0, FFixedRowIdx = 0, FMinTopRow = 0;
    bool FSpanFlag = false;
    bool FOldDefaultDrawing = true;
    TGspanListList FGspanListList;
};
