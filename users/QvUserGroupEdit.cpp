// The group editor's operations: who may open it, loading a group with its member names, saving, switching,
// adding and deleting. Each change needs the matching right on the group table.
#include <memory>

#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "query/select/TableInfo.h"
#include "recfile/values/CommaText.h"
#include "rtl/ErrorReport.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "users/UserDbText.h"
#include "users/UserEditors.h"
#include "users/UserTables.h"

using namespace usertables;

namespace {

constexpr const char* kGroupNotice = "注意";
constexpr const char* kGroupErrorTitle = "エラー";
// The message box's OK and Cancel buttons.
constexpr int kGroupOkCancel = 1;

void RefuseGroupChange() { QvMessageBox("グループ表を変更するアクセス権がありません。", "アクセス権なし", MB_OK); }

}  // namespace

void TGroupEditForm::Clear() {
    OpenerId = GroupId = GroupName = Comment = AnsiString();
    Members.Clear();
}

// The owner user and owner group read here are those of the group table itself, not of the group
// being edited. The root user passes without either being looked up, and an empty owner or group
// id never matches. A true result only opens the way to the editor: each change checks its own
// right with CheckAccess.
bool CQvUser::CanEditGroup() {
    if (!Valid) return false;
    CheckAccTable();
    if (!GroupTable) return false;
    if (UserId == RootUserId) return true;
    AnsiString owner, group;
    if (GroupTable->GetOwnerId(owner) && !owner.IsEmpty() && owner == UserId) return true;
    return GroupTable->GetGroupId(group) && !group.IsEmpty() && IsGroupMember(group);
}

// The callbacks hold this object by bare pointer, so they may run only while it lives. The editor
// starts on the user's own group; the result of loading it is not looked at, so the editor is
// shown even when that group has no row.
void CQvUser::EditGroup() {
    if (!Valid || !UserEditorHooks().ShowGroupEditor) return;
    TGroupEditor editor;
    editor.OnChange = [this](TGroupEditForm& form) { ChangeGroup(form); };
    editor.OnSwitch = [this](TGroupEditForm& form) { SwitchGroup(form); };
    editor.OnAdd = [this](TGroupEditForm& form) { AddGroup(form); };
    editor.OnDelete = [this](TGroupEditForm& form) { DelGroup(form); };
    editor.ListUserNames = [this](TStringList* names) { GetAllUserName(names); };
    SetGroupDlgItems(editor.Form, GroupId);
    UserEditorHooks().ShowGroupEditor(editor);
}

// Returns true whenever the group table can be used, even if no group has this id; the form is
// then cleared rather than left showing another group. It returns false, with the form untouched,
// only when EditHandle gives no handle.
bool CQvUser::SetGroupDlgItems(TGroupEditForm& form, const AnsiString& groupId) {
    if (!EditHandle(GroupTable)) return false;
    bool found = false;
    // Only integer text goes into the condition, and the id counter row must not be loaded as if
    // it were a group.
    if (IsIntegerText(groupId) && groupId != IdCounterRowId) {
        QuietErrorsScope quiet;
        // The order fixes the cell numbers used below: 0 name, 1 id, 2 members, 3 note.
        const AnsiString cols = AnsiString(ColGroupName) + "," + ColId + "," + ColMembers + "," + ColNote;
        TStringList cells;
        ReadRows(GroupTable, cols, IdCond(GroupTable, groupId), false, [&](TStringList& row) {
            if (row.Count() < 4) return true;
            cells = row;
            found = true;
            return false;
        });
        if (found) {
            form.OpenerId = GetUserId();
            form.GroupName = cells[0];
            form.GroupId = cells[1];
            SetMemberList(form, cells[2]);
            form.Comment = cells[3];
        }
    }
    if (!found) form.Clear();
    return true;
}

// Turns the stored ids into the names the form shows. An id for which no name is found gets no
// entry, so a save made from the form writes the list without it.
void CQvUser::SetMemberList(TGroupEditForm& form, const AnsiString& ids) {
    TStringList list;
    CommaText2List(ids, list);
    form.Members.Clear();
    for (int i = 0; i < list.Count(); ++i) {
        const AnsiString name = SearchUserName(list[i].Trim());
        if (!name.IsEmpty()) form.Members.Add(name);
    }
}

