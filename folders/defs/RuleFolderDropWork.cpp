// Rule folder: the work of a drop, row by row on the confirm-and-run dialog's worker. Each row fills the
// target values (the row itself for the same table, the mapped cells for another), takes the target
// condition's values (set, or added to or erased from keyword lists), runs the folder's process when it
// runs on drops, and is then written: the changed columns updated in place, or a new record inserted (and
// the source deleted for a move). Rights are asked per record before each write.
#include <algorithm>
#include <memory>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RecordOps.h"
#include "folders/defs/RecordRights.h"
#include "folders/defs/RuleFolder.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "folders/workers/ListPorts.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecSelect.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Tick.h"

namespace {

// value without its leading blanks and control bytes.
AnsiString TrimLeading(const AnsiString& value) {
    int i = 1;
    while (i <= value.Length() && static_cast<unsigned char>(value[i]) <= ' ') ++i;
    return value.SubString(i, value.Length() - i + 1);
}

AnsiString JoinKeywords(const TStringList& items) {
    AnsiString text;
    for (int i = 0; i < items.Count(); ++i) text += (i ? "," : "") + items.Strings(i);
    return text;
}

// cell with value added to (add) or erased from its keywords; unchanged when there is nothing to do.
AnsiString ChangeKeywords(const AnsiString& cell, const AnsiString& value, bool add) {
    const AnsiString item = TrimLeading(value);
    TStringList items;
    CRuleFolder::SplitKeywords(&items, cell);
    int at = -1;
    for (int i = 0; i < items.Count() && at < 0; ++i)
        if (items.Strings(i) == item) at = i;
    if (add) {
        if (item.IsEmpty() || at >= 0) return cell;
        items.Add(item);
    } else {
        if (at < 0) return cell;
        items.Delete(at);
    }
    return JoinKeywords(items);
}

}  // namespace

int CRuleFolder::SplitKeywords(TStringList* list, const AnsiString& text) {
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p <= end) {
        const char* start = p;
        while (p < end && *p != ',') p += MbcsCharLen(p, end);
        while (start < p && static_cast<unsigned char>(*start) <= ' ') ++start;
        if (start < p) list->Add(AnsiString(start, static_cast<int>(p - start)));
        ++p;  // past the comma (or the end)
    }
    return list->Count();
}

bool CRuleFolder::FetchUnshown(TStringList* row, TCmdYesNoDlgTh* worker, int count) {
    for (;;) {
        const int got = ListNextNB_a(row, true);
        if (got < 0) return false;
        if (got == 0) {
            if (worker && !worker->CheckContinue(count)) return false;
            SleepMs(1);  // the readers have no row ready yet
            continue;
        }
        if (!ListViewRecids || ListViewRecids->AddRec(row) == 0) return true;
    }
}

bool CRuleFolder::LexRecCond(const AnsiString& relation, const AnsiString& table, TStringList* cols,
                             CCapInfoList* caps, int& targetIndex, int& capIndex, AnsiString& message) {
    targetIndex = capIndex = -1;
    AnsiString first, second;
    if (!recops::ReadRelation(relation, table, first, second)) {
        message = "関連付けがありません。";
        return false;
    }
    capIndex = caps ? caps->GetByDbName(second) : -1;
    if (capIndex < 0) {
        message = CFormat("カラム %s が見つかりません。", second.c_str());
        return false;
    }
    targetIndex = cols ? cols->IndexOf(CCapInfo::ColumnName(first)) : -1;
    if (targetIndex < 0) {
        message = CFormat("カラム %s が見つかりません。", first.c_str());
        return false;
    }
    return true;
}

