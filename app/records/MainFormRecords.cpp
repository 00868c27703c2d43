// The main window's record commands on the shown rows: edit and add in the record editing dialog, and the
// write of what the sheet changed. Every write happens inside the folder's write bracket; a refused bracket
// shows the dialog again with the edits kept.
#include <algorithm>
#include <set>
#include <string>

#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/records/EditDlg.h"
#include "app/records/RecordRows.h"
#include "app/records/WriteOverStored.h"
#include "app/views/KeptFocus.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/columns/CapValueFit.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/TreeView.h"
#include "views/MavoGrid.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {
void* IndexObj(intptr_t index) { return reinterpret_cast<void*>(index); }
intptr_t ObjIndex(void* object) { return reinterpret_cast<intptr_t>(object); }

// Whether the user may do mode on the record row (a null user object may).
bool MayChange(CRuleFolder* def, int mode, CCapInfoList* caps, TStringList* row, int sequence) {
    return !QvUser || QvUser->CheckAccess(def, mode, caps, row, sequence);
}

// Lays view row index into sheet row r: each editing column takes the cell its heading object names, with
// line breaks as the sheet shows them.
void FillSheetRow(TMavoGrid* g, int r, TStringList* row, int index) {
    g->SetObjects(0, r, IndexObj(index + 1));
    for (int c = 1; c < g->ColCount(); ++c) {
        const intptr_t cell = ObjIndex(g->Objects(c, 0));
        g->SetCells(c, r, cell >= 0 ? lf_to_crlf(RecordRows::CellOf(row, static_cast<int>(cell))) : AnsiString());
    }
    g->AdjustRowHeight(r);
}

// The changes of sheet row r against compare: the columns the caller allows, of the folder's table, whose
// stored value differs. The record id column is never taken from the sheet.
void CollectChanges(TMavoGrid* g, int r, CCapInfoList* caps, TStringList* compare, const AnsiString& table,
                    int idColumn, bool editableOnly, RecordRows::CChangeList& changes) {
    for (int c = 1; c < g->ColCount(); ++c) {
        const intptr_t index = ObjIndex(g->Objects(c, 0));
        if (index < 0 || index >= caps->Count() || index == idColumn) continue;
        CCapInfo* cap = caps->Get(static_cast<int>(index));
        if ((editableOnly && !RecordRows::Editable(cap)) || !RecordRows::OfTable(cap, table)) continue;
        const AnsiString value = RecordRows::StoredValue(cap, g->Cells(c, r));
        if (value != RecordRows::CellOf(compare, static_cast<int>(index))) changes.Add(cap, value);
    }
}

// The refusal of the first change in the sheet's rows that its column cannot hold (empty when every one
// fits): the changes of each row r against compareOf(r), rows without one left out.
AnsiString SheetRefusal(TMavoGrid* g, CCapInfoList* caps, const std::function<TStringList*(int r)>& compareOf,
                        const AnsiString& table, int idColumn, bool editableOnly) {
    RecordRows::CChangeList changes;
    for (int r = 1; r < g->RowCount(); ++r) {
        TStringList* compare = compareOf(r);
        if (!compare) continue;
        changes.Clear();
        CollectChanges(g, r, caps, compare, table, idColumn, editableOnly, changes);
        for (int i = 0; i < changes.Count(); ++i) {
            const AnsiString refusal = CapValueRefusal(changes.Caps.Get(i), changes.Values.Strings(i));
            if (!refusal.IsEmpty()) return refusal;
        }
    }
    return AnsiString();
}

// How the update of a shown row went.
enum class RowWrite { Written, Declined, Failed };

// Updates view row index with the changes (the record id appended), after asking when the stored record
// was changed elsewhere since it was shown (a record gone, or the user keeping the other change, writes
// nothing: the question or the notice of the gone record has said so, and the sheet's general error box
// does not follow); failed without a record id column.
RowWrite UpdateRow(CDbFolder* folder, CCapInfoList* caps, CStringsList* rows, int index, int idColumn,
                   RecordRows::CChangeList& changes, std::set<std::string>* written = nullptr) {
    if (idColumn < 0) return RowWrite::Failed;
    const AnsiString recId = RecordRows::CellOf(rows->Get(index), idColumn);
    const bool savedAbove = written && written->count(recId.str()) > 0;
    switch (MayWriteOverStored(folder, recId, rows->Get(index), changes, savedAbove)) {
        case OverStored::Write: break;
        case OverStored::Keep:
        case OverStored::Gone: return RowWrite::Declined;
    }
    changes.Add(caps->Get(idColumn), recId);
    if (!RecordRows::FolUpdateData(folder, caps, rows, index, changes)) return RowWrite::Failed;
    if (written) written->insert(recId.str());
    return RowWrite::Written;
}
}  // namespace

