// The user and group editors' operations over real tables: saving, adding and deleting users and groups
// with their checks and messages, ids never given twice, members kept in step, the rights each change
// needs, the operation log's rows and the change callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UserDbFixture.h"
#include "users/OperationLogHooks.h"
#include "users/QvLog.h"
#include "users/UserEditors.h"

using Lines = std::vector<std::string>;
using userdb::GroupTable;
using userdb::LogTable;
using userdb::UserTable;

namespace {

class UserEditor : public userdb::Fixture {
protected:
    void SetUp() override {
        userdb::Fixture::SetUp();
        AddUserDb();
        AddTableFolder(LogTable);
        log.SeTableName(LogTable);
        log.SetRuleFolder(&root);
        InstallOperationLog(&log);
        user.SetOnChange([this](CRuleFolder* folder) { changed.push_back(folder->GetTableName(0).str()); });
        ASSERT_EQ(LoginAs("root", "rootpw"), 1);
    }
    void TearDown() override {
        InstallOperationLog(nullptr);
        UserEditorHooks() = TUserEditorHooks();
        userdb::Fixture::TearDown();
    }
    // A form filled for a new user or a save.
    void Fill(TUserEditForm& form, const char* name, const char* pw1, const char* pw2, const char* group) {
        form.UserName = name;
        form.Password1 = pw1;
        form.Password2 = pw2;
        form.GroupName = group;
        form.Comment = "説明";
    }
    // Adds a user as the logged-in user; the new user's id.
    std::string Add(const char* name, const char* group) {
        TUserEditForm form;
        Fill(form, name, "pw", "pw", group);
        user.AddUser(form);
        return user.SearchUserId(name).str();
    }
    std::string Members(const char* group) {
        for (const std::string& row : Rows(GroupTable, "グループ名,メンバー"))
            if (row.rfind(std::string(group) + "|", 0) == 0) return row.substr(row.find('|') + 1);
        return "(none)";
    }
    std::string Stored(const std::string& name) {
        for (const std::string& row : Rows(UserTable, "ユーザ名,パスワード"))
            if (row.rfind(name + "|", 0) == 0) return row.substr(name.size() + 1);
        return "(none)";
    }
    // The log rows "operation|sentence" written by the editors.
    Lines EditLog() {
        Lines out;
        for (const std::string& row : Rows(LogTable, "操作,本文"))
            if (row.find("ユーザ") == 0 || row.find("グループ") == 0) out.push_back(row);
        return out;
    }
    // Answers the next confirmation with id.
    static int Answer(const AnsiString& text, const AnsiString& caption, int) {
        boxes.push_back(caption.str() + ":" + text.str());
        return answer;
    }

