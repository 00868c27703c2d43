// Rule folder: records copied (or moved) from another folder's rows into this folder's table, column by
// column of equal name, and new records created from a master's rows, linked to each master record by the
// relation "T.col = M.key" and optionally given further column values.
#include <functional>
#include <memory>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RecordOps.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"

namespace {

// Adds records to a folder's table from the rows of another folder, either by copying columns of
// equal name or by storing a link to a master record. CopyRows and CopyFromMasterRows hold the two
// loops; the dialog methods reach them on a worker, the _a methods call them directly. The TSay
// handed in decides whether a text goes to the worker or to a box. Both loops answer with a row
// count or a negative code, which their callers translate. Rows are written one at a time and
// nothing here takes back earlier ones when a run stops.
typedef std::function<void(const AnsiString& text)> TSay;

// Answers of the shared bodies besides a row count.
constexpr int kNoRecIdCaption = -1;
// Negative like the code above, so that neither can be mistaken for a count of rows.
constexpr int kNothingToDo = -2;  // said already

// The rows copied (or moved) from source into target's table.
int CopyRows(CRuleFolder* target, CRuleFolder* source, CCapInfoList* caps, CStringsList* rows, bool move,
             TCmdYesNoDlgTh* worker, const TSay& say) {
    const AnsiString table = target->GetTableName(0);
    const AnsiString sourceTable = source ? source->GetTableName(0) : AnsiString();
    const int idCap = recops::RecIdCaption(caps, sourceTable);
    CDbHandle* handle = target->GetDbHandle();
    CDbHandle* sourceHandle = source ? source->GetDbHandle() : nullptr;
    // A null source ends here, as its handle is null too, before any column is looked up.
    if (idCap < 0 || !handle || !sourceHandle) return kNoRecIdCaption;

    TStringList targetCols, sourceCols;
    handle->GetCols2(table, &targetCols, nullptr);
    sourceHandle->GetCols2(sourceTable, &sourceCols, nullptr);
    std::vector<int> from;
    TStringList insertCols, readCols;
    for (int i = 0; i < targetCols.Count(); ++i) {
        const AnsiString& col = targetCols.Strings(i);
        const int at = sourceCols.IndexOf(col);
        if (col == oxr::kRecIdColumn || at < 0) continue;
        // Entry k of from is the source position that feeds entry k of insertCols. With target
        // columns id, A, C and source columns id, C, B, A, the insert names A, C and from is {3,
        // 1}. The target's id column is left out so that the new record gets an id of its own.
        from.push_back(at);
        insertCols.Add(table + "." + col);
    }
    if (from.empty()) {
        say("コピーするカラムがありません。");
        return kNothingToDo;
    }
    // The whole source record is read although only some columns are copied, because from holds
    // positions in the full column list.
    for (int i = 0; i < sourceCols.Count(); ++i) readCols.Add(sourceTable + "." + sourceCols.Strings(i));
    if (!MayAddRecord(handle, table)) {
        say("データを挿入するアクセス権がありません。");
        return kNothingToDo;
    }
    const AnsiString insertText = insertCols.CommaText(), readText = readCols.CommaText();
    int done = 0;
    const int n = rows ? rows->Count() : 0;
    for (int r = 0; r < n; ++r) {
        if (worker && !worker->CheckContinue(done)) break;
        const AnsiString id = recops::Cell(rows->Get(r), idCap);
        // A move asks for the delete right first: a refusal must not leave a second record behind.
        if (move && !MayChangeRecord(sourceHandle, sourceTable, id, kRightDeleteRecord)) {
            say("データを削除するアクセス権がありません。");
            continue;
        }
        TStringList record;
        if (!sourceHandle->GetRecById(id, sourceTable, readText, &record)) {
            say("コピー元のデータが見つかりません。");
            // A record that cannot be read or inserted ends the run, whereas a refused delete
            // right above only skips its row. The rows finished so far are still counted.
            break;
        }
        TStringList values;
        for (int at : from) values.Add(recops::Cell(&record, at));
        if (!handle->Insert(insertText, table, &values)) {
            say("コピー先にデータを挿入できません。");
            break;
        }
        // The source record is deleted only after its copy has been inserted, so a failed insert
        // leaves it where it was.
        if (move) {
            TStringList ids;
            ids.Add(id);
            if (!sourceHandle->DeleteRecByIds(sourceTable, &ids)) {
                say("データを削除できません。");
                break;
            }
        }
        ++done;
    }
    return done;
}

// The records created in target's table from the master's rows, linked by relation and given the changes.
int CopyFromMasterRows(CRuleFolder* target, CRuleFolder* master, CCapInfoList* caps, CStringsList* rows,
                       const AnsiString& relation, TStringList* names, TStringList* values, TCmdYesNoDlgTh* worker,
                       const TSay& say) {
    const AnsiString table = target->GetTableName(0);
    const AnsiString masterTable = master ? master->GetTableName(0) : AnsiString();
    const int idCap = recops::RecIdCaption(caps, masterTable);
    CDbHandle* handle = target->GetDbHandle();
    if (idCap < 0 || !handle) return kNoRecIdCaption;

    // The relation: this table's linking column, "=", the master column the link holds.
    AnsiString link, key;
    // For "T.col = M.key", link becomes the column to fill in this table and key the column to
    // read from the master.
    if (!recops::ReadRelation(relation, table, link, key)) {
        say("関連付けがありません。");
        return kNothingToDo;
    }
    // The changes as columns of this table. One that cannot be converted stops the run before anything is
    // written: the dialog announced every change.
    TStringList cols, vals;
    // The link comes first in cols but has no partner in vals, since its value differs from row to
    // row. With one change, cols is {link, change} and each row inserts {key value, changed
    // value}; the two orders must stay the same.
    cols.Add(link);
    const int n = names && values ? std::min(names->Count(), values->Count()) : 0;
    for (int i = 0; i < n; ++i) {
        AnsiString col = names->Strings(i), val = values->Strings(i);
        if (CCapInfo::TableName(col) != table && !target->ConvColVal(table, col, val)) {
            // The name is taken from the caller's list because ConvColVal may have rewritten col.
            say(CFormat("カラム「%s」の内容を変換できません。", names->Strings(i).c_str()));
            return kNothingToDo;
        }
        cols.Add(col);
        vals.Add(val);
    }
    if (!MayAddRecord(handle, table)) {
        say("データを挿入するアクセス権がありません。");
        return kNothingToDo;
    }
    const AnsiString colText = cols.CommaText();
    int done = 0;
    const int rowCount = rows ? rows->Count() : 0;
    for (int r = 0; r < rowCount; ++r) {
        if (worker && !worker->CheckContinue(done)) break;
        const AnsiString id = recops::Cell(rows->Get(r), idCap);
        const AnsiString cond = CRuleFolder::RecIdCond(masterTable, id);
        // An id that gives no condition skips only its own row; a master record that is not found
        // ends the run.
        if (cond.IsEmpty()) {
            say(CFormat("レコードID「%s」は正しくありません。", id.c_str()));
            continue;
        }
        TStringList record;
        // Only key is asked for, so the first cell is the value the link must hold. The count is
        // tested as well because Strings(0) is read below.
        if (!master->GetOneRec(cond, key, &record) || record.Count() == 0) {
            say("コピー元のデータが見つかりません。");
            break;
        }
        TStringList insert;
        insert.Add(record.Strings(0));
        insert.AddStrings(vals);
        if (!handle->Insert(colText, table, &insert)) {
            say("コピー先にデータを挿入できません。");
            break;
        }
        ++done;
    }
    return done;
}

TSay WorkerSay(TCmdYesNoDlgTh* worker) {
    // Captures only the pointer, so the returned function must not be used after the worker is
    // gone.
    return [worker](const AnsiString& text) { recops::Say(worker, text); };
}

// The variants without dialog: a missing column or relation in a box titled "確認", the rest as errors.
TSay BoxSay(const char* boxed) {
    // The box is chosen by comparing texts, so the caller's string must match the loop's message
    // word for word; rewording one of them alone would send the message to PrintErr. Only the
    // pointer is captured, which suits a string literal.
    return [boxed](const AnsiString& text) {
        if (text == boxed)
            QvMessageBox(text, "確認", MB_OK);
        else
            PrintErr("%s", text.c_str());
    };
}

}  // namespace

