// The table column grid.
#include "editors/columns/TableGridDlg.h"

#include <cstdint>

#include "editors/columns/TableColumns.h"
#include "recfile/table/OxrColInfo.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/StringList.h"
#include "views/MavoGrid.h"
#include "vcl/controls/Button.h"

namespace {

// Turns the columns of a table definition into sheet rows and back, each setting shown as a choice
// text and rebuilt from that text as flag bits. SetCols fills the rows and keeps each column's
// list position in the object slot of its first data cell, where GetFromRow and GetCols find it
// again. FormShow then connects the growth and edit checks to the grid. On OK the OnOk handler may
// refuse; otherwise the dialog closes and GetCols delivers the rows.
const char* const kTypes = "文字列\nキーワード\n整数\n実数";
const char* const kIndex = "作る\n作らない";
const char* const kDup = "可能\n不可";
const char* const kTiming = "新規作成時\n新規と更新時";
// Here the first choice stands for the set flag, kFlagDefIfEmpty, while in the other two-way lists
// the first choice stands for a clear flag.
const char* const kWhen = "内容が空の時\n常時";
const char* const kInsert = "上書\n追加";

// Offsets from DataCol0, in the order of the definitions in SetCols; a column added or moved in
// one must be so in the other.
enum { cName, cType, cIndex, cDup, cKind, cFixed, cTiming, cWhen, cInsert, cCount };

}  // namespace

// The ten-digit date is offered too, so that a column holding it shows and keeps it.
const char* const TTableGridDlg::DefKindChoices =
    "なし\nID番号(自動加算)\nその時の日付\nその時の日付と時刻\n固定内容\n10桁日付(YYYY/MM/DD)";

TTableGridDlg::TTableGridDlg(QWidget* owner) : TCapGridDlg(owner) {
    SetCaption("表カラム一覧");
    // Without a modal result of its own the button cannot close the dialog before OKBtnClick has
    // asked OnOk.
    OKBtn->ModalResult = mrNone;
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    CancelBtn->SetCancel(false);
    CloseOnEscape = false;
    // Pasting keeps off the locked cells as typing does.
    Grid->OnSetPasteText = [this](TObject*, int c, int r, const AnsiString& text) {
        bool can = true;
        GridCanEdit(c, r, can);
        if (can) Grid->SubstCell(c, r, text);
    };
}

void TTableGridDlg::SetCols(const TStringList* order, const TStringList* names, const TStringList* types,
                            const TStringList* infos) {
    static const TCapColumnDef defs[cCount] = {
        {"カラム名", "", ckPlain},    {"型", kTypes, ckCentre},         {"インデックス", kIndex, ckCentre},
        {"内容重複", kDup, ckCentre}, {"　入力指定　", DefKindChoices, ckCentre}, {"固定内容", "", ckPlain},
        {"実行時期", kTiming, ckCentre}, {"実行条件", kWhen, ckCentre},  {"挿入方法", kInsert, ckCentre},
    };
    const int items = order ? order->Count() : 0;
    PrepareColumns(defs, cCount, items > 0 ? items : 50);
    auto at = [](const TStringList* l, int i) { return l && i >= 0 && i < l->Count() ? (*l)[i] : AnsiString(); };
    for (int i = 0; i < Grid->RowCount() - Grid->FixedRows(); ++i) {
        const int row = Grid->FixedRows() + i;
        if (i >= items) {
            RowClear(row);
            continue;
        }
        // The tag, not the row, says which list entry is shown, so the rows may stand in another
        // order than the lists.
        const int c = static_cast<int>(order->Tag(i));
        // Stored one higher so that a null object can mean a new column: position 0 is kept as 1,
        // and GetFromRow subtracts 1 again.
        Grid->SetObjects(DataCol0, row, reinterpret_cast<void*>(intptr_t(c + 1)));
        SetRowName(row, at(names, c));
        SetRowType(row, at(types, c));
        SetRowInfo(row, at(infos, c));
    }
    for (int c = DataCol0; c < Grid->ColCount(); ++c) Grid->AdjustColWidth(c);
}

void TTableGridDlg::SetRowName(int row, const AnsiString& name) { Grid->SetCells(DataCol0 + cName, row, name); }

void TTableGridDlg::SetRowType(int row, const AnsiString& keyword) {
    Grid->SetCells(DataCol0 + cType, row, ChooseStr(kTypes, CTableColumns::TypeIndex(keyword)));
}

void TTableGridDlg::SetRowInfo(int row, const AnsiString& info) {
    unsigned flags = 0;
    AnsiString fixed, third;
    COxrColInfo::DecompoInfo(info, flags, fixed, third);
    const unsigned kind = flags & oxr::kFlagDefMask;
    auto put = [&](int c, const char* choices, int index) { Grid->SetCells(DataCol0 + c, row, ChooseStr(choices, index)); };
    put(cIndex, kIndex, flags & oxr::kFlagNoIndex ? 1 : 0);
    put(cDup, kDup, flags & oxr::kFlagUnique ? 1 : 0);
    // Kinds go up in steps of two: kind 4 shows choice 2, and GetFromRow turns 2 back into 4. A
    // kind outside the known range shows the first choice.
    put(cKind, DefKindChoices, kind >= oxr::kDefIdNumber && kind <= oxr::kDefDate10 ? int(kind / 2) : 0);
    Grid->SetCells(DataCol0 + cFixed, row, fixed);
    put(cTiming, kTiming, flags & oxr::kFlagDefOnUpdate ? 1 : 0);
    put(cWhen, kWhen, flags & oxr::kFlagDefIfEmpty ? 0 : 1);
    put(cInsert, kInsert, flags & oxr::kFlagDefAppend ? 1 : 0);
}

