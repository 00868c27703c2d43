// The user editor's operations: loading a user into the form, saving, switching to another user, adding
// and deleting, with the ids that are never given twice and the change callback shared with the group
// editor.
#include <cstdlib>
#include <memory>

#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "query/select/TableInfo.h"
#include "recfile/values/CommaText.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/OperationLogHooks.h"
#include "users/PasswordHash.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "users/UserDbText.h"
#include "users/UserEditors.h"
#include "users/UserTables.h"
#include "users/WipeSecret.h"

using namespace usertables;

namespace {

constexpr const char* Notice = "注意";
constexpr const char* ErrorTitle = "エラー";
constexpr const char* NoRightTitle = "アクセス権なし";
// The message box's OK and Cancel buttons.
constexpr int OkCancel = 1;

// "table.c1,table.c2,..." of a comma text of bare column names.
AnsiString Qualified(const AnsiString& table, const AnsiString& cols) {
    TStringList names;
    CommaText2List(cols, names);
    AnsiString text;
    for (int i = 0; i < names.Count(); ++i) text += (i ? "," : "") + table + "." + names[i];
    return text;
}

// Text that is not an integer counts as 0, so in NewTableId an unset counter never outweighs the
// highest id in the table.
long IdNumber(const AnsiString& text) { return IsIntegerText(text) ? std::strtol(text.c_str(), nullptr, 10) : 0; }

}  // namespace

// Both fields are wiped together because CheckedGroupOf compares them: one left filled beside an
// emptied one would fail the next save as a mismatch.
void TUserEditForm::ClearPasswords() {
    WipeSecret(Password1);
    WipeSecret(Password2);
}

// The single instance is built at the first call and returned by reference, so hooks assigned
// through it are the ones Edit and SwitchUser find. Both test a hook before calling it, since it
// may be unset.
TUserEditorHooks& UserEditorHooks() {
    static TUserEditorHooks hooks;
    return hooks;
}

// ---- Shared by both editors.

CDbHandle* CQvUser::EditHandle(CRuleFolder* tableFolder) {
    // Callers must test the result for null. A folder that no longer yields a handle is passed to
    // ForgetTableFolder first, so a caller should not go on using the table member after a null.
    if (!tableFolder) return nullptr;
    CDbHandle* handle = tableFolder->GetDbHandle();
    if (!handle) ForgetTableFolder(tableFolder);
    return handle;
}

// The values must stand in the order of cols, which takes bare column names. The id has to be
// integer text because it goes into the row condition. The fetch callback is set on a clone's file
// list, so the folder's own handle keeps its callback, and the clone ends with the call.
// InsideFetch is used for the member lists and the id counter, while ChangeUser installs
// RecSelFetch for the edited user row.
bool CQvUser::UpdateRow(CRuleFolder* tableFolder, const AnsiString& cols, const AnsiString& id, TStringList* values) {
    CDbHandle* handle = EditHandle(tableFolder);
    if (!handle || !IsIntegerText(id)) return false;
    const AnsiString table = tableFolder->GetTableName(0);
    std::unique_ptr<CDbHandle> clone(handle->Clone());
    CRecFileList* files = clone->GetRecFileList();
    files->SetOnFetch([this](CRecSelect* select, int purpose) { return InsideFetch(select, purpose); });
    return files->Update(Qualified(table, cols), table, values, IdCond(tableFolder, id));
}

// The new id is one above the larger of the highest id in the table and the number kept in the
// counter row's note. With rows up to 7 and a counter of 9 the result is 10, so the deleted ids 8
// and 9 do not come back. An empty result means that no id could be determined, and the caller
// must not insert.
AnsiString CQvUser::NewTableId(CRuleFolder* tableFolder) {
    CDbHandle* handle = EditHandle(tableFolder);
    if (!handle) return AnsiString();
    const AnsiString table = tableFolder->GetTableName(0);
    AnsiString highest;
    {
        QuietErrorsScope quiet;
        std::unique_ptr<CDbHandle> clone(handle->Clone());
        if (!clone->GetRecFileList()->GetHighest(table + "." + ColId, highest) || !IsIntegerText(highest))
            return AnsiString();
    }
    long next = IdNumber(highest);
    const long counter = IdNumber(SearchCom(tableFolder, ColNote, IdCond(tableFolder, IdCounterRowId)));
    if (counter > next) next = counter;
    ++next;
    if (next <= 0) return AnsiString();
    return AnsiString(std::to_string(next).c_str());
}

