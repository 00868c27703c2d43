// The operation log over real tables: active only with a log table folder, its preparation, the rows of
// Print, logins, logouts and refusals, and errors reaching it through the process's error report.
#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <string>
#include <vector>

#include "UserDbFixture.h"
#include "folders/defs/FolderHooks.h"
#include "rtl/Socket.h"
#include "users/OperationLogHooks.h"
#include "users/QvLog.h"

using Lines = std::vector<std::string>;
using userdb::LogTable;

namespace {

constexpr const char* kRowColumns = "区分,ユーザ名,表名,操作,本文";

class QvLogTest : public userdb::Fixture {
protected:
    void TearDown() override {
        InstallOperationLog(nullptr);
        userdb::Fixture::TearDown();
    }
    CQvLog log{&user};
};

}  // namespace

TEST_F(QvLogTest, WithoutALogTableNothingIsWritten) {
    AddUserDb();
    log.SeTableName(LogTable);
    log.SetRuleFolder(&root);
    EXPECT_FALSE(log.IsActive());
    EXPECT_EQ(log.Print("ログ", "", "CSV出力", "%d 件", 3), -1);
    ASSERT_EQ(LoginAs("root", "pw"), 1);
    log.Login();
    EXPECT_EQ(Columns(LogTable), Lines{});  // no table was made
    EXPECT_TRUE(boxes.empty());
}

TEST_F(QvLogTest, AnEmptyLogTableIsPreparedAndRowsWritten) {
    CRuleFolderTbl* folder = AddTableFolder(LogTable);
    auto* child = folder->CreateChild();
    log.SeTableName(LogTable);
    log.SetRuleFolder(child);  // any folder of the tree binds the log to its root
    ASSERT_TRUE(log.IsActive());
    EXPECT_EQ(Columns(LogTable), (Lines{"日時", "区分", "ホスト名", "ユーザ名", "表名", "操作", "本文"}));
    EXPECT_EQ(Rows(LogTable, kRowColumns), (Lines{"ログ||||ログ記録表の使用開始。"}));

    // The byte length of the Shift_JIS sentence, not its characters.
    EXPECT_EQ(log.Print("ログ", "受注", "データ編集", "フォルダー %s のデータ %d 件を更新。", "全件", 12),
              static_cast<int>(std::string("フォルダー 全件 のデータ 12 件を更新。").size()));
    EXPECT_EQ(log.PrintErr("失敗 %s", "x"), static_cast<int>(std::string("失敗 x").size()));
    const Lines rows = Rows(LogTable, kRowColumns);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], "ログ||受注|データ編集|フォルダー 全件 のデータ 12 件を更新。");
    EXPECT_EQ(rows[2], "エラー||||失敗 x");
    for (const std::string& date : Rows(LogTable, "日時"))
        EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << date;
    EXPECT_EQ(Rows(LogTable, "ホスト名")[0], SocketHostName().str());

    // Bound again to the same, now complete, table: no second start row.
    log.SetRuleFolder(&root);
    EXPECT_EQ(Rows(LogTable, kRowColumns).size(), 3u);
    log.ClearLogDbh();
    EXPECT_EQ(log.PrintLog("x"), -1);
    log.SetRuleFolder(nullptr);
    EXPECT_FALSE(log.IsActive());
}

TEST_F(QvLogTest, ALogTableLackingAColumnGetsItAndTheStartRow) {
    AddTable(LogTable, {{"日時", "string"}, {"区分", "string"}, {"ホスト名", "string"}, {"ユーザ名", "string"},
                        {"表名", "string"}, {"操作", "string"}},
             {{"2020/01/01 00:00:00", "ログ", "h", "", "", "古い"}});
    AddTableFolder(LogTable);
    log.SeTableName(LogTable);
    log.SetRuleFolder(&root);
    ASSERT_TRUE(log.IsActive());
    EXPECT_EQ(Columns(LogTable).back(), "本文");
    // The existing 日時 keeps its own rule (none): columns are never retyped.
    EXPECT_EQ(Rows(LogTable, "日時,操作,本文"), (Lines{"2020/01/01 00:00:00|古い|", "||ログ記録表の使用開始。"}));
}

TEST_F(QvLogTest, LoginsLogoutsAndRefusalsBecomeRowsWithoutThePassword) {
    AddUserDb();
    AddTableFolder(LogTable);
    log.SeTableName(LogTable);
    log.SetRuleFolder(&root);
    ASSERT_EQ(LoginAs("root", "秘密のpw"), 1);
    log.Login();
    EXPECT_EQ(log.Print("ログ", "", "CSV出力", "出力"), 4);
    EXPECT_EQ(LoginAs("root", "違う秘密"), -1);
    EXPECT_EQ(LoginAs("秘密のpw", "x"), -1);  // a password typed as the name is not kept
    ASSERT_EQ(LoginAs("root", "秘密のpw"), 1);
    log.Logout();
    user.Logout();
    log.Logout();  // nobody logged in any more: nothing
    const Lines expected = {
        "ログ||||ログ記録表の使用開始。",
        "ログ|root(0)||ログイン|ログイン。ユーザ名=root。",
        "ログ|root(0)||CSV出力|出力",
        "ログ|root(0)||ログイン|ログインを拒否。ユーザ名=root。",
        "ログ|root(0)||ログイン|ログインを拒否。未登録のユーザ名。",
        "ログ|root(0)||ログアウト|ログアウト。ユーザ名=root。",
    };
    EXPECT_EQ(Rows(LogTable, kRowColumns), expected);
    for (const std::string& row : Rows(LogTable, "区分,ホスト名,ユーザ名,表名,操作,本文"))
        EXPECT_EQ(row.find("秘密"), std::string::npos) << row;
    EXPECT_EQ(log.Print("ログ", "", "", "後"), 2);
    EXPECT_EQ(Rows(LogTable, "ユーザ名").back(), "");  // written without a login
}

TEST_F(QvLogTest, ErrorReportsAndFolderLogCallsReachTheLog) {
    AddTableFolder(LogTable);
    log.SeTableName(LogTable);
    log.SetRuleFolder(&root);
    InstallOperationLog(&log);
    EXPECT_EQ(InstalledOperationLog(), &log);
    PrintErr("表 %s が開けません。", "T");
    FolderOperationLog("ログ", "T", "表削除", "表 T を削除。");
    InstallOperationLog(nullptr);
    PrintErr("記録されない");
    FolderOperationLog("ログ", "T", "表削除", "記録されない");
    EXPECT_EQ(Rows(LogTable, kRowColumns),
              (Lines{"ログ||||ログ記録表の使用開始。", "エラー||||表 T が開けません。", "ログ||T|表削除|表 T を削除。"}));
}

TEST_F(QvLogTest, ErrorsReportedOnTwoThreadsAreAllWritten) {
    AddTableFolder(LogTable);
    log.SeTableName(LogTable);
    log.SetRuleFolder(&root);
    InstallOperationLog(&log);
    auto report = [](const char* who) {
        for (int i = 0; i < 10; ++i) PrintErr("%s %d", who, i);
    };
    std::thread worker(report, "worker");
    report("main");
    worker.join();
    InstallOperationLog(nullptr);
    EXPECT_EQ(Rows(LogTable, "区分").size(), 21u);  // the start row and twenty errors
}
