// The three rights checks of a command: on a table, on a folder and on one record of a folder's table.
#include "users/QvUser.h"

#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/RuleFolderTbl.h"
#include "query/handle/DbHandle.h"
#include "users/AccessRights.h"
#include "users/UserTables.h"

namespace {

AnsiString Cell(const TStringList* row, int col) {
    return row && col >= 0 && col < row->Count() ? (*row)[col] : AnsiString();
}

}  // namespace

bool CQvUser::CheckAccess(CDbHandle* handle, const AnsiString& table, int mode) {
    if (!handle) return true;
    if (mode & DenyMask) return false;
    CFetchCheck check;
    LoadFetchCheck(check, handle->GetRecFileList(), table);
    if (check.State != 0) return check.State > 0;
    return RecordGrants(check, mode, AnsiString(), AnsiString());
}

bool CQvUser::CheckAccess(CRuleFolder* folder, int mode) {
    if (!folder) return true;
    if (mode & DenyMask) return false;
    if (mode & AccTableBits) return CheckAccess(folder->GetDbHandle(), folder->GetTableName(0), mode);
    // The folder bits, on the folder's own (or inherited) settings.
    AnsiString id;
    if (!folder->GetAcTableId(id)) return true;
    if (id != AcTableId) return false;
    if (!Valid || UserId == "0") return true;
    int masks[3];
    if (!folder->GetAccMode(masks)) return false;  // protected, but its rights cannot be read
    if (AccGrants(masks[2], mode)) return true;
    // An owner or group id that is missing or empty names nobody: only the others' mask and the extra group
    // rights are left to grant.
    AnsiString owner, group;
    if (folder->GetOwnerId(owner) && !owner.IsEmpty() && owner == UserId && AccGrants(masks[0], mode)) return true;
    if (folder->GetGroupId(group) && !group.IsEmpty() && AccGrants(masks[1], mode) && IsGroupMember(group))
        return true;
    AnsiString groups;
    return folder->GetAccModeEx(groups) && GroupRightsGrant(groups, mode);
}

bool CQvUser::CheckAccess(CRuleFolder* folder, int mode, CCapInfoList* columns, TStringList* row, int sequence) {
    CDbHandle* handle = folder ? folder->GetDbHandle() : nullptr;
    if (!handle) return true;
    if (mode & DenyMask) return false;
    if (sequence <= 1) {
        const AnsiString table = folder->GetTableName(0);
        RecCheck = CFetchCheck();
        RecCheck.TableName = table;
        LoadFetchCheck(RecCheck, handle->GetRecFileList(), table);
        if (columns && row) {
            RecCheck.OwnerCol = columns->GetByDbName(table + "." + usertables::ColOwner);
            RecCheck.GroupCol = columns->GetByDbName(table + "." + usertables::ColOwnerGroup);
        }
    }
    if (RecCheck.State != 0) return RecCheck.State > 0;
    // Adding is judged by the table's owners; the row's own owner cells count for its other changes.
    const bool adding = mode == AccAddRecord;
    return RecordGrants(RecCheck, mode, adding ? AnsiString() : Cell(row, RecCheck.OwnerCol),
                        adding ? AnsiString() : Cell(row, RecCheck.GroupCol));
}

bool CQvUser::AcClearOkay(CRuleFolderTbl* tableFolder) {
    if (!OnRightShiftDown || !OnRightShiftDown() || !Valid || UserId != "0") return false;
    CDbHandle* handle = tableFolder ? tableFolder->GetDbHandle() : nullptr;
    AnsiString id;
    return handle && handle->GetAcTableId(tableFolder->GetTableName(0), id) && id == AcTableId;
}