// Records that an id has been used; the counter only ever goes up. AddUser calls this before its
// insert and DelUser before its delete, and both stop when it fails. An insert that fails
// afterwards merely leaves a gap in the numbers. True also covers the case where nothing had to be
// written.
bool CQvUser::RaiseIdCounter(CRuleFolder* tableFolder, const AnsiString& id) {
    CDbHandle* handle = EditHandle(tableFolder);
    if (!handle || !IsIntegerText(id)) return false;
    bool found = false;
    AnsiString counter;
    {
        QuietErrorsScope quiet;
        // The found flag is kept apart from the counter text: a counter row with an empty or
        // unreadable note must be updated, while a missing row must be inserted. Returning false
        // ends the reading after the first row.
        ReadRows(tableFolder, ColNote, IdCond(tableFolder, IdCounterRowId), false, [&](TStringList& row) {
            found = true;
            if (row.Count() > 0) counter = row[0];
            return false;
        });
    }
    if (found) {
        // With a counter of 9, id 7 writes nothing and id 10 replaces the note with 10. A note
        // that is not an integer is overwritten as well.
        if (IsIntegerText(counter) && IdNumber(counter) >= IdNumber(id)) return true;
        TStringList values;
        values.Add(id);
        return UpdateRow(tableFolder, ColNote, IdCounterRowId, &values);
    }
    // The row is made at the first id it must remember. In the user table it belongs to the user database's
    // owners, has an empty name and a password never set.
    const AnsiString table = tableFolder->GetTableName(0);
    AnsiString cols;
    TStringList values;
    if (tableFolder == UserTable) {
        cols = AnsiString(ColId) + "," + ColUserName + "," + ColPassword + "," + ColNote + "," + ColOwner + "," +
               ColOwnerGroup;
        for (const char* v : {IdCounterRowId, "", PasswordNeverSet, "", TablesOwner, TablesOwnerGroup})
            values.Add(v);
    } else {
        cols = AnsiString(ColId) + "," + ColGroupName + "," + ColMembers + "," + ColNote;
        for (const char* v : {IdCounterRowId, "", "", ""}) values.Add(v);
    }
    // Index 3 is the note column in both column lists above, the user table's and the group
    // table's. Reordering either list without changing this index would store the number in
    // another column.
    values.Put(3, id);
    std::unique_ptr<CDbHandle> clone(handle->Clone());
    CRecFileList* files = clone->GetRecFileList();
    files->SetOnFetch([this](CRecSelect* select, int purpose) { return InsideFetch(select, purpose); });
    return files->Insert(Qualified(table, cols), table, &values);
}

// The sentence is passed as an argument to "%s" and not as the format itself, because it contains
// user names: a percent sign in a name must be printed as it is. Without an installed log nothing
// happens.
void CQvUser::LogEdit(CRuleFolder* tableFolder, const char* operation, const AnsiString& sentence) {
    CQvLog* log = InstalledOperationLog();
    if (log) log->Print("ログ", tableFolder->GetTableName(0).c_str(), operation, "%s", sentence.c_str());
}

void CQvUser::EditorChanged(CRuleFolder* tableFolder) {
    if (OnEditorChange) OnEditorChange(tableFolder);
}

// True for root and for the owner of the user table's folder; a missing or empty owner id matches
// nobody. Edit uses it to set what the editor offers, and ChangeUser, SwitchUser and AddUser ask
// again before they act, so the editor's flags are not the only barrier.
bool CQvUser::ManagesUsers() {
    if (!Valid) return false;
    if (UserId == RootUserId) return true;
    AnsiString owner;
    return UserTable && UserTable->GetOwnerId(owner) && !owner.IsEmpty() && owner == UserId;
}

// ---- The user editor.