int CRuleFolder::CopyRecord(CRuleFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
                            bool move) {
    TCmdYesNoDlg dialog;
    dialog.SetParam(this, caps, rows, 0, grid);
    // CopyRecord_th reads these fields back through worker->Dialog, so they have to be set before
    // the dialog is run.
    dialog.Folder2 = source;
    dialog.MoveFlag = move;
    const char* word = move ? "移動" : "複写";
    const AnsiString sourceTable = source ? source->GetTableName(0) : AnsiString();
    recops::RunRecordDialog(
        dialog, CFormat("レコードの%s", word),
        CFormat("表「%s」のレコードを\r\n表「%s」に%sします。", sourceTable.c_str(), GetTableName(0).c_str(), word),
        [this](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) { return CopyRecord_th(worker); });
    // This 0 is no count; the number of records done goes back through the callback.
    return 0;
}

int CRuleFolder::CopyRecord_th(TCmdYesNoDlgTh* worker) {
    TCmdYesNoDlg* d = worker ? worker->Dialog : nullptr;
    if (!d) return 0;
    const int done = CopyRows(this, d->Folder2, d->Caps, d->Rows, d->MoveFlag, worker, WorkerSay(worker));
    if (done < 0) return 0;
    // The loop reports before each row, so the last success is reported only here: for three rows
    // that all succeed it has passed 0, 1 and 2, and this passes 3.
    worker->CheckContinue(done);
    return done;
}

