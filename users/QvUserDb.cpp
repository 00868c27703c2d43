// The user database: finding its two table folders in the tree, and completing the tables at start-up
// (columns, default users and groups, the access table id in both headers).
#include "users/QvUser.h"

#include <ctime>
#include <memory>

#include "folders/defs/RuleFolder.h"
#include "query/containers/ListFunc.h"
#include "query/handle/DbHandle.h"
#include "query/select/TableInfo.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/List.h"
#include "rtl/Tick.h"
#include "users/LoginHooks.h"
#include "users/PasswordHash.h"
#include "users/UserDbText.h"
#include "users/UserTables.h"

namespace {

template <typename T, int N>
constexpr int CountOf(const T (&)[N]) {
    return N;
}

// "table.c1,table.c2,..." of the first count columns.
AnsiString QualifiedColumns(const AnsiString& table, const usertables::Column* columns, int count) {
    AnsiString text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + table + "." + columns[i].name;
    return text;
}

}  // namespace

void CQvUser::SetAccTableName(const AnsiString& userTable, const AnsiString& groupTable) {
    if (Valid) return;
    UserTableName = userTable;
    GroupTableName = groupTable;
}

void CQvUser::SetTopRule(CRuleFolder* root) {
    TopRule = root;
    CheckAccTable();
}

void CQvUser::CheckAccTable() {
    UserTable = GroupTable = nullptr;
    if (TopRule && !UserTableName.IsEmpty() && !GroupTableName.IsEmpty()) {
        TList folders;
        TopRule->GetTableFolderList(&folders);
        for (int i = folders.Count() - 1; i >= 0 && !(UserTable && GroupTable); --i) {
            auto* folder = static_cast<CRuleFolder*>(folders.Items(i));
            const AnsiString table = folder->GetTableName(0);
            if (!UserTable && table == UserTableName) UserTable = folder;
            else if (!GroupTable && table == GroupTableName) GroupTable = folder;
        }
    }
    if (!UserTable || !GroupTable) AcTableId = AnsiString();
}

AnsiString CQvUser::MakeTableID() {
    return CFormat("%X%X", static_cast<unsigned>(TickCount32()), static_cast<unsigned>(std::time(nullptr)));
}

void CQvUser::SetAccTableMode(CRuleFolder* tableFolder) {
    if (!tableFolder) return;
    CDbHandle* handle = tableFolder->GetDbHandle();
    // The header's access table id survives a folder that lost its own: writing an empty one would close
    // every table of this user database to everybody.
    AnsiString headerId;
    if (tableFolder->AcTableId.IsEmpty() && handle &&
        handle->GetAcTableId(tableFolder->GetTableName(0), headerId) && !headerId.IsEmpty())
        tableFolder->SetAcTableId(headerId);
    tableFolder->SetOwnerId(usertables::TablesOwner);
    tableFolder->SetGroupId(usertables::TablesOwnerGroup);
    tableFolder->SetAccMode(usertables::TablesAccMasks);
    tableFolder->SetDbhAccInfo();
}

bool CQvUser::ColumnTypesFit(CRuleFolder* tableFolder, const usertables::Column* columns, int count) {
    CDbHandle* handle = tableFolder->GetDbHandle();
    const AnsiString table = tableFolder->GetTableName(0);
    TStringList names, types;
    handle->GetCols2(table, &names, &types);
    for (int i = 0; i < count; ++i) {
        const int at = StrListIndexOf(&names, columns[i].name, false);
        if (at < 0) continue;
        // A column made elsewhere must hold what is kept there: integers in an integer column, text
        // (names, hashes, member lists) in a text column.
        const AnsiString type = at < types.Count() ? types[at] : AnsiString();
        const bool wantsInt = AnsiString(columns[i].type) == "int";
        const bool isNumber = type == "int" || type == "real";
        if (!type.IsEmpty() && (wantsInt ? type != "int" : isNumber)) {
            PrintErr("表 %s のカラム %s は%sでなければなりません。ユーザ管理を始められません。", table.c_str(),
                     columns[i].name, wantsInt ? "整数" : "文字列");
            return false;
        }
    }
    return true;
}

bool CQvUser::CompleteColumns(CRuleFolder* tableFolder, const usertables::Column* columns, int count) {
    CDbHandle* handle = tableFolder->GetDbHandle();
    const AnsiString table = tableFolder->GetTableName(0);
    TStringList names, types;
    handle->GetCols2(table, &names, &types);
    bool registeredAdded = false;
    for (int i = 0; i < count; ++i) {
        if (StrListIndexOf(&names, columns[i].name, false) >= 0) continue;
        if (!handle->AddColumn(table, columns[i].name, columns[i].type, usertables::ColumnWidth)) return false;
        if (AnsiString(columns[i].name) == usertables::ColRegistered) registeredAdded = true;
    }
    AnsiString owner;
    if (!tableFolder->GetOwnerId(owner)) {
        SetAccTableMode(tableFolder);
        tableFolder->ModCountPlus(1);  // the tree is saved at exit
    }
    if (registeredAdded) {
        TStringList column, info;
        column.Add(usertables::ColRegistered);
        info.Add(usertables::RegisteredColInfo);
        handle->SetColInfos(table, &column, &info);
    }
    return true;
}

AnsiString CQvUser::InitialRootPassword(bool& generated) {
    generated = false;
    if (CommandMode && CmdUser == usertables::DefaultUsers[0].name && !CmdPassword.IsEmpty()) return CmdPassword;
    generated = true;
    return MakeRandomPassword();
}

