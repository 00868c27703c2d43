// The column grid editor: its form, the sheet taken over from the design grid, the choice functions and
// the handlers. The two descriptor layouts are in CapGridLayouts.cpp.
#include "editors/columns/CapGridDlg.h"

#include <vector>

#include "folders/columns/CapInfoList.h"

#include "views/MavoGrid.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"

// Shows a borrowed list of descriptors as a sheet above two buttons and writes the edited cells
// back into the same descriptors. SetCapInfoList keeps the list pointer, and FillRows sizes the
// sheet through PrepareColumns and fills it; GetCapInfoList sends the cells back through ReadRows.
// Both directions count cells from DataCol0, which is taken before the name columns are frozen,
// and both ask SumCapMode for the layout, so the mode must not change between filling and reading.
// The list must stay alive until the rows have been read back.
TCapGridDlg::TCapGridDlg(QWidget* owner) : TForm(owner) {
    SetCaption("表示書式編集");
    resize(584, 362);
    setMinimumSize(380, 200);
    Panel1 = new TPanel(this);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetBounds(0, 332, 584, 30);
    Panel1->SetAlign(alBottom);
    OKBtn = new TButton(Panel1);
    OKBtn->SetCaption("OK");
    OKBtn->ModalResult = mrOk;
    OKBtn->SetBounds(200, 3, 84, 24);
    CancelBtn = new TButton(Panel1);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    CancelBtn->SetBounds(300, 3, 84, 24);
    // Neither button is the default: Return in a cell (a drop-down cell passes it on) never closes the sheet.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);

    // The design grid carries the sheet's settings; the sheet takes its place and it goes.
    auto* design = new TStringGrid(this);
    design->SetBounds(0, 0, 584, 332);
    design->SetAlign(alClient);
    design->SetDefaultColWidth(80);
    design->SetDefaultRowHeight(20);
    design->SetFixedCols(1);
    design->SetFixedRows(1);
    TGridOptions options;
    options << goFixedVertLine << goFixedHorzLine << goVertLine << goHorzLine << goRangeSelect << goColSizing
            << goTabs << goThumbTracking;
    design->SetOptions(options);
    design->OnSetEditText = [this](TObject*, int c, int r, const AnsiString& v) { StringGridEx1xSetEditText(c, r, v); };
    Grid = new TMavoGrid(this);
    Grid->SetParms(design);
    Grid->SetFixedCenter(true);
    Grid->SetFixedColor(design->FixedColor());
    Grid->SetStripeColor(clWindow);
    Grid->SetLineColor(clGray);
    Grid->SetCtl3D(false);
    Grid->CopyWithCaption = true;
    // Deleted after the last read from it, the fixed colour above.
    delete design;

    OnShow = [this](TObject*) { FormShow(); };
    // The panel follows the form's width, so its own resizing recentres the buttons.
    Panel1->OnResize = [this](TObject*) { FormResize(); };
}

void TCapGridDlg::PrepareColumns(const TCapColumnDef* defs, int count, int rows) {
    // Read before SetCapInfoList freezes the name columns. With one fixed column DataCol0 is 1,
    // and the 23 summary columns make 24 sheet columns.
    DataCol0 = Grid->FixedCols();
    Grid->SetColCount(DataCol0 + count);
    Grid->SetRowCount(Grid->FixedRows() + rows);
    // Clears the whole heading row, including the fixed columns that defs does not describe.
    for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, 0, AnsiString());
    for (int i = 0; i < count; ++i) {
        const int col = DataCol0 + i;
        Grid->SetCells(col, 0, defs[i].Heading);
        Grid->SetChooseList(col, defs[i].Choices);
        TGridColumn* column = Grid->GridColumns()->Items(col);
        column->MultiLine = false;
        switch (defs[i].Kind) {
        case ckReadOnly: column->CanEdit = false; break;
        case ckNumeric:
            column->DataType = dtInteger;
            column->ImeMode = imDisable;
            column->SetAlignment(taRightJustify);
            break;
        case ckLeft: column->SetAlignment(taLeftJustify); break;
        case ckCentre: column->SetAlignment(taCenter); break;
        case ckPlain: break;
        }
    }
}