AnsiString TFormMain::lf_to_crlf(const AnsiString& text) { return ::lf_to_crlf(text); }
AnsiString TFormMain::crlf_to_lf(const AnsiString& text) { return ::crlf_to_lf(text); }

bool TFormMain::FolUpdateData(CDbFolder* folder, CCapInfoList* viewCaps, CStringsList* viewRows, int rowIndex,
                              CCapInfoList* changedCaps, TStringList* values) {
    RecordRows::CChangeList changes;
    for (int i = 0; i < changedCaps->Count() && i < values->Count(); ++i)
        changes.Add(changedCaps->Get(i), values->Strings(i));
    const bool ok = RecordRows::FolUpdateData(folder, viewCaps, viewRows, rowIndex, changes);
    // The caller's lists take what the scripts added.
    changedCaps->Clear();
    values->Clear();
    for (int i = 0; i < changes.Count(); ++i) {
        changedCaps->Add(changes.Caps.Get(i));
        values->Add(changes.Values.Strings(i));
    }
    return ok;
}

void TFormMain::PrepareSheet(bool grow) {
    TMavoGrid* g = EditDlg->Grid();
    g->SetCellEdit(false);
    g->ClearUndo();
    g->SetCsvSeparator(XsvChar);
    ClearMavoGrid(g);
    g->SetFlagIncCol(grow);
    g->SetFlagIncRow(grow);
    // The edit sheet's rows are the chosen records: a paste adds no rows OK would not write.
    g->PasteAddsRows = grow;
}

bool TFormMain::RunSheet(TAction* action, CDbFolder* folder, CCapInfoList* viewCaps,
                         const std::function<AnsiString()>& refusal) {
    action->SetChecked(true);
    for (;;) {
        EditDlg->Folder = folder;
        EditDlg->MainGrid = StringGridEx1;
        EditDlg->ViewCaps = viewCaps;
        if (EditDlg->ShowModal() != mrOk) {
            ClearMavoGrid(EditDlg->Grid());
            action->SetChecked(false);
            return false;
        }
        // A value its column cannot hold is refused before anything is written; the sheet shows again.
        if (refusal) {
            const AnsiString message = refusal();
            if (!message.IsEmpty()) {
                PrintErr("%s", message.c_str());
                continue;
            }
        }
        if (folder->BeginWrite()) break;
        PrintErr("他で処理中なので、更新ができません。");
    }
    action->SetChecked(false);
    return true;
}

std::vector<int> TFormMain::SelectedViewRows(CStringsList* rows) {
    std::vector<int> selected, kept;
    GetSelected2(StringGridEx1, selected);
    for (int index : selected)
        if (index < rows->Count()) kept.push_back(index);
    return kept;
}

void TFormMain::WriteSheet(CDbFolder* folder, const std::function<void(int row, int& failed)>& write) {
    TMavoGrid* g = EditDlg->Grid();
    int failed = 0;
    try {
        for (int r = 1; r < g->RowCount(); ++r) write(r, failed);
    } catch (const std::exception& e) {
        PrintErr("%s", e.what());
        ++failed;
    }
    ClearMavoGrid(g);
    folder->EndWrite();
    if (failed > 0) PrintErr("データの更新時にエラーが発生しました。");
}