int CRuleFolder::CopyRecord_a(CRuleFolder* source, CCapInfoList* caps, CStringsList* rows, bool move) {
    const int done = CopyRows(this, source, caps, rows, move, nullptr, BoxSay("コピーするカラムがありません。"));
    // A reason already told to the user becomes 0, while kNoRecIdCaption is returned as -1, so a
    // caller can tell it from a run that copied nothing.
    return done == kNothingToDo ? 0 : done;
}

int CRuleFolder::CopyFromMaster(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
                                const AnsiString& relation) {
    // Without names and values the shared loop finds no changes and writes the linking column
    // alone.
    return CopyModFromMaster(master, caps, rows, grid, relation, nullptr, nullptr);
}

int CRuleFolder::CopyModFromMaster(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows,
                                   TStringGridEx* grid, const AnsiString& relation, TStringList* names,
                                   TStringList* values) {
    TCmdYesNoDlg dialog;
    dialog.SetParam(this, caps, rows, 0, grid);
    dialog.MasterFolder = master;
    dialog.TextParam = relation;
    dialog.ListParam1 = names;
    dialog.ListParam2 = values;
    const AnsiString table = GetTableName(0);
    const AnsiString masterTable = master ? master->GetTableName(0) : AnsiString();
    // Selects only the wording. If either list is missing, the loop applies no changes, and the
    // message promises none.
    const bool changes = names && values;
    const AnsiString message =
        changes ? CFormat("表「%s」にレコードを作り\r\n表「%s」と関連付けし\r\n内容を変更します。", table.c_str(),
                          masterTable.c_str()) +
                      recops::ChangeLines(names, values)
                : CFormat("表「%s」にレコードを作り\r\n表「%s」と関連付けます。", table.c_str(), masterTable.c_str());
    recops::RunRecordDialog(dialog, "関連付いたレコードの作製", message,
                            [this](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) { return CopyModFromMaster_th(worker); });
    return 0;
}

int CRuleFolder::CopyModFromMaster_th(TCmdYesNoDlgTh* worker) {
    TCmdYesNoDlg* d = worker ? worker->Dialog : nullptr;
    if (!d) return 0;
    // TextParam carries the relation, and the two list parameters carry the names and values that
    // CopyModFromMaster stored.
    const int done = CopyFromMasterRows(this, d->MasterFolder, d->Caps, d->Rows, d->TextParam, d->ListParam1,
                                        d->ListParam2, worker, WorkerSay(worker));
    if (done < 0) return 0;
    worker->CheckContinue(done);
    return done;
}

int CRuleFolder::CopyFromMaster_a(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows,
                                  const AnsiString& relation) {
    return CopyModFromMaster_a(master, caps, rows, relation, nullptr, nullptr);
}

int CRuleFolder::CopyModFromMaster_a(CRuleFolder* master, CCapInfoList* caps, CStringsList* rows,
                                     const AnsiString& relation, TStringList* names, TStringList* values) {
    // Only a missing relation gets the box here; a change that cannot be converted, for instance,
    // goes to PrintErr.
    const int done =
        CopyFromMasterRows(this, master, caps, rows, relation, names, values, nullptr, BoxSay("関連付けがありません。"));
    return done == kNothingToDo ? 0 : done;
}