AnsiString CQvUser::CheckedGroupOf(const TUserEditForm& form) {
    // Each failure shows its own message and yields an empty id, so callers just return on empty.
    // Two empty passwords count as equal here: ChangeUser takes that as "keep the password", and
    // AddUser has already refused it before calling.
    if (form.Password1 != form.Password2)
        return QvMessageBox("パスワードとその確認が一致しません。", Notice, MB_OK), AnsiString();
    if (form.GroupName.IsEmpty()) return QvMessageBox("グループがありません。", Notice, MB_OK), AnsiString();
    const AnsiString groupId = SearchGroupId(form.GroupName);
    if (groupId.IsEmpty()) QvMessageBox("指定したグループは登録されていません。", Notice, MB_OK);
    return groupId;
}

// More than a plain question: for a valid session the table folders are searched in the tree
// again, and CheckAccTable empties AcTableId when either of the two is not found.
bool CQvUser::CanEditUser() {
    if (Valid) CheckAccTable();
    return UserTable != nullptr;
}

// The editor is a local object and its callbacks capture this, so a reference to it must not
// outlive the ShowUserEditor call. The form is filled with the session's own user before it is
// shown.
void CQvUser::Edit() {
    if (!Valid || !UserEditorHooks().ShowUserEditor) return;
    TUserEditor editor;
    editor.CanSwitch = editor.CanChangeGroup = ManagesUsers();
    editor.OnChange = [this](TUserEditForm& form) { ChangeUser(form); };
    editor.OnSwitch = [this](TUserEditForm& form) { SwitchUser(form); };
    editor.OnAdd = [this](TUserEditForm& form) { AddUser(form); };
    editor.OnDelete = [this](TUserEditForm& form) { DelUser(form); };
    GetAllGroupName(&editor.GroupNames);
    SetDlgItems(editor.Form, UserId);
    UserEditorHooks().ShowUserEditor(editor);
}

// False means only that the table has no handle. An unknown id, or that of the counter row, still
// returns true but empties the form's ids, and ChangeUser and DelUser then refuse to work on it.
// The row indices below follow the order of the columns in cols.
bool CQvUser::SetDlgItems(TUserEditForm& form, const AnsiString& userId) {
    CDbHandle* handle = EditHandle(UserTable);
    if (!handle) return false;
    bool found = false;
    if (IsIntegerText(userId) && userId != IdCounterRowId) {
        QuietErrorsScope quiet;
        const AnsiString cols = AnsiString(ColUserName) + "," + ColId + "," + ColGroupId + "," + ColNote;
        ReadRows(UserTable, cols, IdCond(UserTable, userId), true, [&](TStringList& row) {
            if (row.Count() < 4) return true;
            form.UserName = row[0];
            form.StoredName = row[0];
            form.UserId = row[1];
            form.GroupId = row[2];
            form.GroupName = SearchGroupName(row[2]);
            form.Comment = row[3];
            form.ClearPasswords();
            found = true;
            return false;
        });
    }
    if (!found) form.UserId = form.GroupId = form.StoredName = AnsiString();
    return true;
}

