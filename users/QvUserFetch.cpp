// The per-record fetch filter and its cache of per-query table rights.
#include "users/QvUser.h"

#include "query/containers/ListFunc.h"
#include "query/select/RecSelect.h"
#include "query/select/TableInfo.h"
#include "recfile/values/OxrValue.h"
#include "users/AccessRights.h"
#include "users/UserTables.h"

namespace {

// Lists of table rights kept between calls: one more is built before the oldest goes.
constexpr int kFetchCheckLists = 5;
// Group member lists kept when a list of table rights is built.
constexpr int kGroupListsKept = 50;

// The display text of column col of the table's current record; empty when it has none.
AnsiString CurrentValue(const CTableInfo* info, int col) {
    if (!info || col < 0 || col >= info->Values.Count()) return AnsiString();
    const COxrValue* value = info->Values.Get(col);
    return value ? value->ToDisp() : AnsiString();
}

bool SameTables(const CFetchCheckList* list, const CTableInfoList* infos) {
    if (list->GetCount() != infos->Count()) return false;
    for (int i = 0; i < infos->Count(); ++i)
        if (list->GetItem(i)->TableSerial != infos->Get(i)->SerialNo) return false;
    return true;
}

}  // namespace

bool CQvUser::RecSelFetch(CRecSelect* select, int purpose) {
    const int bit = purpose == 2 ? AccUpdateRecord : purpose == 4 ? AccDeleteRecord : AccReadRecord;
    CFetchCheckList* list = GetFetchCheckList(select);
    for (int i = 0; i < list->GetCount(); ++i) {
        const CFetchCheck& check = *list->GetItem(i);
        // The id counter row of the user database's tables is no user or group: no query shows it.
        if (Valid && check.Entry && (check.TableName == UserTableName || check.TableName == GroupTableName) &&
            CurrentValue(check.Entry, StrListIndexOf(&check.Entry->ColNames, usertables::ColId, false)) ==
                usertables::IdCounterRowId)
            return false;
        if (check.State < 0) return false;
        if (check.State > 0) continue;
        if (!RecordGrants(check, bit, CurrentValue(check.Entry, check.OwnerCol),
                          CurrentValue(check.Entry, check.GroupCol)))
            return false;
    }
    return true;
}

CFetchCheckList* CQvUser::GetFetchCheckList(CRecSelect* select) {
    const CTableInfoList* infos = select->GetTableInfoList();
    for (int i = FetchChecks.Count() - 1; i >= 0; --i) {
        CFetchCheckList* list = FetchChecks.Get(i);
        if (!SameTables(list, infos)) continue;
        if (i == 0 && FetchChecks.Count() > 1) FetchChecks.Exchange(0, FetchChecks.Count() - 1);
        return list;
    }
    auto* list = new CFetchCheckList;
    MakeFetchCheckList(select, list);
    FetchChecks.Add(list);
    if (FetchChecks.Count() >= kFetchCheckLists) delete static_cast<CFetchCheckList*>(FetchChecks.Extract(0));
    return list;
}

void CQvUser::MakeFetchCheckList(CRecSelect* select, CFetchCheckList* list) {
    list->Clear();
    GpListClear(kGroupListsKept);
    const CTableInfoList* infos = select->GetTableInfoList();
    for (int i = 0; i < infos->Count(); ++i) {
        CTableInfo* info = infos->Get(i);
        auto* check = new CFetchCheck;
        check->Entry = info;
        check->TableName = info->TableName;
        check->TableSerial = info->SerialNo;
        // The rights come from the header of the table the query opened, so every table of the query is
        // guarded, joined tables included. A pseudo table has no record file and passes.
        LoadFetchCheck(*check, info->Rec);
        check->OwnerCol = StrListIndexOf(&info->ColNames, usertables::ColOwner, false);
        check->GroupCol = StrListIndexOf(&info->ColNames, usertables::ColOwnerGroup, false);
        list->Add(check);
    }
}
