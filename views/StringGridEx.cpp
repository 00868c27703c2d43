// TStringGridEx: columns, frozen areas, spans, row marks, editing and input.
#include "views/StringGridEx.h"

#include <algorithm>

#include "rtl/Exceptions.h"
#include "views/InplaceEditEx.h"

TStringGridEx::TStringGridEx(QWidget* parent) : TStringGrid(parent) {
    SetDrawingStyle(gdsClassic);
    FOldDefaultDrawing = DefaultDrawing();
    SetDefaultRowHeight(20);
    // SizeChanged works on FGridColumns, so the columns object must exist before the column count
    // is set below.
    FGridColumns = std::make_unique<TGridColumns>(this);
    FStripeColor = Color();
    SetColCount(4);
    // Marks and span records are sized by hand here, so that both match the row count from the
    // start.
    FRowSelects.assign(static_cast<size_t>(RowCount()), false);
    // Read from the base class, since no caption count has been set through SetFixedColsEx yet.
    FFixedColCap = TStringGrid::FixedCols();
    FFixedRowCap = TStringGrid::FixedRows();
    FGspanListList.SetCount(RowCount());
}

TStringGridEx::~TStringGridEx() = default;

TGridColumn* TStringGridEx::ColumnItem(int ACol) const {
    // A column without an entry gives null. Callers test for it and fall back to the grid's own
    // settings.
    return ACol >= 0 && ACol < FGridColumns->Count() ? FGridColumns->Items(ACol) : nullptr;
}

// Null while there is no editor, or when the editor is of another class.
TInplaceEditEx* TStringGridEx::EditorEx() const { return dynamic_cast<TInplaceEditEx*>(InplaceEditor()); }

// ---- looks --------------------------------------------------------------------------------------------

void TStringGridEx::SetGridStyle(TGridStyle v) {
    if (v == FGridStyle) return;
    FGridStyle = v;
    Invalidate();
}

void TStringGridEx::SetStripeColor(TColor v) {
    if (v == FStripeColor) return;
    FStripeColor = v;
    Invalidate();
}

void TStringGridEx::SetLineColor(TColor v) {
    if (v == FLineColor) return;
    FLineColor = v;
    Invalidate();
}

void TStringGridEx::SetDrawHorzLine(bool v) {
    if (v == FDrawHorzLine) return;
    FDrawHorzLine = v;
    Invalidate();
}

void TStringGridEx::SetFixedCenter(bool v) {
    if (v == FFixedCenter) return;
    FFixedCenter = v;
    Invalidate();
}

// ---- size ---------------------------------------------------------------------------------------------

void TStringGridEx::SizeChanged(int OldColCount, int OldRowCount) {
    FGridColumns->FCanSizing = false;
    FGridColumns->Resize(ColCount());
    FGridColumns->FCanSizing = true;
    // Every mark is dropped, also when just the columns changed. The vector gets its new length
    // before the base class runs, so code called from there finds one entry per row.
    FRowSelects.assign(static_cast<size_t>(RowCount()), false);
    TStringGrid::SizeChanged(OldColCount, OldRowCount);
}

// ---- frozen columns and rows --------------------------------------------------------------------------