void TFormMain::OpeEditExecute() {
    // The widget that had the keys has them again once the sheet closed and the list was refreshed.
    CKeptFocus focus(this);
    // 1.
    CDbFolder* node = NodeFolder(ListedTreeNode);
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!StringGridEx1->Tag || !node || !EditDlg || !GetGridInfo(caps, rows)) return;
    CDbFolder* folder = node->GetDbFolder();
    CRuleFolder* def = folder->RuleFolder;
    // 2., 3. One editing column per main-grid column with a descriptor, in order.
    PrepareSheet(false);
    TMavoGrid* g = EditDlg->Grid();
    TStringGridEx* m = StringGridEx1;
    const int first = m->FixedCols() - m->FixedDatCols();
    g->SetColCount(std::max(2, m->ColCount() - first + 1));
    int col = 1;
    for (int c = first; c < m->ColCount(); ++c) {
        auto* cap = static_cast<CCapInfo*>(m->Objects(c, 0));
        if (!cap) continue;
        g->SetObjects(col, 0, IndexObj(CapAccess::Index(cap)));
        TGridColumn* item = g->GridColumns()->Items(col);
        item->CanEdit = RecordRows::Editable(cap);
        item->MultiLine = true;
        item->SetAlignment(m->GridColumns()->Items(c)->Alignment());
        g->SetCells(col, 0, m->Cells(c, 0).IsEmpty() ? CapAccess::Name(cap) : m->Cells(c, 0));
        g->SetColWidths(col, m->ColWidths(c));
        ++col;
    }
    // The columns left over at the right end name no view column.
    for (; col < g->ColCount(); ++col) g->SetObjects(col, 0, IndexObj(-1));
    // 4. The selected rows; the right to update is asked until one row has it.
    const std::vector<int> picked = SelectedViewRows(rows);
    g->SetRowCount(1 + std::max<int>(1, static_cast<int>(picked.size())));
    bool granted = false;
    for (size_t i = 0; i < picked.size(); ++i) {
        TStringList* row = rows->Get(picked[i]);
        FillSheetRow(g, static_cast<int>(i) + 1, row, picked[i]);
        if (!granted) granted = MayChange(def, AccUpdateRecord, caps, row, static_cast<int>(i) + 1);
    }
    // 5., 6.
    EditDlg->SetCaption("データの編集");
    EditDlg->MarkStoredRows = false;
    EditDlg->OKBtn->setEnabled(granted);
    const AnsiString table = RecordRows::TableName(folder);
    const int idColumn = RecordRows::RecIdColumn(caps, table);
    const auto viewRowOf = [&](int r) -> TStringList* {
        const intptr_t object = ObjIndex(g->Objects(0, r));
        return object > 0 && object - 1 < rows->Count() ? rows->Get(static_cast<int>(object - 1)) : nullptr;
    };
    if (!RunSheet(OpeEdit, folder, caps, [&] { return SheetRefusal(g, caps, viewRowOf, table, idColumn, true); }))
        return;
    // A folder the edit scripts choose (selefol) is shown once the rows are written and the tree refreshed.
    CProcessHold hold(*this);
    // 7. - 11.
    CHourGlass hourglass;
    RecordRows::CChangeList changes;
    int updated = 0, sequence = 1;
    // The records this save wrote: a record listed twice (once per joined record) is written by its first
    // row, and its later row's question says so.
    std::set<std::string> written;
    WriteSheet(folder, [&](int r, int& failed) {
        changes.Clear();
        const intptr_t object = ObjIndex(g->Objects(0, r));
        if (object <= 0 || object - 1 >= rows->Count()) return;
        const int index = static_cast<int>(object - 1);
        TStringList* row = rows->Get(index);
        if (!MayChange(def, AccUpdateRecord, caps, row, sequence++)) return;
        CollectChanges(g, r, caps, row, table, idColumn, true, changes);
        if (changes.Count() == 0) return;
        switch (UpdateRow(folder, caps, rows, index, idColumn, changes, &written)) {
            case RowWrite::Written: ++updated; break;
            case RowWrite::Declined: break;
            case RowWrite::Failed: ++failed; break;
        }
    });
    // The rows that were updated are logged also when others failed.
    if (updated > 0)
        QvLog->Print("ログ", table.c_str(), "データ編集", "フォルダー %s のデータ %d 件を更新。",
                     folder->GetFullName().c_str(), updated);
    // 12.
    RefreshTreeView(nullptr);
}