int CRuleFolder::DoDrop_a(TCmdYesNoDlgTh* worker, TCmdYesNoDlg* dialog) {
    if (!dialog) return 0;
    CCapInfoList* caps = dialog->Caps;
    const int flags = dialog->OpFlags;
    CRuleFolder* source = dialog->Folder2;
    TStringList* names = dialog->ListParam1;
    TStringList* values = dialog->ListParam2;
    const bool summary = dialog->Stage == RfCmdSumMenu;
    const AnsiString table = GetTableName(0);
    const AnsiString sourceTable = source ? source->GetTableName(0) : table;
    const bool sameTable = sourceTable == table;
    CDbHandle* handle = GetDbHandle();
    CDbHandle* sourceHandle = source ? source->GetDbHandle() : handle;
    auto say = [worker](const AnsiString& text) { recops::Say(worker, text); };

    const int idCap = recops::RecIdCaption(caps, sourceTable);
    if (!caps || (idCap < 0 && !summary)) return 0;
    // The rows worked on; a summary's subtotal and total rows are no records and are left out.
    CStringsList rows;
    for (int i = 0; dialog->Rows && i < dialog->Rows->Count(); ++i) {
        TStringList* row = dialog->Rows->Get(i);
        if (row && !(summary && FolderIsSubTotalRow(row))) rows.Add(row);
    }

    // The target columns and, for each, the caption that supplies it (-1 none).
    TStringList cols;
    if (summary) {
        for (int c = 0; c < caps->Count(); ++c) cols.Add(caps->Get(c)->Name);
    } else if (sameTable) {
        for (int c = 0; c < caps->Count(); ++c) {
            const AnsiString& name = caps->Get(c)->DbName;
            cols.Add(CCapInfo::TableName(name) == sourceTable ? CCapInfo::ColumnName(name) : name);
        }
    } else if (handle) {
        handle->GetCols2(table, &cols, nullptr);
    }
    std::vector<int> map(static_cast<size_t>(cols.Count()), -1);
    if (flags & DropRelated) {
        int targetIndex, capIndex;
        AnsiString message;
        if (!LexRecCond(dialog->TextParam, table, &cols, caps, targetIndex, capIndex, message)) {
            say(message);
            rows.Clear();
            return 0;
        }
        map[static_cast<size_t>(targetIndex)] = capIndex;
    } else if (summary) {
        for (size_t k = 0; k < map.size(); ++k) map[k] = static_cast<int>(k);
    } else {
        for (int k = 0; k < cols.Count(); ++k) {
            const AnsiString& col = cols.Strings(k);
            if (col == oxr::kRecIdColumn) continue;
            int c = caps->GetByDbName(sourceTable + "." + col);
            if (c < 0) c = caps->GetByName(col);
            map[static_cast<size_t>(k)] = c;
        }
    }

    // The condition's values as positions among the target columns; a related table's column is
    // converted into this table's linking column, or left out.
    TStringList setValues;
    std::vector<int> setAt;
    if (flags & DropSetValues) {
        const int n = names && values ? std::min(names->Count(), values->Count()) : 0;
        for (int i = 0; i < n; ++i) {
            AnsiString col = names->Strings(i), val = values->Strings(i);
            if (CCapInfo::TableName(col) != table && !ConvColVal(table, col, val)) continue;
            setValues.Add(val);
            setAt.push_back(cols.IndexOf(CCapInfo::ColumnName(col)));
        }
    }

    // What an insert writes: every target column but the record id, which a new record gets of its own.
    TStringList insertCols;
    std::vector<int> insertAt;
    for (int k = 0; k < cols.Count(); ++k)
        if (cols.Strings(k) != oxr::kRecIdColumn) {
            insertCols.Add(db_name(table, cols.Strings(k)));
            insertAt.push_back(k);
        }
    const AnsiString insertText = insertCols.CommaText();
    std::unique_ptr<CRecSelect> select(handle ? new CRecSelect(handle->GetRecFileList()) : nullptr);
    CRuleMacro binding(this);
    binding.Stage = dialog->Stage;
    binding.SetCaps(caps);
    binding.Rows = &rows;
    binding.TabName = sourceTable;
    binding.ColNames = &cols;
    binding.MaxCount = rows.Count();
    const AnsiString script = summary ? SumCmd : SearchCmd;  // the script may change the folder it belongs to
    QuietErrorsScope quiet;

    // A menu run may go on with the rows of the folder's running listing that the result does not show.
    const bool continuing = dialog->Stage == RfCmdMenu && (flags & DropProcess) && dialog->CheckBox1Checked;
    std::vector<std::unique_ptr<TStringList>> appended;  // the last rows fetched, at most two kept
    const int given = rows.Count();
    int count = 0;
    for (int next = 0, number = 1;; ++number) {
        TStringList* row = nullptr;
        if (next < given) {
            row = rows.Get(next++);
        } else if (continuing) {
            auto fetched = std::make_unique<TStringList>();
            if (!FetchUnshown(fetched.get(), worker, count)) break;
            row = fetched.get();
            rows.Add(row);
            appended.push_back(std::move(fetched));
            if (appended.size() > 2) {
                rows.Remove(appended.front().get());
                appended.erase(appended.begin());
            }
        } else {
            break;
        }
        binding.Count = number;
        if (worker && !worker->CheckContinue(count)) break;
        TStringList targetValues;
        for (int k = 0; k < cols.Count(); ++k) targetValues.Add(AnsiString());
        TStringList* working = &targetValues;
        if (flags & DropRelated) {
            for (size_t k = 0; k < map.size(); ++k)
                if (map[k] >= 0) targetValues.Strings(static_cast<int>(k)) = recops::Cell(row, map[k]);
        } else if (summary || sameTable) {
            // The row itself is worked on; the target values keep its cells as they came.
            for (int k = 0; k < cols.Count() && k < row->Count(); ++k) targetValues.Strings(k) = row->Strings(k);
            working = row;
        } else {
            for (size_t k = 0; k < map.size(); ++k)
                if (map[k] >= 0 && map[k] < row->Count())
                    targetValues.Strings(static_cast<int>(k)) = row->Strings(map[k]);
        }
        const TStringList* unchanged = working == row ? &targetValues : row;

        for (int p = static_cast<int>(setAt.size()) - 1; p >= 0; --p) {
            const int at = setAt[static_cast<size_t>(p)];
            if (at < 0 || at >= working->Count()) continue;
            AnsiString& cell = working->Strings(at);
            const AnsiString& value = setValues.Strings(p);
            if (flags & DropAddKeyword)
                cell = ChangeKeywords(cell, value, true);
            else if (flags & DropEraseKeyword)
                cell = ChangeKeywords(cell, value, false);
            else
                cell = value;
            if (working == row) {
                CRuleMacro fresh(this);
                fresh.SetCaps(caps);
                fresh.CurRow = fresh.SetRow = row;
                EvalFreeCol_a(&fresh);
            }
        }

        if (flags & DropProcess) {
            binding.CurRow = row;
            binding.SetRow = working;
            AnsiString message;
            if (!CmdFunc_b(&binding, script, message)) {
                say(message);
                break;
            }
            if (!message.IsEmpty()) say(message);
        }
        if (summary) {
            ++count;
            continue;
        }

        if (!(flags & (DropOtherTable | DropCopy))) {
            // In place: the columns whose working value differs from the cell as it came.
            AnsiString changed;
            TStringList changedValues;
            for (int k = cols.Count() - 1; k >= 0; --k) {
                const int c = map[static_cast<size_t>(k)];
                if (c < 0 || c >= unchanged->Count() || k >= working->Count()) continue;
                if (working->Strings(k) == unchanged->Strings(c)) continue;
                changed += (changed.IsEmpty() ? "" : ",") + db_name(table, cols.Strings(k));
                changedValues.Add(working->Strings(k));
            }
            if (changed.IsEmpty()) {
                ++count;
                continue;
            }
            // A row refused or not named by its record id is said and not counted: it was left as it was.
            const AnsiString id = recops::Cell(unchanged, idCap);
            // Only a record-id text names the record: anything else would change other records.
            const AnsiString cond = RecIdCond(table, id);
            if (cond.IsEmpty()) {
                say(CFormat("レコードID「%s」は正しくありません。", id.c_str()));
                continue;
            }
            if (!MayChangeRecord(handle, table, id, kRightUpdateRecord)) {
                say("データを更新するアクセス権がありません。");
                continue;
            }
            if (!handle || !handle->Update_b(select.get(), changed, table, &changedValues, cond)) {
                say("データを更新できません。");
                break;
            }
            ++count;
            continue;
        }

        const AnsiString sourceId = recops::Cell(row, idCap);
        // A move asks for the delete right before it writes, so a refusal leaves no second record.
        if ((flags & DropMove) && !MayChangeRecord(sourceHandle, sourceTable, sourceId, kRightDeleteRecord)) {
            say("データを削除するアクセス権がありません。");
            continue;
        }
        if (!MayAddRecord(handle, table)) {
            say("データを挿入するアクセス権がありません。");
            break;
        }
        TStringList insert;
        for (int k : insertAt) insert.Add(recops::Cell(working, k));
        if (!handle || !handle->Insert(insertText, table, &insert)) {
            say("データを挿入できません。");
            break;
        }
        if (flags & DropMove) {
            TStringList ids;
            ids.Add(sourceId);
            if (!sourceHandle || !sourceHandle->DeleteRecByIds(sourceTable, &ids)) {
                say("データを削除できません。");
                break;
            }
        }
        ++count;
    }
    if (worker) worker->CheckContinue(count);
    rows.Clear();  // the rows stay with their owner
    return count;
}