void TStringGridEx::SetFixedColsEx(int CapVal, int DatVal, int IdxVal) {
    // Gives the frozen places back the widths they had before they borrowed those of the columns
    // shown. It needs the old FFixedColCap and FFixedColDat, so it runs before they are
    // overwritten.
    for (int i = 0; i < FFixedColDat && i < static_cast<int>(FColWidList.size()); ++i)
        if (FFixedColCap + i < ColCount()) SetColWidths(FFixedColCap + i, FColWidList[static_cast<size_t>(i)]);
    FFixedColCap = std::max(CapVal, 0);
    FFixedColDat = std::max(DatVal, 0);
    FFixedColIdx = IdxVal;
    // At least one column is left to scroll. With 4 columns, CapVal 1 and DatVal 5, the next line
    // cuts the frozen columns to 4 - 1 - 1 = 2.
    if (FFixedColCap >= ColCount()) FFixedColCap = ColCount() - 1;
    if (FFixedColCap + FFixedColDat >= ColCount()) FFixedColDat = ColCount() - FFixedColCap - 1;
    FColWidList.assign(static_cast<size_t>(FFixedColDat), 0);
    if (FFixedColDat == 0) {
        FMinLeftCol = FFixedColCap;
    } else {
        // The shown columns start no further left than the places that show them. With 1 caption
        // column, DatVal 2 and IdxVal 5, places 1 and 2 show columns 5 and 6, and scrolling starts
        // at column 7.
        FFixedColIdx = std::max(FFixedColIdx, FFixedColCap);
        FMinLeftCol = FFixedColIdx + FFixedColDat;
        // Each place keeps its own width in FColWidList and takes that of its source column. Going
        // from left to right matters when the two ranges overlap: a source is never left of its
        // place, so its width is read before the loop changes it.
        for (int i = 0; i < FFixedColDat; ++i) {
            FColWidList[static_cast<size_t>(i)] = ColWidths(FFixedColCap + i);
            SetColWidths(FFixedColCap + i, ColWidths(FFixedColIdx + i));
        }
    }
    // Remembered because changing the fixed columns in the base class may also reset the vertical
    // scroll position. It is put back at the end.
    const int top = TopRow();
    // Called on the base class by name. This class's own SetFixedCols leads back to SetFixedColsEx
    // with no frozen columns and would recurse without end.
    TStringGrid::SetFixedCols(FFixedColCap + FFixedColDat);
    if (LeftCol() < FMinLeftCol) SetLeftCol(std::min(FMinLeftCol, ColCount() - 1));
    if (TopRow() != top) SetTopRow(top);
}

void TStringGridEx::SetFixedRowsEx(int CapVal, int DatVal, int IdxVal) {
    // The same steps as for columns, except that row heights are not borrowed, so there is nothing
    // to restore on entry.
    FFixedRowCap = std::max(CapVal, 0);
    FFixedRowDat = std::max(DatVal, 0);
    FFixedRowIdx = IdxVal;
    if (FFixedRowCap >= RowCount()) FFixedRowCap = RowCount() - 1;
    if (FFixedRowCap + FFixedRowDat >= RowCount()) FFixedRowDat = RowCount() - FFixedRowCap - 1;
    if (FFixedRowDat == 0) {
        FMinTopRow = FFixedRowCap;
    } else {
        FFixedRowIdx = std::max(FFixedRowIdx, FFixedRowCap);
        // With FFixedRowCap 1, DatVal 2 and IdxVal 4, rows 4 and 5 show in the frozen places and
        // row 6 is the first that scrolls.
        FMinTopRow = FFixedRowIdx + FFixedRowDat;
    }
    const int left = LeftCol();
    TStringGrid::SetFixedRows(FFixedRowCap + FFixedRowDat);
    if (TopRow() < FMinTopRow) SetTopRow(std::min(FMinTopRow, RowCount() - 1));
    if (LeftCol() != left) SetLeftCol(left);
}

void TStringGridEx::TopLeftChanged() {
    // The columns already shown in the frozen places must not scroll into view a second time, so
    // the position is pulled back to the first scrolling column or row. The base class is told of
    // the change from here when neither needed correcting.
    if (FFixedColDat > 0 && LeftCol() < FMinLeftCol)
        SetLeftCol(std::min(FMinLeftCol, ColCount() - 1));
    else if (FFixedRowDat > 0 && TopRow() < FMinTopRow)
        SetTopRow(std::min(FMinTopRow, RowCount() - 1));
    else
        TStringGrid::TopLeftChanged();
}

void TStringGridEx::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    TStringGrid::MouseToCell(X, Y, ACol, ARow);
    // With FFixedColCap 1 and FFixedColIdx 5, a hit on place 2 becomes column 2 + 5 - 1 = 6.
    // Without frozen columns FixedCols() equals FFixedColCap and the range is empty.
    if (ACol >= FFixedColCap && ACol < FixedCols()) ACol = ACol + FFixedColIdx - FFixedColCap;
    if (ARow >= FFixedRowCap && ARow < FixedRows()) ARow = ARow + FFixedRowIdx - FFixedRowCap;
}

// ---- spans --------------------------------------------------------------------------------------------

