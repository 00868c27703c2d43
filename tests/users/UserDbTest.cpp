// The user database and the login over real tables: completing the tables at the first start, the initial
// administrator password, the login in command mode and through the dialog, stored hash forms, lookups
// and renaming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UserDbFixture.h"
#include "query/select/TableInfo.h"
#include "script/QvStrMacro.h"
#include "users/UserTables.h"

using Lines = std::vector<std::string>;
using userdb::GroupTable;
using userdb::UserTable;

namespace {

class UserDb : public userdb::Fixture {
protected:
    // The stored password cell of a user.
    std::string StoredPassword(const std::string& name) {
        for (const std::string& row : Rows(UserTable, "ユーザ名,パスワード"))
            if (row.compare(0, name.size() + 1, name + "|") == 0) return row.substr(name.size() + 1);
        return "(none)";
    }
    // Adds a user row directly (the tables must exist).
    void AddUser(const char* id, const char* name, const char* group, const char* stored) {
        Register(UserTable);
        TStringList values = dbtest::List({id, name, group, stored});
        ASSERT_TRUE(handle.GetRecFileList()->Insert(
            AnsiString(UserTable) + ".ID," + UserTable + ".ユーザ名," + UserTable + ".グループID," + UserTable + ".パスワード",
            AnsiString(UserTable), &values));
    }
};

bool IsUpperHex(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

TEST_F(UserDb, FirstCommandLoginCompletesTheTablesAndASecondAddsNothing) {
    AddUserDb();
    ASSERT_EQ(LoginAs("root", "初めのpw"), 1);
    EXPECT_TRUE(user.GetValid());
    EXPECT_EQ(user.GetUserId(), "0");
    EXPECT_EQ(user.GetGroupId(), "0");
    EXPECT_EQ(TQvStrMacro::GetUserName(), "root");
    EXPECT_TRUE(shown.empty());  // the caller's password became root's: nothing to tell
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(Columns(UserTable), (Lines{"ID", "ユーザ名", "グループID", "パスワード", "説明", "登録日",
                                         "__PU_OWNER_ID__", "__PU_GROUP_ID__"}));
    EXPECT_EQ(Columns(GroupTable), (Lines{"ID", "グループ名", "メンバー", "説明", "登録日"}));
    const Lines users = {"0|root|0|ルートユーザ|0|0", "1|usradm|1|ユーザ管理者|1|1"};
    const Lines groups = {"0|root|0|ルートグループ", "1|ユーザ管理|0,1|ユーザ管理グループ", "2|一般|0|一般グループ"};
    EXPECT_EQ(Rows(UserTable, "ID,ユーザ名,グループID,説明,__PU_OWNER_ID__,__PU_GROUP_ID__"), users);
    EXPECT_EQ(Rows(GroupTable, "ID,グループ名,メンバー,説明"), groups);
    // 登録日 carries the date-and-time rule, so the rows got the moment of their creation.
    for (const std::string& date : Rows(UserTable, "登録日")) EXPECT_EQ(date.size(), 19u) << date;
    EXPECT_EQ(StoredPassword("usradm"), PasswordNeverSet);
    EXPECT_EQ(StoredPassword("root").rfind("PBKDF2-SHA256:", 0), 0u);

    // One upper-case hex access table id in both headers, the tables owned by usradm's group, ff:ff:0.
    const std::string header = Header(UserTable);
    const std::string id = header.substr(0, header.find('/'));
    EXPECT_TRUE(IsUpperHex(id)) << header;
    EXPECT_EQ(header, id + "/1/1/ff:ff:0");
    EXPECT_EQ(Header(GroupTable), header);
    EXPECT_EQ(user.GetAcTableId().str(), id);
    EXPECT_GT(root.GetModCount(), 0);  // the folders' new settings are saved at exit

    user.Logout();
    EXPECT_FALSE(user.GetValid());
    EXPECT_EQ(user.GetUserId(), "");
    ASSERT_EQ(LoginAs("root", "初めのpw"), 1);
    EXPECT_EQ(Rows(UserTable, "ID,ユーザ名,グループID,説明,__PU_OWNER_ID__,__PU_GROUP_ID__"), users);
    EXPECT_EQ(Rows(GroupTable, "ID,グループ名,メンバー,説明"), groups);
    EXPECT_EQ(Header(UserTable), header);
    EXPECT_EQ(Header(GroupTable), header);
    EXPECT_EQ(Columns(UserTable).size(), 8u);
}

TEST_F(UserDb, WithoutTheCallersRootPasswordOneIsGeneratedAndToldOnce) {
    AddUserDb();
    // In command mode nobody could be told a generated password: that first start is refused, said once,
    // and changes nothing.
    EXPECT_EQ(LoginAs("usradm", "whatever"), 0);
    EXPECT_TRUE(user.StartRefused());
    EXPECT_NE(PrintErrStr().str().find("-u root -p"), std::string::npos) << PrintErrStr().str();
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(Columns(UserTable).empty());
    EXPECT_TRUE(Rows(UserTable, "ID").empty());
    // The window's first start generates it and tells it once.
    user.SetCommandMode(false, AnsiString(), AnsiString());
    int dialogs = 0;
    LoginHooks().PasswordDialog = [&dialogs](AnsiString& name, AnsiString& password) {
        name = "usradm";
        password = "whatever";
        return ++dialogs == 1;
    };
    EXPECT_EQ(user.Login(), -1);  // usradm's password was never set
    EXPECT_FALSE(user.StartRefused());
    EXPECT_EQ(boxes.size(), 1u);  // the window's refusal
    boxes.clear();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].substr(0, 5), "root:");
    const std::string generated = shown[0].substr(5);
    EXPECT_EQ(generated.size(), 16u);
    EXPECT_EQ(StoredPassword("root").find(generated), std::string::npos);
    EXPECT_EQ(LoginAs("root", generated.c_str()), 1);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(LoginAs("usradm", ""), -1);
    EXPECT_TRUE(boxes.empty());  // command mode: refused silently
}

