// The rights of one table read from its header, and the check of records named by their ids.
#include "users/QvUser.h"

#include <memory>

#include "query/AccModeText.h"
#include "query/containers/ListFunc.h"
#include "query/select/RecFileList.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/UserTables.h"

namespace {

// A table that exists but does not open may be protected: its rights cannot be read, so all are refused.
void ReportUnreadableRights(const AnsiString& table) {
    PrintErr("テーブル %s を開けないため、権限を確認できません。", table.c_str());
}

}  // namespace

void CQvUser::LoadFetchCheck(CFetchCheck& check, COxRecord* table) {
    check.State = 1;
    AnsiString id;
    if (!table || !table->GetAcTableId(id) || id.IsEmpty()) return;
    check.AcTableId = id;
    if (id != AcTableId) {
        check.State = -1;  // a table of another user database, or protected while nobody could log in
        return;
    }
    if (!Valid || UserId == "0") return;
    // This user database protects the table: rights that cannot be read refuse rather than grant.
    int masks[3];
    if (!table->GetAccMode(check.AccMode) || !ReadAccMasks(check.AccMode, masks)) {
        check.State = -1;
        return;
    }
    // Without its owner ids the table is judged by the others' mask (and the extra group rights) alone.
    if (!table->GetUserId(check.OwnerId, check.GroupId)) check.OwnerId = check.GroupId = AnsiString();
    check.OwnerMask = masks[0];
    check.GroupMask = masks[1];
    check.OtherMask = masks[2];
    check.State = 0;
}

int CQvUser::CheckRecIds(COxRecord* table, const TStringList& ids, int mode, TStringList& allowed) {
    CFetchCheck check;
    LoadFetchCheck(check, table);
    if (check.State < 0) return 0;
    if (check.State > 0) {
        allowed.AddStrings(ids);
        return ids.Count();
    }
    TStringList columns;
    table->ListCol(&columns);
    int ownerCol = StrListIndexOf(&columns, usertables::ColOwner, false);
    int groupCol = StrListIndexOf(&columns, usertables::ColOwnerGroup, false);
    int added = 0;
    COxrValueList values;
    for (int i = 0; i < ids.Count(); ++i) {
        table->ClearCond();
        table->AddCond(oxr::kRecIdColumn, oxr::OpEql, ids[i]);
        table->AddCondEnd();
        values.ClearObj();
        bool found = table->GetRec(values);
        table->ClearCond();
        if (!found) continue;
        auto cell = [&](int col) { return col >= 0 && col < values.Count() ? values.Get(col)->ToDisp() : AnsiString(); };
        if (!RecordGrants(check, mode, cell(ownerCol), cell(groupCol))) continue;
        allowed.Add(ids[i]);
        ++added;
    }
    return added;
}

void CQvUser::LoadFetchCheck(CFetchCheck& check, CRecFileList* files, const AnsiString& table) {
    // A table without a record file has no settings.
    if (!files || !files->TableExists(table)) {
        LoadFetchCheck(check, nullptr);
        return;
    }
    std::unique_ptr<COxRecord> rec(files->Open(table));
    if (!rec) {
        ReportUnreadableRights(table);
        check.State = -1;
        return;
    }
    LoadFetchCheck(check, rec.get());
}

int CQvUser::CheckRecIds(CRecFileList* files, const AnsiString& table, const TStringList& ids, int mode,
                         TStringList& allowed) {
    if (mode & DenyMask) return 0;
    if (!files->TableExists(table)) {
        // Nothing to protect: the change itself reports the missing table.
        allowed.AddStrings(ids);
        return ids.Count();
    }
    std::unique_ptr<COxRecord> rec(files->Open(table));
    if (!rec) {
        ReportUnreadableRights(table);
        return 0;
    }
    rec->SetFlagMultiFile(true);
    rec->SetFlagNoThread(true);
    return CheckRecIds(rec.get(), ids, mode, allowed);
}