    static inline int answer = IDOK;
    CQvLog log{&user};
    Lines changed;
};

TEST_F(UserEditor, AddingGivesIdsNeverUsedBeforeAndJoinsTheGroup) {
    SetMessageBoxHook(&Answer);
    answer = IDOK;
    const std::string tanaka = Add("田中", "一般");
    EXPECT_EQ(tanaka, "2");
    EXPECT_EQ(Members("一般"), "0,2");
    EXPECT_EQ(Rows(UserTable, "ID,ユーザ名,グループID,説明,__PU_OWNER_ID__,__PU_GROUP_ID__").back(),
              "2|田中|2|説明|2|1");
    EXPECT_EQ(Stored("田中").rfind("PBKDF2-SHA256:", 0), 0u);

    // The newest user deleted: his id is not given again, and no group lists him any more.
    TUserEditForm form;
    ASSERT_TRUE(user.SetDlgItems(form, AnsiString(tanaka.c_str())));
    EXPECT_EQ(form.UserName, "田中");
    EXPECT_EQ(form.GroupName, "一般");
    user.DelUser(form);
    EXPECT_EQ(user.SearchUserId("田中"), "");
    // The id counter's row, made by the deletion, is nobody's: an owner box left empty names no user.
    EXPECT_EQ(user.SearchUserId(""), "");
    EXPECT_EQ(Members("一般"), "0");
    EXPECT_EQ(Add("佐藤", "一般"), "3");
    // The counter row is listed among no names.
    TStringList names;
    user.GetAllUserName(&names);
    EXPECT_EQ(names.Count(), 3);  // root, usradm, 佐藤

    // Groups likewise.
    TGroupEditForm group;
    group.GroupName = "営業";
    user.AddGroup(group);
    const AnsiString eigyo = user.SearchGroupId("営業");
    EXPECT_EQ(eigyo, "3");
    EXPECT_EQ(Members("営業"), "0");  // the creator alone
    ASSERT_TRUE(user.SetGroupDlgItems(group, eigyo));
    user.DelGroup(group);
    EXPECT_EQ(group.GroupId, "");  // the form was emptied
    EXPECT_EQ(user.SearchGroupId(""), "");
    group.GroupName = "経理";
    user.AddGroup(group);
    EXPECT_EQ(user.SearchGroupId("経理"), "4");
    EXPECT_EQ(Add("鈴木", "経理"), "4");
    EXPECT_EQ(Members("経理"), "0,4");

    EXPECT_EQ(EditLog(), (Lines{"ユーザ追加|ユーザ 田中 を追加。", "ユーザ削除|ユーザ 田中 を削除。",
                                "ユーザ追加|ユーザ 佐藤 を追加。", "グループ追加|グループ 営業 を追加。",
                                "グループ削除|グループ 営業 を削除。", "グループ追加|グループ 経理 を追加。",
                                "ユーザ追加|ユーザ 鈴木 を追加。"}));
    for (const std::string& row : Rows(LogTable, "本文")) EXPECT_EQ(row.find("pw"), std::string::npos) << row;
    EXPECT_FALSE(changed.empty());
}

TEST_F(UserEditor, RefusalsShowTheirMessageAndWriteNothing) {
    struct Case {
        const char* name;
        const char* pw1;
        const char* pw2;
        const char* group;
        const char* box;
    };
    const Case adds[] = {
        {"", "a", "a", "一般", "注意:ユーザ名がありません。"},
        {"usradm", "a", "a", "一般", "注意:指定したユーザは既に登録されています。"},
        {"新人", "", "", "一般", "注意:パスワードがありません。"},
        {"新人", "a", "b", "一般", "注意:パスワードとその確認が一致しません。"},
        {"新人", "a", "a", "", "注意:グループがありません。"},
        {"新人", "a", "a", "営業", "注意:指定したグループは登録されていません。"},
    };
    const Lines before = Rows(UserTable, "ID,ユーザ名,グループID,パスワード");
    for (const Case& c : adds) {
        boxes.clear();
        TUserEditForm form;
        Fill(form, c.name, c.pw1, c.pw2, c.group);
        user.AddUser(form);
        EXPECT_EQ(boxes, Lines{c.box}) << c.name << "/" << c.group;
    }
    const Case saves[] = {
        {"root", "a", "b", "root", "注意:パスワードとその確認が一致しません。"},
        {"usradm", "", "", "root", "注意:ユーザ名 usradm は既に存在します。"},
        {"root", "", "", "なし", "注意:指定したグループは登録されていません。"},
    };
    for (const Case& c : saves) {
        boxes.clear();
        TUserEditForm form;
        ASSERT_TRUE(user.SetDlgItems(form, "0"));
        Fill(form, c.name, c.pw1, c.pw2, c.group);
        user.ChangeUser(form);
        EXPECT_EQ(boxes, Lines{c.box}) << c.name;
    }
    EXPECT_EQ(Rows(UserTable, "ID,ユーザ名,グループID,パスワード"), before);

    // Root and the root group cannot be deleted; a taken group name is refused.
    boxes.clear();
    TUserEditForm rootForm;
    user.SetDlgItems(rootForm, "0");
    user.DelUser(rootForm);
    TGroupEditForm group;
    user.SetGroupDlgItems(group, "0");
    user.DelGroup(group);
    user.SetGroupDlgItems(group, "2");
    group.GroupName = "ユーザ管理";
    user.ChangeGroup(group);
    EXPECT_EQ(boxes, (Lines{"注意:本ユーザは削除できません。", "注意:本グループは削除できません。",
                            "注意:グループ名 ユーザ管理 は既に存在します。"}));
    EXPECT_EQ(EditLog(), Lines{});
}

TEST_F(UserEditor, SavingKeepsOrReplacesThePassword) {
    const std::string id = Add("田中", "一般");
    const std::string first = Stored("田中");
    TUserEditForm form;
    ASSERT_TRUE(user.SetDlgItems(form, AnsiString(id.c_str())));
    EXPECT_TRUE(form.Password1.IsEmpty());
    form.UserName = "田中一郎";
    user.ChangeUser(form);
    EXPECT_EQ(Stored("田中一郎"), first);  // empty boxes keep the stored hash
    form.Password1 = form.Password2 = "新しいpw";
    user.ChangeUser(form);
    EXPECT_NE(Stored("田中一郎"), first);
    user.Logout();
    EXPECT_EQ(LoginAs("田中一郎", "新しいpw"), 1);
    EXPECT_EQ(EditLog().back(), "ユーザ編集|ユーザ 田中一郎 を編集。");
}

TEST_F(UserEditor, AnOrdinaryUserEditsOnlyHisOwnRowAndNotHisGroup) {
    const std::string id = Add("田中", "一般");
    user.Logout();
    ASSERT_EQ(LoginAs("田中", "pw"), 1);
    EXPECT_FALSE(user.ManagesUsers());
    EXPECT_TRUE(user.CanEditUser());
    EXPECT_FALSE(user.CanEditGroup());

    TUserEditForm form;
    ASSERT_TRUE(user.SetDlgItems(form, AnsiString(id.c_str())));
    boxes.clear();
    form.GroupName = "ユーザ管理";
    user.ChangeUser(form);
    EXPECT_EQ(boxes, Lines{"アクセス権なし:グループを変更するアクセス権がありません。"});
    EXPECT_EQ(user.SearchCom(user.GetUserTableFolder(), "グループID", AnsiString(UserTable) + ".ID = " + id.c_str()),
              "2");
    form.GroupName = "一般";
    form.Comment = "自分で";
    boxes.clear();
    user.ChangeUser(form);
    EXPECT_TRUE(boxes.empty());

    // Another user's row is out of his reach: it does not load, and adding is refused.
    TUserEditForm other;
    ASSERT_TRUE(user.SetDlgItems(other, "1"));
    EXPECT_EQ(other.UserId, "");
    boxes.clear();
    Fill(other, "偽物", "a", "a", "一般");
    user.AddUser(other);
    EXPECT_EQ(boxes, Lines{"アクセス権なし:ユーザを追加するアクセス権がありません。"});
    EXPECT_EQ(user.SearchUserId("偽物"), "");
}

TEST_F(UserEditor, TheGroupEditorForAManagerWhoIsNotRoot) {
    // usradm manages users; his group 1 may not be deleted by him, and the group table is open to him.
    TUserEditForm form;
    ASSERT_TRUE(user.SetDlgItems(form, "1"));
    form.Password1 = form.Password2 = "admpw";
    user.ChangeUser(form);
    user.Logout();
    ASSERT_EQ(LoginAs("usradm", "admpw"), 1);
    EXPECT_TRUE(user.ManagesUsers());
    EXPECT_TRUE(user.CanEditGroup());
    TGroupEditForm group;
    ASSERT_TRUE(user.SetGroupDlgItems(group, "1"));
    EXPECT_EQ(group.OpenerId, "1");
    EXPECT_EQ(group.Members.Count(), 2);
    EXPECT_EQ(user.GetMemberList(group), "0,1");
    boxes.clear();
    user.DelGroup(group);
    EXPECT_EQ(boxes, Lines{"注意:本グループは削除できません。"});
    // Members reordered and one removed reach the table when saved.
    group.Members.Clear();
    group.Members.Add("usradm");
    user.ChangeGroup(group);
    EXPECT_EQ(Members("ユーザ管理"), "1");
}

// A user moved to another group leaves the old group's member list and joins the new one's, so that his
// next login has the new group's rights only; the group editor does not take a user out of his own group.
TEST_F(UserEditor, AUserMovedToAnotherGroupLeavesTheOldOnesMemberList) {
    const std::string tanaka = Add("田中", "root");
    EXPECT_EQ(Members("root"), "0," + tanaka);
    TUserEditForm form;
    ASSERT_TRUE(user.SetDlgItems(form, AnsiString(tanaka.c_str())));
    form.GroupName = "一般";
    boxes.clear();
    user.ChangeUser(form);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Members("root"), "0");
    EXPECT_EQ(Members("一般"), "0," + tanaka);
    // Saving again without a move changes no list; root's own move leaves him in every group.
    user.ChangeUser(form);
    EXPECT_EQ(Members("一般"), "0," + tanaka);
    TUserEditForm rootForm;
    ASSERT_TRUE(user.SetDlgItems(rootForm, "0"));
    rootForm.GroupName = "一般";
    user.ChangeUser(rootForm);
    EXPECT_EQ(Members("root"), "0");
    rootForm.GroupName = "root";
    user.ChangeUser(rootForm);