// The row to change is chosen by form.UserId, not by the typed name, which may be a new one. All
// questions and refusals come before the first write, and Done is filled only when both the user
// row and the member lists went through.
void CQvUser::ChangeUser(TUserEditForm& form) {
    form.Done = AnsiString();
    if (!Valid) return;
    if (form.UserName.IsEmpty()) return void(QvMessageBox("ユーザ名がありません。", Notice, MB_OK));
    const AnsiString groupId = CheckedGroupOf(form);
    if (groupId.IsEmpty()) return;
    CDbHandle* handle = EditHandle(UserTable);
    if (!handle) return;
    if (form.UserId.IsEmpty() || !IsIntegerText(form.UserId))
        return void(QvMessageBox("ユーザID がありません。", Notice, MB_OK));
    // An unchanged name finds the edited user himself, so only a hit with a different id is a
    // duplicate.
    const AnsiString other = SearchUserId(form.UserName);
    if (!other.IsEmpty() && other != form.UserId)
        return void(QvMessageBox("ユーザ名 " + form.UserName + " は既に存在します。", Notice, MB_OK));
    // A user's group decides his rights: only those who manage users move anybody to another group.
    const AnsiString storedGroup = SearchCom(UserTable, ColGroupId, IdCond(UserTable, form.UserId));
    if (groupId != storedGroup && !ManagesUsers())
        return void(QvMessageBox("グループを変更するアクセス権がありません。", NoRightTitle, MB_OK));
    // A name typed over the edited user's may be meant for somebody else: renaming him is asked first,
    // naming him and, when he also changes groups, both groups.
    const AnsiString storedName = SearchCom(UserTable, ColUserName, IdCond(UserTable, form.UserId));
    if (!storedName.IsEmpty() && storedName != form.UserName) {
        AnsiString ask = "ユーザ " + storedName + " の名前を " + form.UserName + " に変更します。";
        if (groupId != storedGroup)
            ask += "\r\nグループも " + SearchGroupName(storedGroup) + " から " + form.GroupName + " に変わります。";
        if (QvMessageBox(ask + "\r\nよろしいですか？", "変更の確認", OkCancel) != IDOK) return;
    }

    const AnsiString table = UserTable->GetTableName(0);
    AnsiString cols = AnsiString(ColUserName) + "," + ColGroupId + "," + ColNote;
    TStringList values;
    values.Add(form.UserName);
    values.Add(groupId);
    values.Add(form.Comment);
    bool hashed = true;
    // An empty password leaves the column out of the update, so the stored hash stays. The column
    // and its value must be added together. When Encrypt returns nothing the whole update is
    // skipped, since it would otherwise store an empty hash.
    if (!form.Password1.IsEmpty()) {
        cols += AnsiString(",") + ColPassword;
        AnsiString hash = Encrypt(form.UserName, form.Password1);
        hashed = !hash.IsEmpty();
        values.Add(hash);
    }
    // Through the fetch filter with the update purpose: only a row the user may update changes.
    bool updated = false;
    if (hashed) {
        std::unique_ptr<CDbHandle> clone(handle->Clone());
        CRecFileList* files = clone->GetRecFileList();
        files->SetOnFetch([this](CRecSelect* select, int purpose) { return RecSelFetch(select, purpose); });
        updated = files->Update(Qualified(table, cols), table, &values, IdCond(UserTable, form.UserId));
    }
    if (updated) {
        form.GroupId = groupId;
        form.StoredName = form.UserName;
        LogEdit(UserTable, "ユーザ編集", "ユーザ " + form.UserName + " を編集。");
        // The member lists follow: a user's rights are those of the group he is in now.
        if (MoveBetweenGroups(form.UserId, storedGroup, groupId))
            form.Done = "ユーザ " + form.UserName + " を保存しました。";
        else
            QvMessageBox("グループのメンバーを変更できませんでした。", ErrorTitle, MB_OK);
    } else {
        QvMessageBox("変更ができませんでした。", ErrorTitle, MB_OK);
    }
    EditorChanged(UserTable);
}

// A cancelled question or an unknown name returns before SetDlgItems, so the form keeps the user
// it was showing.
void CQvUser::SwitchUser(TUserEditForm& form) {
    if (!Valid || !EditHandle(UserTable)) return;
    if (!ManagesUsers()) return void(QvMessageBox("ユーザを切り替えるアクセス権がありません。", NoRightTitle, MB_OK));
    AnsiString name;
    if (!UserEditorHooks().AskUserName || !UserEditorHooks().AskUserName(name)) return;
    const AnsiString id = name.IsEmpty() ? AnsiString() : SearchUserId(name);
    if (id.IsEmpty()) return void(QvMessageBox("ユーザが登録されていません。", "未登録", MB_OK));
    SetDlgItems(form, id);
}