void TTableGridDlg::RowClear(int row) {
    Grid->SetObjects(DataCol0, row, nullptr);
    SetRowName(row, AnsiString());
    SetRowType(row, "string");
    SetRowInfo(row, COxrColInfo::CompoInfo(oxr::kFlagDefIfEmpty, AnsiString(), AnsiString()));
}

void TTableGridDlg::SelectRow(int row) {
    if (row < Grid->FixedRows() || row >= Grid->RowCount()) return;
    Grid->ClearSelRange();
    Grid->SetSelection(TGridRect{DataCol0, row, DataCol0, row});
}

bool TTableGridDlg::GetFromRow(int row, int& index, AnsiString& name, AnsiString& type, AnsiString& info) const {
    if (row < Grid->FixedRows() || row >= Grid->RowCount()) return false;
    index = static_cast<int>(reinterpret_cast<intptr_t>(Grid->Objects(DataCol0, row))) - 1;
    auto cell = [&](int c) { return Grid->Cells(DataCol0 + c, row); };
    name = cell(cName);
    // A new row counts only once it has a name, since its other cells hold starting values; a
    // stored column is returned even with its name emptied, so that a check can see it.
    if (index < 0 && name.IsEmpty()) return false;
    const int t = ChooseIdx(kTypes, cell(cType));
    type = CTableColumns::TypeKeywords[t < 0 ? 0 : t];
    unsigned flags = 0;
    if (cell(cIndex) == "作らない") flags |= oxr::kFlagNoIndex;
    if (cell(cDup) == "不可") flags |= oxr::kFlagUnique;
    const int kind = ChooseIdx(DefKindChoices, cell(cKind));
    if (kind > 0) flags |= unsigned(kind) * 2;
    if (cell(cTiming) == "新規と更新時") flags |= oxr::kFlagDefOnUpdate;
    if (cell(cWhen) == "内容が空の時") flags |= oxr::kFlagDefIfEmpty;
    if (cell(cInsert) == "追加") flags |= oxr::kFlagDefAppend;
    info = COxrColInfo::CompoInfo(flags, cell(cFixed), AnsiString());
    return true;
}

void TTableGridDlg::GetCols(TStringList* names, TStringList* types, TStringList* infos) {
    for (int row = Grid->FixedRows(); row < Grid->RowCount(); ++row) {
        int index = -1;
        AnsiString name, type, info;
        if (!GetFromRow(row, index, name, type, info)) continue;
        // An empty entry goes into all three lists to keep them in step and is filled below: with
        // three columns present, the new one gets index 3. The lists must be equally long on
        // entry, and a second call with the same lists would append the new rows again.
        if (index < 0) {
            names->Add(AnsiString());
            types->Add(AnsiString());
            infos->Add(AnsiString());
            index = names->Count() - 1;
        } else if (index >= names->Count() || index >= types->Count() || index >= infos->Count()) {
            continue;
        }
        names->Put(index, name);
        types->Put(index, type);
        infos->Put(index, info);
    }
}

void TTableGridDlg::FormShow() {
    TCapGridDlg::FormShow();
    Grid->SetFlagIncRow(true);
    Grid->SetMaxRowCount(Grid->RowCount() + 100);
    Grid->OnSizeChanged = [this](TObject*, int oldCols, int oldRows) { GridSizeChanged(oldCols, oldRows); };
    Grid->OnCanEdit = [this](TObject*, int c, int r, bool& can) { GridCanEdit(c, r, can); };
}

void TTableGridDlg::GridSizeChanged(int, int OldRowCount) {
    for (int row = OldRowCount; row < Grid->RowCount(); ++row) RowClear(row);
}

void TTableGridDlg::GridCanEdit(int ACol, int ARow, bool& CanEdit) const {
    // The lock goes by row place, not by the stored position, so the table file's columns must
    // come first in the order given to SetCols. With one fixed row and DbColCount 3, rows 1 to 3
    // are locked.
    const int dataRow = ARow - Grid->FixedRows();
    CanEdit = !(dataRow >= 0 && dataRow < DbColCount && (ACol == DataCol0 + cName || ACol == DataCol0 + cType));
}

void TTableGridDlg::OKBtnClick() {
    // Starts at 1 so that the dialog closes when no check is installed.
    int ok = 1;
    if (OnOk) OnOk(this, ok);
    if (ok) {
        SetModalResult(mrOk);
        return;
    }
    // A refused row is selected on its name cell: the sheet takes the focus so that the correction can be
    // typed at once instead of going to the button that was pressed.
    Grid->SetFocus();
}