int TCapGridDlg::DataRowCount() const { return Grid->RowCount() - Grid->FixedRows(); }

// Data cell (2, 0) is sheet column DataCol0 + 2 in the first row below the headings.
AnsiString TCapGridDlg::Cell(int c, int r) const { return Grid->Cells(DataCol0 + c, Grid->FixedRows() + r); }

void TCapGridDlg::SetCell(int c, int r, const AnsiString& text) {
    Grid->SetCells(DataCol0 + c, Grid->FixedRows() + r, text);
}

void TCapGridDlg::SetCapInfoList(CCapInfoList* list) {
    CapList = list;
    // The rows are filled before the widths are adjusted, so that the widths follow the new texts,
    // and the name columns are frozen last because PrepareColumns takes DataCol0 from the fixed
    // columns.
    FillRows(SumCapMode);
    for (int c = DataCol0; c < Grid->ColCount(); ++c) Grid->AdjustColWidth(c);
    // The table and column names stay in view when the sheet scrolls sideways.
    Grid->SetFixedCols(DataCol0 + 2);
}

void TCapGridDlg::GetCapInfoList(CCapInfoList*) {
    if (!CapList) return;
    ReadRows(SumCapMode);
}

void TCapGridDlg::FillRows(bool sum) {
    int count = 0;
    const TCapColumnDef* defs = CCapGridLayout::Columns(sum, count);
    const int n = CapList ? CapList->Count() : 0;
    PrepareColumns(defs, count, n);
    for (int r = 0; r < n; ++r) {
        const std::vector<AnsiString> row = CCapGridLayout::ToRow(sum, *CapList->Get(r));
        for (int c = 0; c < static_cast<int>(row.size()); ++c) SetCell(c, r, row[size_t(c)]);
    }
}

void TCapGridDlg::ReadRows(bool sum) {
    // Counted from DataCol0 and not from FixedCols, which by now includes the two frozen name
    // columns.
    const int columns = Grid->ColCount() - DataCol0;
    // Bounded by the sheet and by the list, so a sheet row without a descriptor is not read.
    for (int r = 0; r < DataRowCount() && r < CapList->Count(); ++r) {
        std::vector<AnsiString> row;
        for (int c = 0; c < columns; ++c) row.push_back(Cell(c, r));
        CCapGridLayout::FromRow(sum, row, *CapList->Get(r));
    }
}

void TCapGridDlg::FormShow() {
    // After the freeze the first column that is not fixed is data column 2, the heading name. An
    // empty list may leave no such cell, hence the test before selecting.
    const int c = Grid->FixedCols(), r = Grid->FixedRows();
    if (c < Grid->ColCount() && r < Grid->RowCount()) {
        Grid->ClearSelRange();
        Grid->SetSelection(TGridRect{c, r, c, r});
    }
    Grid->setFocus();
}

void TCapGridDlg::StringGridEx1xSetEditText(int ACol, int, const AnsiString& Value) {
    // The text width plus a grid line on either side and 4 pixels of room; the column is widened
    // but not narrowed again.
    const int wanted = Grid->Canvas().TextWidth(Value) + 2 * Grid->GridLineWidth() + 4;
    if (wanted > Grid->ColWidths(ACol)) Grid->SetColWidths(ACol, wanted);
}

void TCapGridDlg::FormResize() {
    // The two buttons move as one block that keeps its total width. With OK at 200 and the other
    // at 300, 84 wide, span is 184; a panel of 584 puts them back at 200 and 300.
    const int span = CancelBtn->Left() + CancelBtn->Width() - OKBtn->Left();
    const int left = (Panel1->Width() - span) / 2;
    OKBtn->SetLeft(left);
    CancelBtn->SetLeft(left + span - CancelBtn->Width());
}