void CQvUser::AddUser(TUserEditForm& form) {
    form.Done = AnsiString();
    if (!Valid) return;
    if (form.UserName.IsEmpty()) return void(QvMessageBox("ユーザ名がありません。", Notice, MB_OK));
    if (!SearchUserId(form.UserName).IsEmpty())
        return void(QvMessageBox("指定したユーザは既に登録されています。", Notice, MB_OK));
    if (form.Password1.IsEmpty()) return void(QvMessageBox("パスワードがありません。", Notice, MB_OK));
    const AnsiString groupId = CheckedGroupOf(form);
    if (groupId.IsEmpty()) return;
    CDbHandle* handle = EditHandle(UserTable);
    if (!handle) return;
    if (!ManagesUsers()) return void(QvMessageBox("ユーザを追加するアクセス権がありません。", NoRightTitle, MB_OK));
    const AnsiString id = NewTableId(UserTable);
    if (id.IsEmpty()) return void(QvMessageBox("新しいIDが取得できません。", ErrorTitle, MB_OK));

    const AnsiString hash = Encrypt(form.UserName, form.Password1);
    bool inserted = false;
    // The order matters: without a hash no id is used up, and the counter is raised before the row
    // exists, so the id stays taken whatever happens to the insert.
    if (!hash.IsEmpty() && RaiseIdCounter(UserTable, id)) {
        const AnsiString table = UserTable->GetTableName(0);
        const AnsiString cols = Qualified(table, AnsiString(ColUserName) + "," + ColId + "," + ColGroupId + "," +
                                                     ColPassword + "," + ColNote + "," + ColOwner + "," + ColOwnerGroup);
        // The values follow the column list above one by one. The new id appears twice, as the
        // user's id and as the owner of the row.
        TStringList values;
        // The new user owns his row, with the user management group.
        for (const AnsiString& v : {form.UserName, id, groupId, hash, form.Comment, id, AnsiString(TablesOwnerGroup)})
            values.Add(v);
        std::unique_ptr<CDbHandle> clone(handle->Clone());
        CTableInfoList infos;
        inserted = Insert(clone->GetRecFileList(), &infos, cols, table, &values);
    }
    if (!inserted) {
        QvMessageBox("ユーザの追加ができませんでした。", ErrorTitle, MB_OK);
        return EditorChanged(UserTable);
    }
    bool written = false;
    if (SetGroupMember(groupId, id, true, written)) {
        if (written) LogEdit(UserTable, "ユーザ追加", "ユーザ " + form.UserName + " を追加。");
        form.Done = "ユーザ " + form.UserName + " を追加しました。";
        // The form goes on with the new user, so that a save after the add never changes the user it
        // showed before.
        form.UserId = id;
        form.GroupId = groupId;
        form.StoredName = form.UserName;
        form.ClearPasswords();
    } else if (written) {
        QvMessageBox("変更ができませんでした。", ErrorTitle, MB_OK);
    }
    EditorChanged(UserTable);
}

// The result says whether the list is now as wanted, and written says whether an update was
// attempted, even a failed one. A list that is already right gives true with written false; an
// unreadable list gives false with written false; a failed update gives false with written true.
// Removal takes out every occurrence: "3,5,3" without 3 becomes "5".
bool CQvUser::SetGroupMember(const AnsiString& groupId, const AnsiString& userId, bool member, bool& written) {
    written = false;
    TStringList members;
    if (groupId.IsEmpty() || !GetGroupMemberList(groupId, &members)) return false;
    if ((members.IndexOf(userId) >= 0) == member) return true;
    if (member) members.Add(userId);
    while (!member && members.IndexOf(userId) >= 0) members.Delete(members.IndexOf(userId));
    TStringList values;
    values.Add(List2CommaText(members));
    written = true;
    if (!UpdateRow(GroupTable, ColMembers, groupId, &values)) return false;
    GpListClear(0);
    return true;
}

// Moving user 5 from group 2 to group 3 takes 5 out of the list of 2 and then adds it to that of
// 3. Only a failed write makes the result false. With equal groups just the second step runs,
// which restores a missing membership. For root only the removal is skipped.
bool CQvUser::MoveBetweenGroups(const AnsiString& userId, const AnsiString& from, const AnsiString& to) {
    bool written = false;
    bool ok = true;
    // root is in every group by the defaults and rights never bind him: his lists stay.
    if (from != to && userId != RootUserId && IsIntegerText(from))
        ok = SetGroupMember(from, userId, false, written) || !written;
    if (!SetGroupMember(to, userId, true, written) && written) ok = false;
    return ok;
}

