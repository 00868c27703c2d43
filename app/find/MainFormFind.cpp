// The main window's find in results: the modeless find box over the rows behind the main grid, the scroll to
// the hit and the mark drawn on it.
#include <algorithm>

#include "app/boxes/QvMessageBox.h"
#include "app/find/ResultFind.h"
#include "app/main/MainForm.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/CodePage.h"
#include "vcl/FindDialog.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "views/StringGridEx.h"

void TFormMain::BindFind() {
    OpeFind->OnExecute = [this](TObject*) { OpeFindExecute(); };
}

void TFormMain::OpeFindExecute() {
    if (!FindDialog1) {
        FindDialog1 = new TFindDialog(this);
        FindDialog1->MatchCaseBox->hide();
        FindDialog1->SetDirectionShown(true);
        FindDialog1->OnShow = [this](TObject*) { FindDialog1Show(); };
        FindDialog1->OnHide = [this](TObject*) { FindDialog1Close(); };
        FindDialog1->OnFind = [this](TObject* s) { Find_a(static_cast<TFindDialog*>(static_cast<TForm*>(s))); };
    }
    if (FindDialog1->isVisible()) FindDialog1Show();
    FindDialog1->Execute();
}

void TFormMain::FindDialog1Show() {
    TStringGridEx* g = StringGridEx1;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    GetGridInfo(caps, rows);
    // The first selected row from the first data row down, the row count when none is. Frozen data rows and
    // columns (行固定, 列固定) are counted in the fixed ones but hold data: the data begin before them.
    const int firstRow = GridExchanged ? g->FixedCols() - g->FixedDatCols() : g->FixedRows() - g->FixedDatRows();
    const int rowCount = GridExchanged ? g->ColCount() : g->RowCount();
    int row = firstRow;
    for (; row < rowCount; ++row)
        if (GridExchanged ? g->Selection().Left <= row && row <= g->Selection().Right : g->RowSelects(row)) break;
    const int firstCol = GridExchanged ? g->FixedRows() - g->FixedDatRows() : g->FixedCols() - g->FixedDatCols();
    int col = GridExchanged ? g->TopRow() : g->LeftCol();
    if (col < firstCol) col = firstCol;
    if (caps) FindState.Start(*caps, col - firstCol, row - firstRow);
}

void TFormMain::FindDialog1Close() {
    FindCol = FindRow = -1;
    StringGridEx1->Invalidate();
}

bool TFormMain::Find_a(TFindDialog* dialog) {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return false;
    const AnsiString text = Utf16ToCp932(dialog->FindText());
    const bool found = FindState.Find(caps, rows, text, dialog->Down(), [this](const char* q) {
        return QvMessageBox(AnsiString(q), "継続の確認", 4, this) == mrYes;
    });
    if (FindState.NotFound) QvMessageBox("「" + text + "」は見つかりませんでした。", AnsiString("検索"), 0, this);
    if (!found) return false;
    TStringGridEx* g = StringGridEx1;
    // The hit's grid cell: data columns and rows begin before the frozen ones.
    const int dataCol = g->FixedCols() - g->FixedDatCols(), dataRow = g->FixedRows() - g->FixedDatRows();
    if (!GridExchanged) {
        FindCol = dataCol + FindState.FoundCol;
        FindRow = dataRow + FindState.FoundRow;
    } else {
        FindCol = dataCol + FindState.FoundRow;
        FindRow = dataRow + FindState.FoundCol;
    }
    // Off the visible part: above (left of) it the hit becomes the top row (left column), below (right of)
    // it the hit lands in the middle.
    if (FindRow < g->TopRow()) g->SetTopRow(FindRow);
    else if (FindRow >= g->TopRow() + g->VisibleRowCount()) g->SetTopRow(std::max(g->FixedRows(), FindRow - g->VisibleRowCount() / 2));
    if (FindCol < g->LeftCol()) g->SetLeftCol(FindCol);
    else if (FindCol >= g->LeftCol() + g->VisibleColCount()) g->SetLeftCol(std::max(g->FixedCols(), FindCol - g->VisibleColCount() / 2));
    g->Invalidate();
    return true;
}