TEST_F(UserDb, CommandLoginRefusals) {
    AddUserDb();
    ASSERT_EQ(LoginAs("root", "right"), 1);
    const struct {
        const char* name;
        const char* password;
    } refused[] = {
        {"root", "wrong"},
        {"root", ""},
        {"nobody", "right"},
        {"root' OR 'a'='a", "right"},  // a name is never condition text
        {"$(\"root\")", "right"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(LoginAs(r.name, r.password), -1) << r.name;
        EXPECT_FALSE(user.GetValid());
        EXPECT_EQ(TQvStrMacro::GetUserName(), "");
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UserDb, DialogLoginTriesFiveTimesAndSaysTheSameForEveryRefusal) {
    AddUserDb();
    ASSERT_EQ(LoginAs("root", "right"), 1);
    user.SetCommandMode(false, "", "");
    std::vector<std::string> answers;
    int shownDialogs = 0;
    LoginHooks().PasswordDialog = [&](AnsiString& name, AnsiString& password) {
        // The dialog comes back with the texts it had.
        if (shownDialogs > 0) {
            EXPECT_EQ(name.str() + "/" + password.str(), answers[shownDialogs - 1]);
        }
        if (shownDialogs >= static_cast<int>(answers.size())) return false;  // 終了
        const std::string& a = answers[shownDialogs++];
        name = a.substr(0, a.find('/')).c_str();
        password = a.substr(a.find('/') + 1).c_str();
        return true;
    };
    answers = {"nobody/x", "root/wrong", "usradm/", "root/right"};
    EXPECT_EQ(user.Login(), 1);
    EXPECT_EQ(shownDialogs, 4);
    // One message for every refusal: it does not tell which users exist.
    EXPECT_EQ(boxes, Lines(3, "ログイン失敗:ユーザ名またはパスワードが違います。"));

    answers = {"root/1", "root/2", "root/3", "root/4", "root/5", "root/right"};
    shownDialogs = 0;
    EXPECT_EQ(user.Login(), -1);
    EXPECT_EQ(shownDialogs, 5);
    EXPECT_FALSE(user.GetValid());

    answers.clear();  // 終了 at the first dialog
    shownDialogs = 0;
    EXPECT_EQ(user.Login(), -1);
    LoginHooks().PasswordDialog = nullptr;  // no dialog at all (headless): nobody can log in
    EXPECT_EQ(user.Login(), -1);
}

TEST_F(UserDb, StoredFormsFromElsewhere) {
    AddUserDb();
    ASSERT_EQ(LoginAs("root", "right"), 1);
    AddUser("5", "taro", "2", "89406E9F9849B13DB72759CFAF9C0A5DB7773E73");  // SHA-1 of "taro" "secret"
    AddUser("6", "hanako", "2", "");

    EXPECT_EQ(LoginAs("taro", "wrong"), -1);
    ASSERT_EQ(LoginAs("taro", "secret"), 1);
    EXPECT_EQ(user.GetUserId(), "5");
    EXPECT_EQ(user.GetGroupId(), "2");
    const std::string upgraded = StoredPassword("taro");
    EXPECT_EQ(upgraded.rfind("PBKDF2-SHA256:", 0), 0u) << upgraded;  // replaced at that login
    EXPECT_EQ(LoginAs("taro", "secret"), 1);
    EXPECT_EQ(StoredPassword("taro"), upgraded);

    EXPECT_EQ(LoginAs("hanako", "anything"), -1);  // an empty password accepts only the empty one
    EXPECT_EQ(LoginAs("hanako", ""), 1);

    // A hash of fewer iterations than the setting is replaced at its next login.
    AddUser("7", "jiro", "2", MakePasswordHash("pw").c_str());
    SetPasswordHashIterations(1500);
    ASSERT_EQ(LoginAs("jiro", "pw"), 1);
    EXPECT_EQ(StoredPassword("jiro").rfind("PBKDF2-SHA256:1500:", 0), 0u) << StoredPassword("jiro");
}

TEST_F(UserDb, WithoutBothTablesThereIsNoUserManagement) {
    AddTableFolder(UserTable);
    user.SetTopRule(&root);
    EXPECT_EQ(LoginAs("root", "x"), 0);
    EXPECT_FALSE(user.GetValid());
    EXPECT_EQ(user.GetUserTableFolder(), root.Children.Get(0));
    EXPECT_EQ(user.GetGroupTableFolder(), nullptr);
    // No table was made or touched.
    EXPECT_EQ(Columns(UserTable), Lines{});
}

TEST_F(UserDb, ExistingTablesAreCompletedInPlace) {
    // A group table made elsewhere without 登録日, with its own groups; a user table with root only.
    AddTable(GroupTable, {{"ID", "int"}, {"グループ名", "string"}, {"メンバー", "string"}, {"説明", "string"}},
             {{"0", "root", "0", "管理"}, {"7", "営業", "0,5", ""}});
    AddTable(UserTable, {{"ID", "int"}, {"ユーザ名", "string"}, {"グループID", "int"}, {"パスワード", "string"}},
             {{"0", "root", "0", ""}});
    AddUserDb();
    ASSERT_EQ(LoginAs("root", ""), 1);
    EXPECT_EQ(Rows(GroupTable, "ID,グループ名"), (Lines{"0|root", "7|営業", "1|ユーザ管理", "2|一般"}));
    EXPECT_EQ(Rows(UserTable, "ID,ユーザ名"), (Lines{"0|root", "1|usradm"}));
    EXPECT_TRUE(shown.empty());  // root existed: no initial password
    TStringList names, types, infos;
    handle.GetCols3(GroupTable, &names, &types, &infos);
    ASSERT_EQ(names.Count(), 6);  // with the record-id column
    EXPECT_EQ(names[5], "登録日");
    EXPECT_EQ(infos[5].str().substr(0, 1), "6");
}

TEST_F(UserDb, HeadersThatDisagreeCloseTheUserDatabase) {
    AddTable(UserTable, {{"ID", "int"}}, {});
    AddTable(GroupTable, {{"ID", "int"}}, {});
    for (const char* table : {UserTable, GroupTable}) ASSERT_TRUE(handle.SetUserId(table, "1", "1"));
    ASSERT_TRUE(handle.SetAcTableId(UserTable, "AAAA"));
    ASSERT_TRUE(handle.SetAcTableId(GroupTable, "BBBB"));
    AddUserDb();
    EXPECT_EQ(LoginAs("root", "pw"), 1);
    EXPECT_EQ(user.GetAcTableId(), "");
    // A folder that lost its owner settings keeps its header's id rather than wiping it.
    EXPECT_EQ(Header(UserTable), "AAAA/1/1/ff:ff:0");
}

TEST_F(UserDb, LookupsAndGroupMembers) {
    AddUserDb();
    ASSERT_EQ(LoginAs("root", "pw"), 1);
    EXPECT_EQ(user.SearchUserName("1"), "usradm");
    EXPECT_EQ(user.SearchUserId("usradm"), "1");
    EXPECT_EQ(user.SearchGroupName("2"), "一般");
    EXPECT_EQ(user.SearchGroupId("ユーザ管理"), "1");
    for (const char* missing : {"9", "", "1 OR 1=1", "x"}) {
        EXPECT_EQ(user.SearchUserName(missing), "") << missing;
        EXPECT_EQ(user.SearchGroupName(missing), "") << missing;
    }
    EXPECT_EQ(user.SearchUserId("nobody"), "");
    TStringList names;
    ASSERT_TRUE(user.GetAllUserName(&names));
    EXPECT_EQ(names.CommaText(), "root,usradm");
    names.Clear();
    ASSERT_TRUE(user.GetAllGroupName(&names));
    EXPECT_EQ(names.Count(), 3);
    TStringList members;
    ASSERT_TRUE(user.GetGroupMemberList("1", &members));
    EXPECT_EQ(members.CommaText(), "0,1");
    EXPECT_FALSE(user.GetGroupMemberList("9", &members));
    // The rights model reads its members from the group table.
    EXPECT_TRUE(user.IsGroupMember("1"));
    EXPECT_FALSE(user.IsGroupMember("9"));
    // A user outside the user management group lists no user rows (the tables are usradm's, ff:ff:0), yet
    // every group.
    AddUser("6", "hanako", "2", "");
    ASSERT_EQ(LoginAs("hanako", ""), 1);
    names.Clear();
    ASSERT_TRUE(user.GetAllUserName(&names));
    EXPECT_EQ(names.Count(), 0);
    ASSERT_TRUE(user.GetAllGroupName(&names));
    EXPECT_EQ(names.Count(), 3);
}

TEST_F(UserDb, RenamingAsksForThePassword) {
    AddUserDb();
    ASSERT_EQ(LoginAs("root", "pw"), 1);
    AddUser("5", "taro", "2", "89406E9F9849B13DB72759CFAF9C0A5DB7773E73");
    EXPECT_FALSE(user.RenameUser("5", "jiro", "wrong"));
    EXPECT_FALSE(user.RenameUser("5", "usradm", "secret"));  // the name is taken
    EXPECT_FALSE(user.RenameUser("9", "jiro", "secret"));
    ASSERT_TRUE(user.RenameUser("5", "jiro", "secret"));
    EXPECT_EQ(user.SearchUserName("5"), "jiro");
    EXPECT_EQ(LoginAs("jiro", "secret"), 1);  // the hash was made anew, so it holds under the new name
    EXPECT_EQ(LoginAs("taro", "secret"), -1);
}