// The inverse of SetMemberList. Empty names and names without a user are skipped: if the form
// lists A, an empty line and B, with ids 3 and 5, the result holds 3 and 5.
AnsiString CQvUser::GetMemberList(const TGroupEditForm& form) {
    TStringList ids;
    for (int i = 0; i < form.Members.Count(); ++i) {
        const AnsiString id = form.Members[i].IsEmpty() ? AnsiString() : SearchUserId(form.Members[i]);
        if (!id.IsEmpty()) ids.Add(id);
    }
    return List2CommaText(ids);
}

// Returns the name of the first user whom the save would drop from the members although the user
// table still gives this group as that user's own; empty when there is none. With 3, 5, 7 stored
// and 3, 7 in the form, only user 5 is looked up. The root user is passed over.
AnsiString CQvUser::OwnMemberDropped(const TGroupEditForm& form) {
    TStringList stored, kept;
    if (!GetGroupMemberList(form.GroupId, &stored)) return AnsiString();
    CommaText2List(GetMemberList(form), kept);
    for (int i = 0; i < stored.Count(); ++i) {
        const AnsiString id = stored[i].Trim();
        if (id == RootUserId || kept.IndexOf(id) >= 0) continue;
        if (SearchCom(UserTable, ColGroupId, IdCond(UserTable, id)) == form.GroupId) return SearchUserName(id);
    }
    return AnsiString();
}

void CQvUser::ChangeGroup(TGroupEditForm& form) {
    // Cleared before the checks, so that an early return does not leave the message of an earlier
    // operation.
    form.Done = AnsiString();
    if (!Valid) return;
    if (form.GroupName.IsEmpty()) return void(QvMessageBox("グループ名がありません。", kGroupNotice, MB_OK));
    if (!EditHandle(GroupTable) || form.GroupId.IsEmpty() || !IsIntegerText(form.GroupId)) return;
    const AnsiString other = SearchGroupId(form.GroupName);
    // Finding the group's own id is no clash: a save that leaves the name as it was must pass.
    if (!other.IsEmpty() && other != form.GroupId)
        return void(QvMessageBox("グループ名 " + form.GroupName + " は既に存在します。", kGroupNotice, MB_OK));
    if (!CheckAccess(GroupTable, AccUpdateRecord)) return RefuseGroupChange();
    const AnsiString dropped = OwnMemberDropped(form);
    if (!dropped.IsEmpty())
        return void(QvMessageBox("ユーザ " + dropped + " はこのグループに所属しています。所属グループはユーザ情報の編集で変更してください。",
                                 kGroupNotice, MB_OK));
    // The values must stand in the order of the columns named in UpdateRow: name, members, note.
    TStringList values;
    values.Add(form.GroupName);
    values.Add(GetMemberList(form));
    values.Add(form.Comment);
    if (UpdateRow(GroupTable, AnsiString(ColGroupName) + "," + ColMembers + "," + ColNote, form.GroupId, &values)) {
        // Keeps none of the cached member lists, since they may still hold the membership from
        // before this save.
        GpListClear(0);
        LogEdit(GroupTable, "グループ編集", "グループ " + form.GroupName + " を編集。");
        form.Done = "グループ " + form.GroupName + " を保存しました。";
    } else {
        QvMessageBox("変更ができませんでした。", kGroupErrorTitle, MB_OK);
    }
    EditorChanged(GroupTable);
}

// The form is reloaded only once the name has led to an id. A cancelled question or an unknown
// name leaves the group on display as it was.
void CQvUser::SwitchGroup(TGroupEditForm& form) {
    if (!Valid || !EditHandle(GroupTable)) return;
    AnsiString name;
    if (!UserEditorHooks().AskGroupName || !UserEditorHooks().AskGroupName(name)) return;
    const AnsiString id = name.IsEmpty() ? AnsiString() : SearchGroupId(name);
    if (id.IsEmpty()) return void(QvMessageBox("グループが登録されていません。", "未登録", MB_OK));
    SetGroupDlgItems(form, id);
}