void TStringGridEx::SetSpanFlag(bool v) {
    // The old drawing mode is saved on a real change alone. A second switch-on would otherwise
    // save the false set by the first, and switching off could not restore it.
    if (v != FSpanFlag) {
        if (v) {
            FOldDefaultDrawing = DefaultDrawing();
            SetDefaultDrawing(false);
        } else {
            SetDefaultDrawing(FOldDefaultDrawing);
        }
        FSpanFlag = v;
    }
    Invalidate();
}

void TStringGridEx::ClearSpan() {
    // Records go first; switching the flag off then restores the default drawing saved when spans
    // were switched on.
    FGspanListList.Clear();
    SetSpanFlag(false);
}

void TStringGridEx::SetColSpan(int ACol, int ARow, int Value) {
    // ACol and ARow name the owner, the top left cell of the block. A cell covered from above has
    // a negative RowSpan, so the loops below do nothing for it.
    const TSpanInfo owner = FGspanListList.GetSpanInfo(ACol, ARow);
    // The owner holds the span, a covered cell the negative distance back to it: a Value of 3
    // writes 3, -1, -2 along the row. MergeSpan walks back by these distances. The row part is
    // copied from the owner's column, so an existing vertical merge is kept.
    for (int i = 0; i < Value; ++i)
        for (int j = 0; j < owner.RowSpan; ++j)
            FGspanListList.SetSpanInfo(ACol + i, ARow + j,
                                       TSpanInfo{i == 0 ? Value : -i, GetRowSpan(ACol, ARow + j)});
    // When the block shrinks, the cells it gives up get a default record. Going from 3 to 2
    // releases the cell at ACol + 2.
    for (int v = Value; v < owner.ColSpan; ++v)
        for (int j = 0; j < owner.RowSpan; ++j) FGspanListList.SetSpanInfo(ACol + v, ARow + j, TSpanInfo{});
    Invalidate();
}

void TStringGridEx::SetRowSpan(int ACol, int ARow, int Value) {
    const TSpanInfo owner = FGspanListList.GetSpanInfo(ACol, ARow);
    // Mirrors SetColSpan, with the column part taken from row ARow. After a ColSpan and a RowSpan
    // of 2, the cell diagonally below the owner holds -1 and -1, and so finds its way back in both
    // directions.
    for (int i = 0; i < owner.ColSpan; ++i)
        for (int j = 0; j < Value; ++j)
            FGspanListList.SetSpanInfo(ACol + i, ARow + j,
                                       TSpanInfo{GetColSpan(ACol + i, ARow), j == 0 ? Value : -j});
    for (int i = 0; i < owner.ColSpan; ++i)
        for (int k = Value; k < owner.RowSpan; ++k) FGspanListList.SetSpanInfo(ACol + i, ARow + k, TSpanInfo{});
    Invalidate();
}

// ---- row marks ----------------------------------------------------------------------------------------

bool TStringGridEx::RowSelects(int ARow) const {
    // The vector's length is tested besides RowCount(), as the two can differ until SizeChanged
    // has run.
    if (ARow < FixedRows() || ARow >= RowCount() || ARow >= static_cast<int>(FRowSelects.size())) return false;
    return FRowSelects[static_cast<size_t>(ARow)];
}

void TStringGridEx::SetRowSelects(int ARow, bool v) {
    if (ARow < FixedRows() || ARow >= RowCount() || ARow >= static_cast<int>(FRowSelects.size())) return;
    FRowSelects[static_cast<size_t>(ARow)] = v;
}

void TStringGridEx::UnmarkRows() {
    std::fill(FRowSelects.begin(), FRowSelects.end(), false);
    FUnmarked = true;
    Invalidate();
}

bool TStringGridEx::MarkSelectionRows() {
    const TGridRect sel = Selection();
    bool changed = false;
    for (int r = FixedRows(); r < RowCount(); ++r) {
        bool mark = r >= sel.Top && r <= sel.Bottom;
        // Indexed without a bounds test, so FRowSelects must have at least RowCount() entries, as
        // SizeChanged leaves it.
        if (FRowSelects[static_cast<size_t>(r)] != mark) {
            FRowSelects[static_cast<size_t>(r)] = mark;
            changed = true;
        }
    }
    return changed;
}