void TFormMain::OpeAddExecute() {
    CKeptFocus focus(this);
    // 1. The listed folder with the rows shown, else the folder selected in the tree without rows; a
    // shortcut stands for its target either way.
    CDbFolder* folder = nullptr;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!EditDlg) return;
    if (StringGridEx1->Tag && NodeFolder(ListedTreeNode)) {
        folder = NodeFolder(ListedTreeNode)->GetDbFolder();
        if (!GetGridInfo(caps, rows)) return;
    } else {
        CDbFolder* selected = NodeFolder(TreeView1->Selected());
        if (!selected) return;
        folder = selected->GetDbFolder();
        caps = folder->GetCapInfoList();
    }
    if (!caps || caps->Count() == 0) return;
    // 2.
    CRuleFolder* def = folder->RuleFolder;
    if (QvUser && !QvUser->CheckAccess(def, AccAddRecord)) return;
    // 3., 4.
    int shown = 0;
    for (int i = 0; i < caps->Count(); ++i) {
        if (CCapInfo* cap = caps->Get(i)) {
            CapAccess::SetIndex(cap, i);
            if (CapAccess::Visible(cap)) ++shown;
        }
    }
    if (shown == 0) return;
    PrepareSheet(true);
    TMavoGrid* g = EditDlg->Grid();
    // 5. One column per shown descriptor, every one editable.
    g->SetColCount(1 + shown);
    for (int i = 0, col = 1; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        if (!cap || !CapAccess::Visible(cap)) continue;
        g->SetObjects(col, 0, IndexObj(i));
        g->SetCells(col, 0, CapAccess::Name(cap));
        g->SetColWidths(col, CapAccess::Width(cap) > 0 ? CapAccess::Width(cap) : g->DefaultColWidth());
        TGridColumn* item = g->GridColumns()->Items(col);
        const int align = CapAccess::Align(cap);
        item->SetAlignment(align == 1 ? taCenter : align == 2 ? taRightJustify : taLeftJustify);
        item->CanEdit = true;
        item->MultiLine = true;
        ++col;
    }
    // 6. The selected rows as editable copies, then fifty empty rows.
    std::vector<int> picked;
    if (rows) picked = SelectedViewRows(rows);
    constexpr int kEmptyRows = 50;
    g->SetRowCount(1 + static_cast<int>(picked.size()) + kEmptyRows);
    for (size_t i = 0; i < picked.size(); ++i)
        FillSheetRow(g, static_cast<int>(i) + 1, rows->Get(picked[i]), picked[i]);
    for (int r = 1 + static_cast<int>(picked.size()); r < g->RowCount(); ++r) g->SetObjects(0, r, nullptr);
    // 7., 8.
    g->SetMaxColCount(g->ColCount() + 100);
    g->SetMaxRowCount(g->RowCount() + 1000);
    EditDlg->SetCaption("データの追加");
    EditDlg->MarkStoredRows = true;
    EditDlg->OKBtn->setEnabled(true);
    const AnsiString table = RecordRows::TableName(folder);
    const int idColumn = RecordRows::RecIdColumn(caps, table);
    // What a sheet row is compared with: a new row with empty values, a copied one with its view row.
    TStringList blank;
    for (int i = 0; i < caps->Count(); ++i) blank.Add(AnsiString());
    const auto compareOf = [&](int r) -> TStringList* {
        const int index = static_cast<int>(ObjIndex(g->Objects(0, r))) - 1;
        if (index < 0) return &blank;
        return rows && index < rows->Count() ? rows->Get(index) : nullptr;
    };
    if (!RunSheet(OpeAdd, folder, caps, [&] { return SheetRefusal(g, caps, compareOf, table, idColumn, false); }))
        return;
    // A folder the edit scripts choose (selefol) is shown once the rows are written and the tree refreshed.
    CProcessHold hold(*this);
    // 9. - 13.
    CHourGlass hourglass;
    RecordRows::CChangeList changes;
    int inserted = 0, updated = 0;
    WriteSheet(folder, [&](int r, int& failed) {
        changes.Clear();
        const int index = static_cast<int>(ObjIndex(g->Objects(0, r))) - 1;
        TStringList* compare = compareOf(r);
        if (!compare) return;
        if (!MayChange(def, index < 0 ? AccAddRecord : AccUpdateRecord, caps, compare, r)) return;
        CollectChanges(g, r, caps, compare, table, idColumn, index >= 0, changes);
        if (changes.Count() == 0) return;
        if (index < 0) {
            if (folder->InsertData(&changes.Caps, &changes.Values)) ++inserted;
            else ++failed;
        } else {
            switch (UpdateRow(folder, caps, rows, index, idColumn, changes)) {
                case RowWrite::Written: ++updated; break;
                case RowWrite::Declined: break;
                case RowWrite::Failed: ++failed; break;
            }
        }
    });
    if (inserted > 0 || updated > 0)
        QvLog->Print("ログ", table.c_str(), "データ追加", "フォルダー %s のデータ %d 件を追加、%d 件を更新。",
                     folder->GetFullName().c_str(), inserted, updated);
    // 14.
    RefreshTreeView(nullptr);
}
