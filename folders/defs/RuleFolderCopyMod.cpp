// Rule folder: column values changed on many records at once, in place or in a changed copy of each record.
// Every record is read whole by its id and written back whole, so the other columns keep what the record
// holds now, not what the row showed.
#include <memory>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RecordOps.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"

// Changes chosen columns on the record behind each of a list of rows. CopyModData announces the
// change and passes its arguments to the worker in the dialog's fields, where CopyModData_th picks
// them up; CopyModData_a starts the copying form without a dialog. Both lead to CopyModData_b,
// which resolves the column names to positions once and then needs nothing from a row but its
// record id. Reading, patching and writing all rely on the column order that GetCols2 gave.
bool CRuleFolder::CopyModData(CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid, TStringList* names,
                              TStringList* values, bool copy) {
    TCmdYesNoDlg dialog;
    dialog.SetParam(this, caps, rows, 0, grid);
    dialog.ListParam1 = names;
    dialog.ListParam2 = values;
    dialog.CopyFlag = copy;
    const AnsiString table = GetTableName(0);
    const AnsiString message =
        CFormat(copy ? "表「%s」のレコードを複写し内容を変更します。" : "表「%s」のレコード内容を変更します。", table.c_str()) +
        recops::ChangeLines(names, values);
    recops::RunRecordDialog(dialog, copy ? "レコードの複写と内容の変更" : "レコード内容の変更", message,
                            [this](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) { return CopyModData_th(worker); });
    return false;
}

int CRuleFolder::CopyModData_th(TCmdYesNoDlgTh* worker) {
    TCmdYesNoDlg* d = worker ? worker->Dialog : nullptr;
    if (!d) return 0;
    int written = 0;
    CopyModData_b(d->Caps, d->Rows, d->ListParam1, d->ListParam2, d->CopyFlag, worker, &written);
    return written;
}

bool CRuleFolder::CopyModData_a(CCapInfoList* caps, CStringsList* rows, TStringList* names, TStringList* values) {
    return CopyModData_b(caps, rows, names, values, true, nullptr);
}

bool CRuleFolder::CopyModData_b(CCapInfoList* caps, CStringsList* rows, TStringList* names, TStringList* values,
                                bool copy, TCmdYesNoDlgTh* worker, int* written) {
    if (written) *written = 0;
    CDbHandle* handle = GetDbHandle();
    const AnsiString table = GetTableName(0);
    if (!handle || recops::RecIdCaption(caps, table) < 0) return false;
    const int idCap = recops::RecIdCaption(caps, table);

    // The changes as columns of this table; one that cannot be converted stops everything unwritten.
    TStringList cols, vals;
    // Names and values pair up by position, and what the longer list has left over is ignored: 3
    // names with 2 values give 2 changes.
    const int n = names && values ? std::min(names->Count(), values->Count()) : 0;
    for (int i = 0; i < n; ++i) {
        AnsiString col = names->Strings(i), val = values->Strings(i);
        if (CCapInfo::TableName(col) != table && !ConvColVal(table, col, val)) return false;
        cols.Add(CCapInfo::ColumnName(col));
        vals.Add(val);
    }
    TStringList all;
    handle->GetCols2(table, &all, nullptr);
    std::vector<int> positions(static_cast<size_t>(cols.Count()), -1);
    // Runs backwards so that a deletion does not shift the entries still to be visited. The three
    // lists lose the same entry and stay parallel: for table columns A, B, C and changes to X and
    // C, X is dropped and positions becomes {2}.
    for (int i = cols.Count() - 1; i >= 0; --i) {
        const int at = all.IndexOf(cols.Strings(i));
        if (at < 0) {
            cols.Delete(i);
            vals.Delete(i);
            positions.erase(positions.begin() + i);
        } else {
            positions[static_cast<size_t>(i)] = at;
        }
    }
    // The record id is read to find nothing else: a copy gets an id of its own and an update keeps it.
    const int idColumn = all.IndexOf(oxr::kRecIdColumn);
    TStringList readCols, writeCols;
    for (int i = 0; i < all.Count(); ++i) {
        readCols.Add(table + "." + all.Strings(i));
        if (i != idColumn) writeCols.Add(table + "." + all.Strings(i));
    }
    const AnsiString readText = readCols.CommaText();
    const AnsiString writeText = writeCols.CommaText();

    // The right to add concerns the table and is asked once; the right to update is asked for each
    // record in the loop.
    if (copy && !MayAddRecord(handle, table)) {
        recops::Say(worker, "データを挿入するアクセス権がありません。");
        return false;
    }
    int count = 0;
    const int rowCount = rows ? rows->Count() : 0;
    for (int r = 0; r < rowCount; ++r) {
        if (worker && !worker->CheckContinue(count)) break;
        const AnsiString id = recops::Cell(rows->Get(r), idCap);
        TStringList record;
        if (!handle->GetRecById(id, table, readText, &record)) {
            recops::Say(worker, "レコードがありません。");
            continue;
        }
        // Patching has to come before the id is removed, because positions count the full column
        // list. With the id at 0, deleting it first would put the value meant for column 2 into
        // column 3.
        for (size_t c = 0; c < positions.size(); ++c)
            if (positions[c] < record.Count()) record.Strings(positions[c]) = vals.Strings(static_cast<int>(c));
        if (idColumn >= 0 && idColumn < record.Count()) record.Delete(idColumn);
        bool done;
        if (copy) {
            done = handle->Insert(writeText, table, &record);
        } else {
            if (!MayChangeRecord(handle, table, id, kRightUpdateRecord)) {
                recops::Say(worker, "データを更新するアクセス権がありません。");
                continue;
            }
            // An id that yields no condition counts as not written, so Update is not called
            // without a condition naming the record.
            const AnsiString cond = RecIdCond(table, id);
            done = !cond.IsEmpty() && handle->Update(writeText, table, &record, cond);
        }
        if (done) ++count;
    }
    if (worker) worker->CheckContinue(count);
    if (written) *written = count;
    // True only when each row was written: 4 of 5 gives false, while an empty list gives true. The
    // count in written is set in both cases.
    return count == rowCount;
}
