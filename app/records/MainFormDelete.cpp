// The main window's delete command, the card window's save and add of one record, the reset of a sheet
// grid, and the binding of the record commands to their actions.
#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/records/RecordRows.h"
#include "app/records/WriteOverStored.h"
#include "app/tree/TreeGuards.h"
#include "app/views/KeptFocus.h"
#include "cards/CardDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/controls/ActionList.h"
#include "views/CapInfoAccess.h"
#include "views/MavoGrid.h"
#include "views/StringGridEx.h"

void TFormMain::BindRecordCommands() {
    // Edit and add are shown checked while their sheet is open, and never after (a press toggles a
    // checkable action by itself, also when the command ends before showing the sheet).
    OpeEdit->SetCheckable(true);
    OpeAdd->SetCheckable(true);
    OpeEdit->OnExecute = [this](TObject*) {
        OpeEditExecute();
        OpeEdit->SetChecked(false);
    };
    OpeAdd->OnExecute = [this](TObject*) {
        OpeAddExecute();
        OpeAdd->SetChecked(false);
    };
    OpeDelete->OnExecute = [this](TObject*) { OpeDeleteExecute(); };
}

bool TFormMain::OpeDeleteExecute() {
    // The widget that had the keys has them again once the question closed and the list was refreshed.
    CKeptFocus focus(this);
    // 1.
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    CDbFolder* folder = ListedFolder();
    if (!GetGridInfo(caps, rows) || !folder) return false;
    CRuleFolder* def = folder->RuleFolder;
    // 2. The selected rows (in batch mode every row of the result, also those never shown).
    TList indexes;
    if (CommandMode) {
        for (int i = 0; i < rows->Count(); ++i) indexes.Add(reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    } else {
        for (int index : SelectedViewRows(rows)) indexes.Add(reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    }
    // 3. Rows the user may not delete go, without a word.
    for (int i = indexes.Count() - 1, sequence = 1; i >= 0; --i, ++sequence) {
        const int index = static_cast<int>(reinterpret_cast<intptr_t>(indexes.Items(i)));
        if (!RecordRows::MayChange(def, AccDeleteRecord, caps, rows->Get(index), sequence)) indexes.Delete(i);
    }
    // 4. An empty result has nothing to delete; rows all refused are a refusal (in batch a failure line).
    if (indexes.Count() == 0) {
        if (rows->Count() == 0) return true;
        if (CommandMode) CommandFailure(DeleteRefusedText());
        return false;
    }
    if (!CommandMode && QvMessageBox("削除します。よろしいですか？", "削除の確認", 1, this) != 1) return false;
    return DeleteInWriteBracket(folder, [&](int* deleted) { return folder->DeleteRec(caps, &indexes, rows, deleted); });
}

AnsiString TFormMain::DeleteRefusedText() const {
    return "フォルダ " + Command.CmdFolder + " のデータを削除するアクセス権がありません。";
}

bool TFormMain::DeleteInWriteBracket(CDbFolder* folder, const std::function<bool(int*)>& remove) {
    // A folder the delete script chooses (selefol) is shown once the deletion and the refresh are over.
    CProcessHold hold(*this);
    if (!folder->BeginWrite()) {
        PrintErr("他で処理中なので、削除ができません。");
        return false;
    }
    bool ok = false;
    {
        CHourGlass hourglass;
        int deleted = 0;
        try {
            ok = remove(&deleted);
        } catch (const std::exception& e) {
            PrintErr("%s", e.what());
        }
        folder->EndWrite();
        // The log counts the records that went (fewer than asked when the user stopped the deletion).
        if (ok)
            QvLog->Print("ログ", RecordRows::TableName(folder).c_str(), "データ削除", "フォルダー %s のデータ %d 件を削除。",
                         folder->GetFullName().c_str(), deleted);
        else
            PrintErr("削除でエラーが起きました。");
    }
    RefreshTreeView(nullptr);
    return ok;
}

TCardSave TFormMain::CardBoxSaveRec(TObject*, int rowIndex, TStringList* cardValues) {
    // 1.
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!StringGridEx1->Tag || !cardValues || !GetGridInfo(caps, rows)) return TCardSave::Failed;
    if (rowIndex < 0 || rowIndex >= rows->Count()) return TCardSave::Failed;
    TStringList* row = rows->Get(rowIndex);
    // 2.
    CDbFolder* folder = ListedFolder();
    if (!folder || !row) return TCardSave::Failed;
    if (!RecordRows::MayChange(folder->RuleFolder, AccUpdateRecord, caps, row, 1)) return TCardSave::Failed;
    // 3. The editable columns of the folder's table whose card value differs, from the last column down.
    const AnsiString table = RecordRows::TableName(folder);
    const int idColumn = RecordRows::RecIdColumn(caps, table);
    RecordRows::CChangeList changes;
    TStringGridEx* m = StringGridEx1;
    for (int c = m->ColCount() - 1; c >= m->FixedCols() - m->FixedDatCols(); --c) {
        auto* cap = static_cast<CCapInfo*>(m->Objects(c, 0));
        if (!RecordRows::Editable(cap) || !RecordRows::OfTable(cap, table)) continue;
        const int index = CapAccess::Index(cap);
        if (index == idColumn || index < 0) continue;
        if (index < cardValues->Count() && cardValues->Strings(index) != RecordRows::CellOf(row, index))
            changes.Add(cap, cardValues->Strings(index));
    }
    // 4. A change saved elsewhere since the card showed the record is not written over unasked.
    bool result = true;
    if (changes.Count() > 0) {
        result = false;
        if (idColumn >= 0 && MayWriteOverStored(folder, RecordRows::CellOf(row, idColumn), row, changes) != OverStored::Write) {
            ++CardRecState;
            return TCardSave::Declined;
        }
        if (idColumn >= 0 && folder->BeginWrite()) {
            const int changed = changes.Count();
            changes.Add(caps->Get(idColumn), RecordRows::CellOf(row, idColumn));
            try {
                result = folder->UpdateData(&changes.Caps, &changes.Values);
            } catch (const std::exception& e) {
                PrintErr("%s", e.what());
            }
            folder->EndWrite();
            if (result) {
                for (int i = 0; i < changed; ++i) {
                    const int index = CapAccess::Index(changes.Caps.Get(i));
                    if (index < row->Count()) row->Put(index, changes.Values.Strings(i));
                }
                QvLog->Print("ログ", table.c_str(), "カード編集", "フォルダー %s のデータをカード表示から更新。",
                             folder->GetFullName().c_str());
            }
        }
    }
    // 5.
    ++CardRecState;
    return result ? TCardSave::Saved : TCardSave::Failed;
}

bool TFormMain::CardBoxAddRec(TObject*, TStringList* values) {
    // 1.
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!StringGridEx1->Tag || !values || !GetGridInfo(caps, rows)) return false;
    // 2.
    CDbFolder* folder = ListedFolder();
    if (!folder || (QvUser && !QvUser->CheckAccess(folder->RuleFolder, AccAddRecord))) return false;
    // 3.
    if (!folder->BeginWrite()) {
        ++CardRecState;
        return false;
    }
    // 4. The values of the folder's own columns; joined columns and the record id are never written.
    const AnsiString table = RecordRows::TableName(folder);
    const int idColumn = RecordRows::RecIdColumn(caps, table);
    RecordRows::CChangeList record;
    for (int i = 0; i < caps->Count() && i < values->Count(); ++i)
        if (i != idColumn && RecordRows::OfTable(caps->Get(i), table)) record.Add(caps->Get(i), values->Strings(i));
    bool ok = false;
    try {
        ok = folder->InsertData(&record.Caps, &record.Values);
    } catch (const std::exception& e) {
        PrintErr("%s", e.what());
    }
    folder->EndWrite();
    ++CardRecState;
    if (ok)
        QvLog->Print("ログ", table.c_str(), "カード追加", "フォルダー %s のデータをカード表示から追加。",
                     folder->GetFullName().c_str());
    return ok;
}

void TFormMain::ClearMavoGrid(TStringGrid* grid) {
    if (!grid) return;
    TNotifyEvent topLeft = grid->OnTopLeftChanged;
    grid->OnTopLeftChanged = nullptr;
    grid->SetColCount(std::max(grid->ColCount(), 2));
    grid->SetRowCount(std::max(grid->RowCount(), 2));
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    for (int r = 0; r < 2; ++r) grid->ClearRow(r);
    // The editing sheet numbers its rows, the first one as well; its rows start at their default height
    // again (a row made higher by an earlier value of several lines would keep its height otherwise).
    if (dynamic_cast<TMavoGrid*>(grid)) {
        grid->SetCells(0, 1, "1");
        grid->SetDefaultRowHeight(grid->DefaultRowHeight());
    }
    grid->SetSelection(TGridRect{0, 1, 0, 1});
    grid->Tag = 0;
    grid->OnTopLeftChanged = topLeft;
    if (grid == StringGridEx1) {
        GridTopRow = StringGridEx1->TopRow();
        GridFixedRow = StringGridEx1->FixedTopRow();
    }
}
