// Reads of the user database: users and groups by id and by name, all names, and group members.
#include "users/QvUser.h"

#include <memory>

#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "recfile/values/CommaText.h"
#include "rtl/ErrorReport.h"
#include "users/UserDbText.h"
#include "users/UserTables.h"

using usertables::IdCond;
using usertables::IsIntegerText;

// Looks up users and groups through one reader, ReadRows, which hands rows to a callback until
// that returns false. An id is put into the condition once IsIntegerText has passed it; a name is
// compared here, row by row, and so never becomes condition text. The searches return an empty
// string both for no match and for a failed read. UserTable and GroupTable are shared state:
// ForgetTableFolder clears whichever of them points to a folder that has lost its handle.
void CQvUser::ForgetTableFolder(CRuleFolder* tableFolder) {
    if (tableFolder == UserTable) UserTable = nullptr;
    if (tableFolder == GroupTable) GroupTable = nullptr;
}

// True means that the select ran, even if no row came or the callback stopped early, so callers
// note in their own variables whether they found something. Cells arrive in the order of cols.
bool CQvUser::ReadRows(CRuleFolder* tableFolder, const AnsiString& cols, const AnsiString& cond, bool guarded,
                       const std::function<bool(TStringList& row)>& each) {
    CDbHandle* handle = tableFolder ? tableFolder->GetDbHandle() : nullptr;
    if (!handle) return false;
    const AnsiString table = tableFolder->GetTableName(0);
    std::unique_ptr<CDbHandle> clone(handle->Clone());
    // Reading never creates the table's file.
    if (!clone->TableExists(table)) return false;
    CRecFileList* files = clone->GetRecFileList();
    // The rights filter needs a logged-in user; a guarded read without one goes through
    // InsideFetch like the unguarded ones.
    if (guarded && Valid)
        files->SetOnFetch([this](CRecSelect* select, int purpose) { return RecSelFetch(select, purpose); });
    else
        files->SetOnFetch([this](CRecSelect* select, int purpose) { return InsideFetch(select, purpose); });
    std::unique_ptr<TStringList> names(CRecFileList::NewStrToList(cols));
    AnsiString qualified;
    // On a table T, "ID,パスワード" becomes "T.ID,T.パスワード".
    for (int i = 0; i < names->Count(); ++i) qualified += (i ? "," : "") + table + "." + (*names)[i];
    if (!files->Select(qualified, table, cond)) return false;
    TStringList row;
    while (files->Fetch(&row))
        if (!each(row)) break;
    // Also reached when the callback stopped with rows still unread.
    files->QuitFetch();
    return true;
}

AnsiString CQvUser::SearchCom(CRuleFolder* tableFolder, const AnsiString& column, const AnsiString& cond) {
    QuietErrorsScope quiet;
    AnsiString value;
    ReadRows(tableFolder, column, cond, false, [&](TStringList& row) {
        if (row.Count() > 0) value = row[0];
        return false;
    });
    return value;
}

// Returns the column of the first row whose key matches exactly, so a later duplicate is ignored.
// The counter row is recognised by row[1], which works because both callers ask for the ID column.
AnsiString CQvUser::SearchByText(CRuleFolder* tableFolder, const AnsiString& keyColumn, const AnsiString& key,
                                 const AnsiString& column) {
    QuietErrorsScope quiet;
    AnsiString value;
    ReadRows(tableFolder, keyColumn + "," + column, AnsiString(), false, [&](TStringList& row) {
        // The id counter's row carries no name and stands for nobody: an empty name finds no id.
        if (row.Count() < 2 || row[0] != key || row[1] == usertables::IdCounterRowId) return true;
        value = row[1];
        return false;
    });
    return value;
}

AnsiString CQvUser::SearchUserName(const AnsiString& id) {
    // Both tests must come before IdCond, which dereferences the folder and pastes the id in as it
    // stands.
    if (!UserTable || !IsIntegerText(id)) return AnsiString();
    return SearchCom(UserTable, usertables::ColUserName, IdCond(UserTable, id));
}

AnsiString CQvUser::SearchUserId(const AnsiString& name) {
    return SearchByText(UserTable, usertables::ColUserName, name, usertables::ColId);
}

AnsiString CQvUser::SearchGroupName(const AnsiString& id) {
    if (!GroupTable || !IsIntegerText(id)) return AnsiString();
    return SearchCom(GroupTable, usertables::ColGroupName, IdCond(GroupTable, id));
}

AnsiString CQvUser::SearchGroupId(const AnsiString& name) {
    return SearchByText(GroupTable, usertables::ColGroupName, name, usertables::ColId);
}

// Adds to names without emptying it. The result tells that the folder has its handle, not that a
// name was added.
bool CQvUser::AppendAllNames(CRuleFolder* tableFolder, const AnsiString& column, bool guarded, TStringList* names) {
    if (!tableFolder) return false;
    if (!tableFolder->GetDbHandle()) {
        ForgetTableFolder(tableFolder);
        return false;
    }
    // Leaves out the id counter's row, whose ID is -1.
    const AnsiString cond = tableFolder->GetTableName(0) + "." + usertables::ColId + " >= 0";
    ReadRows(tableFolder, column, cond, guarded, [&](TStringList& row) {
        if (row.Count() > 0) names->Add(row[0]);
        return true;
    });
    return true;
}

bool CQvUser::GetAllUserName(TStringList* names) {
    // Guarded: the list holds only the names that the logged-in user's fetch filter lets through.
    return AppendAllNames(UserTable, usertables::ColUserName, true, names);
}

bool CQvUser::GetAllGroupName(TStringList* names) {
    return AppendAllNames(GroupTable, usertables::ColGroupName, false, names);
}

// Gives the members' ids, not their names: a cell "0,1" yields "0" and "1". A group without
// members still counts as found.
bool CQvUser::GetGroupMemberList(const AnsiString& groupId, TStringList* members) {
    if (!GroupTable || !IsIntegerText(groupId)) return false;
    if (!GroupTable->GetDbHandle()) {
        ForgetTableFolder(GroupTable);
        return false;
    }
    bool found = false;
    QuietErrorsScope quiet;
    ReadRows(GroupTable, usertables::ColMembers, IdCond(GroupTable, groupId), false, [&](TStringList& row) {
        if (row.Count() > 0) CommaText2List(row[0], *members);
        found = true;
        return false;
    });
    return found;
}