void TStringGridEx::SetSelection(const TGridRect& r) {
    FUnmarked = false;
    TStringGrid::SetSelection(r);
    // Marks are added to those already there. A caller that wants just these rows marked clears
    // the others first, as MouseUp does.
    for (int row = std::max(r.Top, FixedRows()); row <= std::min(r.Bottom, RowCount() - 1); ++row)
        SetRowSelects(row, true);
}

// ---- mouse and keys -----------------------------------------------------------------------------------

void TStringGridEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TGridOptions opts = Options();
    // Only the left button selects: a right press (opening the pop-up) leaves the marks as they are, so
    // that no row joins them, the current one included, for a delete or copy from the pop-up.
    if (!opts.Contains(goRowSelect) || opts.Contains(goEditing) || Button != mbLeft) {
        TStringGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // FDownShift and FDownSelected carry the press over to MouseUp, which decides there between a
    // click and a drag on marked rows.
    FUnmarked = false;
    FDownShift = Shift;
    FDownSelected = false;
    int c, r;
    // A press on a frozen place yields the data row it shows, so the mark tested below is that
    // row's.
    MouseToCell(X, Y, c, r);
    if (RowSelects(r)) {
        // The marks stay for a drag of the marked rows.
        FDownSelected = true;
        // Goes past the grid's own handling of the press, which could move the selection and start
        // selecting cells.
        TControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    // With column moving on, a press on a heading keeps goRowSelect and goes to the base class
    // unchanged, so no rows are marked for it here.
    if (r >= 0 && r < FixedRows() && opts.Contains(goColMoving)) {
        TStringGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    // Without row selection for the press, so that it selects a cell range.
    SetOptions(opts - TGridOptions{goRowSelect});
    TStringGrid::MouseDown(Button, Shift, X, Y);
    // opts is the copy taken on entry, so goRowSelect is back before the marks are worked out.
    SetOptions(opts);
    // A plain press replaces the marks by the rows selected. With Ctrl and range selection the
    // earlier marks stay, and MouseUp adds the new rows to them.
    if (GridState() == gsSelecting && (!opts.Contains(goRangeSelect) || !Shift.Contains(ssCtrl))) {
        if (MarkSelectionRows()) Refresh();
    }
}

void TStringGridEx::MouseMove(TShiftState Shift, int X, int Y) {
    TStringGrid::MouseMove(Shift, X, Y);
    // Moving with the left button down turns the press on a marked row into a drag, so MouseUp
    // will not reduce the marks to one row.
    if (Shift.Contains(ssLeft)) FDownSelected = false;
}

void TStringGridEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A release that arrives while BeginDrag is still at work is ignored, so it cannot alter the
    // marks of the rows being dragged.
    if (FInBeginDrag) return;
    // Read before the base class handles the release, which may end the sizing state.
    const TGridState state = GridState();
    TStringGrid::MouseUp(Button, Shift, X, Y);
    // A new column width can turn a heading from horizontal to vertical writing or back, so the
    // heading rows are measured again.
    if (state == gsColSizing)
        for (int r = 0; r < FixedRows(); ++r) AdjustRowHeight(r);
    const TGridOptions opts = Options();
    if (Button == mbRight || !opts.Contains(goRowSelect) || !opts.Contains(goRangeSelect) || opts.Contains(goEditing))
        return;
    const TGridRect sel = Selection();
    // The ordinary release: the selected data rows join the marks.
    if (!FDownSelected) {
        for (int r = std::max(sel.Top, FixedRows()); r <= sel.Bottom; ++r) SetRowSelects(r, true);
        Invalidate();
        return;
    }
    int c, row;
    MouseToCell(X, Y, c, row);
    int selRow = row;
    // Ctrl on a marked row takes its mark away and moves the selection to the first row still
    // marked. With rows 3, 5 and 7 marked, Ctrl on 5 selects row 3 and leaves 3 and 7 marked. If
    // none is left, selRow stays the clicked row and SetSelection marks it again.
    if (FDownShift.Contains(ssCtrl)) {
        SetRowSelects(row, false);
        for (int r = FixedRows(); r < RowCount(); ++r)
            if (RowSelects(r)) {
                selRow = r;
                break;
            }
    } else {
        // A plain click on one of several marked rows leaves that row alone marked, through
        // SetSelection below.
        std::fill(FRowSelects.begin(), FRowSelects.end(), false);
    }
    FDownSelected = false;
    // Guards against a release over the headings or outside the rows.
    if (selRow >= FixedRows()) SetSelection(TGridRect{FixedCols(), selRow, ColCount() - 1, selRow});
    Refresh();
}

void TStringGridEx::KeyDown(Word& Key, TShiftState Shift) {
    // Copied because the base class takes Key by reference and may change it.
    const Word key = Key;
    const int left = LeftCol();
    TStringGrid::KeyDown(Key, Shift);
    const TGridOptions opts = Options();
    if (opts.Contains(goRowSelect)) {
        // Whole rows are selected, so a key must not scroll the grid sideways.
        if (LeftCol() != left) SetLeftCol(left);
        // Every key that moves the current row leaves exactly the rows of the selection marked: the row
        // reached alone, or with Shift the rows from the anchor to it. Ctrl+Up and Ctrl+Down only scroll.
        const bool moves = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME ||
                           key == VK_END;
        const bool scrollsOnly = Shift.Contains(ssCtrl) && (key == VK_UP || key == VK_DOWN);
        if (!opts.Contains(goEditing) && moves && !scrollsOnly) {
            FUnmarked = false;
            if (MarkSelectionRows()) Refresh();
        }
    } else if (key == VK_F2) {
        TGridColumn* col = ColumnItem(Col());
        if (col && col->MultiLine && EditorEx() && EditorMode()) EditorEx()->CaretToEnd();
    }
}

void TStringGridEx::KeyPress(char16_t& Key) {
    const char16_t key = Key;
    TStringGrid::KeyPress(Key);
    // 13 is the carriage return of the Enter key. The editor is looked at after the base class has
    // handled the key, which may open or close it.
    if (key == 13) {
        TGridColumn* col = ColumnItem(Col());
        if (col && col->MultiLine && EditorEx() && EditorMode()) EditorEx()->CaretToEnd();
    }
}

bool TStringGridEx::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos) {
    // Scrolls by one row until the last row is in view and leaves the current row alone. The
    // result is true even when nothing moved.
    if (TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
    return true;
}

bool TStringGridEx::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos) {
    if (TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    return true;
}

void TStringGridEx::BeginDrag(bool Immediate, int Threshold) {
    // The flag covers the whole of TControl::BeginDrag, during which MouseUp returns at once. The
    // grid state is then reset so that the grid does not go on selecting or sizing.
    FInBeginDrag = true;
    TControl::BeginDrag(Immediate, Threshold);
    SetGridState(gsNormal);
    FInBeginDrag = false;
}

// ---- editing ------------------------------------------------------------------------------------------

TInplaceEdit* TStringGridEx::CreateEditor() { return new TInplaceEditEx(this); }

AnsiString TStringGridEx::GetEditText(int ACol, int ARow) {
    // The editor is dressed for its cell while its text is being fetched: font, input method,
    // wrapping and, from GetBrushColor, the background the cell is drawn with.
    if (TInplaceEditEx* ed = EditorEx()) {
        if (TGridColumn* col = ColumnItem(ACol)) {
            ed->ImeMode = col->ImeMode;
            ed->SetEditFont(col->Font());
            ed->SetMultiLine(col->MultiLine);
            ed->SetWordWrap(col->Wordwrap());
        } else {
            ed->ImeMode = imClose;
            ed->SetEditFont(Font());
        }
        ed->SetEditColor(GetBrushColor(ACol, ARow));
    }
    return TStringGrid::GetEditText(ACol, ARow);
}

bool TStringGridEx::CanEditModify() {
    TGridColumn* col = ColumnItem(Col());
    return col ? col->CanEdit : true;
}

bool TStringGridEx::CanEditAcceptKey(char16_t Key) {
    TGridColumn* col = ColumnItem(Col());
    if (!col || col->DataType != dtInteger) return true;
    // A coarse filter: codes below 32 let editing keys such as Backspace through. Whether the
    // whole text is an integer is decided in SetEditText.
    return Key < 32 || Key == ' ' || Key == '+' || Key == '-' || Key == '.' || (Key >= '0' && Key <= '9');
}

void TStringGridEx::SetEditText(int ACol, int ARow, const AnsiString& Value) {
    AnsiString text = Value;
    TGridColumn* col = ColumnItem(ACol);
    if (col && col->DataType == dtInteger && !Value.IsEmpty()) {
        // The start of a negative number. StrToInt would refuse a lone sign, so the cell holds
        // "-0" for the time being.
        if (Value == "-") {
            text = "-0";
        } else {
            try {
                // The round trip also gives the text its plain form: "007" is stored as "7".
                text = IntToStr(StrToInt(Value));
            } catch (const EConvertError&) {
                // Not a number: the cell keeps its text and the editor shows it again, the caret where
                // it stood before the refused character.
                text = Cells(ACol, ARow);
                TInplaceEdit* ed = InplaceEditor();
                // The editor is touched just when it is open on this very cell; a text set for
                // another cell leaves it alone.
                if (ed && EditorMode() && ed->EditCol() == ACol && ed->EditRow() == ARow) {
                    int caret = ed->SelStart();
                    ed->SetText(text);
                    ed->SetSelStart(std::max(0, caret - 1));
                }
            }
        }
    }
    TStringGrid::SetEditText(ACol, ARow, text);
    // Comes after the text is stored, since the height is worked out from the row's cells.
    AdjustRowHeight(ARow);
}

// ---- assigning from another grid ----------------------------------------------------------------------

void TStringGridEx::Assign(TStringGrid* Source) {
    if (!Source) return;
    if (Source->parentWidget() != parentWidget()) setParent(Source->parentWidget());
    // The counts come before the fixed columns and rows, which SetFixedColsEx and SetFixedRowsEx
    // limit to one less than the counts. Cell texts and column settings are not taken over.
    SetColCount(Source->ColCount());
    SetRowCount(Source->RowCount());
    SetColor(Source->Color());
    SetCursor(Source->Cursor());
    SetDefaultColWidth(Source->DefaultColWidth());
    SetDefaultDrawing(Source->DefaultDrawing());
    SetDefaultRowHeight(Source->DefaultRowHeight());
    DragCursor = Source->DragCursor;
    DragMode = Source->DragMode;
    SetEnabled(Source->Enabled());
    SetFixedColor(Source->FixedColor());
    SetFixedCols(Source->FixedCols());
    SetFixedRows(Source->FixedRows());
    Font().Assign(Source->Font());
    SetGridLineWidth(Source->GridLineWidth());
    SetHint(Source->Hint());
    SetOptions(Source->Options());
    PopupMenu = Source->PopupMenu;
    SetScrollBars(Source->ScrollBars());
    SetShowHint(Source->ShowHint());
    Tag = Source->Tag;
    SetBounds(Source->Left(), Source->Top(), Source->Width(), Source->Height());
    // isHidden is the widget's own state, whereas isVisible is also false while a parent is not
    // shown.
    SetVisible(!Source->isHidden());
    OnClick = Source->OnClick;
    OnColumnMoved = Source->OnColumnMoved;
    OnContextPopup = Source->OnContextPopup;
    OnDblClick = Source->OnDblClick;
    OnDragDrop = Source->OnDragDrop;
    OnDragOver = Source->OnDragOver;
    OnDrawCell = Source->OnDrawCell;
    OnEndDrag = Source->OnEndDrag;
    OnEnter = Source->OnEnter;
    OnExit = Source->OnExit;
    OnKeyDown = Source->OnKeyDown;
    OnKeyPress = Source->OnKeyPress;
    OnKeyUp = Source->OnKeyUp;
    OnMouseDown = Source->OnMouseDown;
    OnMouseMove = Source->OnMouseMove;
    OnMouseUp = Source->OnMouseUp;
    OnMouseWheelDown = Source->OnMouseWheelDown;
    OnMouseWheelUp = Source->OnMouseWheelUp;
    OnRowMoved = Source->OnRowMoved;
    OnSelectCell = Source->OnSelectCell;
    OnStartDrag = Source->OnStartDrag;
    OnTopLeftChanged = Source->OnTopLeftChanged;
}