bool CQvUser::DropFromGroups(const AnsiString& userId) {
    // All lists are read before the first update, so no group row is changed while the reading is
    // still going on. The two lists run in parallel: lists[i] belongs to the group ids[i].
    TStringList ids, lists;
    {
        QuietErrorsScope quiet;
        ReadRows(GroupTable, AnsiString(ColId) + "," + ColMembers, AnsiString(), false, [&](TStringList& row) {
            if (row.Count() >= 2) {
                ids.Add(row[0]);
                lists.Add(row[1]);
            }
            return true;
        });
    }
    bool ok = true;
    for (int i = 0; i < ids.Count(); ++i) {
        TStringList members;
        CommaText2List(lists[i], members);
        if (members.IndexOf(userId) < 0) continue;
        while (members.IndexOf(userId) >= 0) members.Delete(members.IndexOf(userId));
        TStringList values;
        values.Add(List2CommaText(members));
        // UpdateRow stands on the left of && so that it runs for each remaining group even after
        // one has failed; the other way round, the first failure would leave the user in the later
        // lists.
        ok = UpdateRow(GroupTable, ColMembers, ids[i], &values) && ok;
    }
    GpListClear(0);
    return ok;
}

void CQvUser::DelUser(TUserEditForm& form) {
    form.Done = AnsiString();
    if (!Valid) return;
    CDbHandle* handle = EditHandle(UserTable);
    if (!handle || form.UserId.IsEmpty() || !IsIntegerText(form.UserId) || form.UserId == IdCounterRowId) return;
    if (form.UserId == RootUserId) return void(QvMessageBox("本ユーザは削除できません。", Notice, MB_OK));
    AnsiString recId, name;
    {
        QuietErrorsScope quiet;
        ReadRows(UserTable, AnsiString("__REC__ID__,") + ColUserName, IdCond(UserTable, form.UserId), true,
                 [&](TStringList& row) {
                     if (row.Count() < 2) return true;
                     // DeleteRecByIds works on record ids, not user ids, hence this lookup. The
                     // name is also taken from the table, so the question names the user who will
                     // really go, even if another name has been typed into the form.
                     recId = row[0];
                     name = row[1];
                     return false;
                 });
    }
    if (recId.IsEmpty()) return void(QvMessageBox("ユーザが登録されていません。", ErrorTitle, MB_OK));
    if (QvMessageBox(name + " を削除します。よろしいですか？", "削除の確認", OkCancel) == IDOK) {
        const AnsiString table = UserTable->GetTableName(0);
        std::unique_ptr<CDbHandle> clone(handle->Clone());
        CRecFileList* files = clone->GetRecFileList();
        // The steps after this depend on their order: the right on the record, then the counter,
        // then the delete. If the highest user, 10, were deleted with the counter still at 7,
        // NewTableId could give 10 again; raising it first makes the next id 11.
        TStringList ids, allowed;
        ids.Add(recId);
        // The delete right on the user's own row, judged by its owner cells.
        bool deleted = CheckRecIds(files, table, ids, AccDeleteRecord, allowed) == 1 &&
                       RaiseIdCounter(UserTable, form.UserId) && files->DeleteRecByIds(table, &allowed) == 1;
        if (deleted) {
            // The lists are cleaned only once the row is gone, so a refused delete costs the user
            // no membership. A failure here is reported, but the deletion stands.
            if (!DropFromGroups(form.UserId)) QvMessageBox("変更ができませんでした。", ErrorTitle, MB_OK);
            LogEdit(UserTable, "ユーザ削除", "ユーザ " + name + " を削除。");
            // The form edits nobody any more: its texts go, so that nothing is saved over the deleted user.
            form.UserId = form.GroupId = form.StoredName = AnsiString();
            form.UserName = form.GroupName = form.Comment = AnsiString();
            form.ClearPasswords();
            form.Done = "ユーザ " + name + " を削除しました。";
        } else {
            QvMessageBox("ユーザを削除できません。", ErrorTitle, MB_OK);
        }
    }
    // Reached after a cancelled question and a failed delete too, so the callback must not assume
    // that the table has changed.
    EditorChanged(UserTable);
}
