// Rule folder: the row operation of a folder's process run by the confirm-and-run dialog. The script runs on
// each row in place (setvalue changes the row's cells); the cells of the folder's own table that it changed
// are then written to the row's record, found by the record-id column. Computed columns and columns of
// other tables are shown values, not the record's, and are never written.
#include <algorithm>

#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "query/handle/DbHandle.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/ErrorReport.h"

int CRuleFolder::ProcessRows(TCmdYesNoDlg* dialog, TCmdYesNoDlgTh* worker) {
    if (!dialog) return 0;
    CCapInfoList* caps = dialog->Caps;
    CStringsList* rows = dialog->Rows;
    const bool summary = dialog->Stage == RfCmdSumMenu;
    const AnsiString table = GetTableName(0);
    const int idCap = caps ? caps->GetByDbName(table + "." + oxr::kRecIdColumn) : -1;
    // Without the record-id column no row can be written back, so nothing runs (summaries write nothing).
    if (!summary && idCap < 0) return 0;
    auto say = [worker](const AnsiString& text) {
        if (worker) worker->PrintMessage(text);
    };

    QuietErrorsScope quiet;
    CRuleMacro binding(this);
    binding.Stage = dialog->Stage;
    binding.SetCaps(caps);
    binding.MakeWorkTgtCols();
    binding.Rows = rows;
    const int n = rows ? rows->Count() : 0;
    binding.MaxCount = n;
    const AnsiString script = summary ? SumCmd : SearchCmd;  // the script may change the folder it belongs to
    CDbHandle* handle = GetDbHandle();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        binding.Count = i + 1;
        if (worker && !worker->CheckContinue(count)) break;
        TStringList* row = rows->Get(i);
        if (!row) {
            ++count;
            continue;
        }
        const TStringList before(*row);
        binding.CurRow = binding.SetRow = row;
        AnsiString message;
        if (!CmdFunc_b(&binding, script, message)) {
            say(message);
            break;
        }
        if (!message.IsEmpty()) say(message);
        if (summary) {
            ++count;
            continue;
        }
        // The cells of the folder's table that the script changed, from the last caption to the first.
        AnsiString cols;
        TStringList values;
        for (int c = std::min(caps->Count(), before.Count()) - 1; c >= 0; --c) {
            const AnsiString& name = caps->Get(c)->DbName;
            if (c == idCap || CCapInfo::TableName(name) != table) continue;
            const AnsiString now = c < row->Count() ? row->Strings(c) : AnsiString();
            if (now == before.Strings(c)) continue;
            cols += (cols.IsEmpty() ? "" : ",") + name;
            values.Add(now);
        }
        if (cols.IsEmpty()) {
            ++count;
            continue;
        }
        const AnsiString id = idCap < before.Count() ? before.Strings(idCap) : AnsiString();
        if (!MayChangeRecord(handle, table, id, kRightUpdateRecord)) {
            say("データを更新するアクセス権がありません。");
            ++count;
            continue;
        }
        // A cell that names no record writes nothing: an empty condition would change every record.
        const AnsiString cond = RecIdCond(table, id);
        if (!handle || cond.IsEmpty() || !handle->Update(cols, table, &values, cond)) {
            say("データを更新できません。");
            break;
        }
        ++count;
    }
    return count;
}