    // The group editor: 田中 cannot be dropped from 一般, his own group; root can.
    TGroupEditForm group;
    ASSERT_TRUE(user.SetGroupDlgItems(group, "2"));
    group.Members.Clear();
    boxes.clear();
    user.ChangeGroup(group);
    EXPECT_EQ(boxes, Lines{"注意:ユーザ 田中 はこのグループに所属しています。所属グループはユーザ情報の編集で変更してください。"});
    EXPECT_EQ(Members("一般"), "0," + tanaka);
    group.Members.Add("田中");
    boxes.clear();
    user.ChangeGroup(group);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Members("一般"), tanaka);

    // His fresh login sees 一般's member list with him in it, root's without him.
    user.Logout();
    ASSERT_EQ(LoginAs("田中", "pw"), 1);
    TStringList members;
    ASSERT_TRUE(user.GetGroupMemberList("0", &members));
    EXPECT_LT(members.IndexOf(AnsiString(tanaka.c_str())), 0);
}

TEST_F(UserEditor, EditorsOpenThroughTheHookAndSwitchByName) {
    bool shown = false;
    UserEditorHooks().ShowUserEditor = [&](TUserEditor& editor) {
        shown = true;
        EXPECT_TRUE(editor.CanSwitch);
        EXPECT_EQ(editor.Form.UserName, "root");
        EXPECT_EQ(editor.GroupNames.Count(), 3);
        UserEditorHooks().AskUserName = [](AnsiString& name) {
            name = "usradm";
            return true;
        };
        editor.OnSwitch(editor.Form);
        EXPECT_EQ(editor.Form.UserId, "1");
        UserEditorHooks().AskUserName = [](AnsiString& name) {
            name = "誰か";
            return true;
        };
        boxes.clear();
        editor.OnSwitch(editor.Form);
        EXPECT_EQ(boxes, Lines{"未登録:ユーザが登録されていません。"});
    };
    user.Edit();
    EXPECT_TRUE(shown);
    user.Logout();
    shown = false;
    user.Edit();  // nobody logged in: nothing opens
    EXPECT_FALSE(shown);
}

}  // namespace