bool CQvUser::AddDefaultRows() {
    using namespace usertables;
    CDbHandle* handle = UserTable->GetDbHandle();
    AnsiString table = UserTable->GetTableName(0);
    AnsiString cols = QualifiedColumns(table, UserColumns, CountOf(UserColumns));
    for (const DefaultUser& user : DefaultUsers) {
        if (!SearchUserName(user.id).IsEmpty()) continue;
        bool generated = false;
        AnsiString password, hash = PasswordNeverSet;
        if (AnsiString(user.id) == RootUserId) {
            password = InitialRootPassword(generated);
            hash = password.IsEmpty() ? AnsiString() : MakePasswordHash(password);
            if (hash.IsEmpty()) return false;  // no random source: never leave root without a password
            // A random password is told before root's row is stored: a process ended while it shows (a
            // crash, a logout, a power cut) leaves no root, and the next start makes the first start again
            // rather than keep a password nobody saw.
            if (generated) LoginShowInitialPassword(user.name, password);
        }
        TStringList row;
        for (const char* value : {user.id, user.name, user.group}) row.Add(value);
        row.Add(hash);
        row.Add(user.note);
        row.Add(AnsiString());  // 登録日: the column's rule fills it
        row.Add(user.id);
        row.Add(user.group);
        CTableInfoList infos;
        Insert(handle->GetRecFileList(), &infos, cols, table, &row);
        if (SearchUserName(user.id).IsEmpty()) return false;
        // Root's row is taken back when its hash was not stored whole: a column that cut or changed it would
        // leave nobody able to log in.
        if (AnsiString(user.id) == RootUserId && SearchCom(UserTable, ColPassword, IdCond(UserTable, user.id)) != hash) {
            TStringList ids;
            ReadRows(UserTable, "__REC__ID__", IdCond(UserTable, user.id), false, [&](TStringList& found) {
                if (found.Count() > 0) ids.Add(found[0]);
                return true;
            });
            std::unique_ptr<CDbHandle> clone(handle->Clone());
            clone->DeleteRecByIds(table, &ids);
            PrintErr("表 %s のカラム %s にパスワードを保存できません（%d 文字が入る文字列のカラムが要ります）。ユーザ管理を始められません。%s",
                     table.c_str(), ColPassword, hash.Length(),
                     generated ? "表示した root の初期パスワードは使えません。" : "");
            return false;
        }
    }
    handle = GroupTable->GetDbHandle();
    table = GroupTable->GetTableName(0);
    cols = QualifiedColumns(table, GroupColumns, CountOf(GroupColumns));
    for (const DefaultGroup& group : DefaultGroups) {
        if (!SearchGroupName(group.id).IsEmpty()) continue;
        TStringList row;
        for (const char* value : {group.id, group.name, group.members, group.note}) row.Add(value);
        row.Add(AnsiString());
        CTableInfoList infos;
        Insert(handle->GetRecFileList(), &infos, cols, table, &row);
        if (SearchGroupName(group.id).IsEmpty()) return false;
    }
    return true;
}

bool CQvUser::CheckDb() {
    using namespace usertables;
    if (!UserTable || !GroupTable || !UserTable->GetDbHandle() || !GroupTable->GetDbHandle()) return false;
    if (!ColumnTypesFit(UserTable, UserColumns, CountOf(UserColumns)) ||
        !ColumnTypesFit(GroupTable, GroupColumns, CountOf(GroupColumns)))
        return false;
    // The first start in command mode: root's password must be the caller's own, since a random one
    // could be told to nobody (a script's output is no place for it, and a person reads no window there).
    const bool rootPasswordGiven = CmdUser == DefaultUsers[0].name && !CmdPassword.IsEmpty();
    if (CommandMode && !rootPasswordGiven && SearchUserName(RootUserId).IsEmpty()) {
        PrintErr("表 %s のユーザ管理はまだ始まっていません。最初の起動はウィンドウで行ってください（root の初期パスワードが"
                 "一度だけ表示されます）。コマンドラインで始めるには -u %s -p で root のパスワードを決めてください。",
                 UserTable->GetTableName(0).c_str(), DefaultUsers[0].name);
        return false;
    }
    if (!CompleteColumns(UserTable, UserColumns, CountOf(UserColumns))) return false;
    if (!CompleteColumns(GroupTable, GroupColumns, CountOf(GroupColumns))) return false;
    if (!AddDefaultRows()) return false;
    // The id already in a header marks the user database; a table without one joins it.
    AnsiString current = MakeTableID();
    for (CRuleFolder* folder : {UserTable, GroupTable}) {
        AnsiString id;
        if (folder->GetDbHandle()->GetAcTableId(folder->GetTableName(0), id) && !id.IsEmpty()) {
            current = id;
            continue;
        }
        folder->SetAcTableId(current);
        SetAccTableMode(folder);
        folder->ModCountPlus(1);
    }
    AnsiString userId, groupId;
    const bool agree = UserTable->GetDbHandle()->GetAcTableId(UserTable->GetTableName(0), userId) &&
                       GroupTable->GetDbHandle()->GetAcTableId(GroupTable->GetTableName(0), groupId) &&
                       !userId.IsEmpty() && userId == groupId;
    AcTableId = agree ? userId : AnsiString();
    return agree;
}