void CQvUser::AddGroup(TGroupEditForm& form) {
    form.Done = AnsiString();
    if (!Valid) return;
    if (form.GroupName.IsEmpty()) return void(QvMessageBox("グループ名がありません。", kGroupNotice, MB_OK));
    if (!SearchGroupId(form.GroupName).IsEmpty())
        return void(QvMessageBox("指定したグループは既に登録されています。", kGroupNotice, MB_OK));
    CDbHandle* handle = EditHandle(GroupTable);
    if (!handle) return;
    if (!CheckAccess(GroupTable, AccAddRecord)) return RefuseGroupChange();
    const AnsiString id = NewTableId(GroupTable);
    if (id.IsEmpty()) return void(QvMessageBox("新しいIDが取得できません。", kGroupErrorTitle, MB_OK));
    bool inserted = false;
    // The insert is tried only after the counter has taken the new id; if that fails, no row is
    // written.
    if (RaiseIdCounter(GroupTable, id)) {
        const AnsiString table = GroupTable->GetTableName(0);
        const AnsiString cols = table + "." + ColGroupName + "," + table + "." + ColId + "," + table + "." +
                                ColMembers + "," + table + "." + ColNote;
        // The creator is the only member; the list shown is not used.
        TStringList values;
        // Same order as cols: name, id, members, note. Insert then adds the owner user and group
        // if the table has those columns.
        for (const AnsiString& v : {form.GroupName, id, UserId, form.Comment}) values.Add(v);
        std::unique_ptr<CDbHandle> clone(handle->Clone());
        CTableInfoList infos;
        inserted = Insert(clone->GetRecFileList(), &infos, cols, table, &values);
    }
    if (inserted) {
        LogEdit(GroupTable, "グループ追加", "グループ " + form.GroupName + " を追加。");
        // Copied first, because SetGroupDlgItems overwrites or clears the name in the form.
        const AnsiString name = form.GroupName;
        // The form goes on with the new group (its creator the only member), so that a save or a delete
        // after the add acts on the group the form shows, never on the one it showed before.
        SetGroupDlgItems(form, id);
        form.Done = "グループ " + name + " を追加しました。";
    } else
        QvMessageBox("グループの追加ができませんでした。", kGroupErrorTitle, MB_OK);
    EditorChanged(GroupTable);
}

void CQvUser::DelGroup(TGroupEditForm& form) {
    if (!Valid) return;
    CDbHandle* handle = EditHandle(GroupTable);
    if (!handle || form.GroupId.IsEmpty() || !IsIntegerText(form.GroupId) || form.GroupId == IdCounterRowId) return;
    // Group 0 and the current user's own group are refused before anything is read.
    if (form.GroupId == "0" || form.GroupId == GroupId)
        return void(QvMessageBox("本グループは削除できません。", kGroupNotice, MB_OK));
    // The inner block ends the quiet scope before the message boxes and the delete. The name comes
    // from the table, so the question names the stored group even if the name in the form was
    // edited.
    AnsiString recId, name;
    {
        QuietErrorsScope quiet;
        ReadRows(GroupTable, AnsiString("__REC__ID__,") + ColGroupName, IdCond(GroupTable, form.GroupId), false,
                 [&](TStringList& row) {
                     if (row.Count() < 2) return true;
                     recId = row[0];
                     name = row[1];
                     return false;
                 });
    }
    if (recId.IsEmpty()) return void(QvMessageBox("グループが登録されていません。", kGroupErrorTitle, MB_OK));
    if (!CheckAccess(GroupTable, AccDeleteRecord)) return RefuseGroupChange();
    if (QvMessageBox(name + " を削除します。よろしいですか？", "削除の確認", kGroupOkCancel) == IDOK) {
        const AnsiString table = GroupTable->GetTableName(0);
        std::unique_ptr<CDbHandle> clone(handle->Clone());
        TStringList ids;
        ids.Add(recId);
        // The order matters: if the counter cannot be raised, nothing is deleted. DeleteRecByIds
        // takes the record id read above, not the group id, and only a count of exactly 1 is a
        // success.
        if (RaiseIdCounter(GroupTable, form.GroupId) && clone->GetRecFileList()->DeleteRecByIds(table, &ids) == 1) {
            form.Clear();
            GpListClear(0);
            LogEdit(GroupTable, "グループ削除", "グループ " + name + " を削除。");
        } else {
            QvMessageBox("グループを削除できません。", kGroupErrorTitle, MB_OK);
        }
    }
    // Also reached when the user answers the question with Cancel.
    EditorChanged(GroupTable);
}
