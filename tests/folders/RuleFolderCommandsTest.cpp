// The runners of the command stages: which stage runs which script, on which row, with the quiet flag,
// and the many-row process handed to the confirm-and-run dialog.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/binding/ScriptHooks.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"

namespace {

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        folder.SearchCmdName = "加工";
        folder.SearchCmdNote = "説明";
        folder.SearchCmdTarget = 1;
        caps.Add(Column("t.a"));
        caps.Add(Column("t.b"));
        for (const char* a : {"1", "2", "3"}) {
            auto* row = new TStringList;
            row->Add(a);
            row->Add("");
            rows.Add(row);
        }
    }
    void TearDown() override { ScriptHooks().RunCommand = nullptr; }

    FakeTableFolder folder{nullptr, "t"};
    CCapInfoList caps;
    CStringsList rows;
};

}  // namespace

TEST_F(Commands, DoCommand_aRunsTheScriptOfItsSceneOnOneRow) {
    folder.SearchCmd = "setvalue('b', a * 10), '文字' ;: count()";
    folder.ActionFlags = 0x80 | 0x2000;  // scene: at delete
    EXPECT_FALSE(folder.DoCommand_a(RfCmdBeforeEdit, &caps, &rows, 1, true));  // scene not set
    EXPECT_EQ(rows.Get(1, 1), "");
    EXPECT_FALSE(folder.DoCommand_a(RfCmdMenu, &caps, &rows, 1, false));
    EXPECT_FALSE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, 3, false));
    EXPECT_FALSE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, -1, false));
    EXPECT_TRUE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, 1, false));
    EXPECT_EQ(rows.Get(1, 1), "");

    SilentPrintErr = false;
    EXPECT_TRUE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, 1, true));
    EXPECT_EQ(rows.Get(1, 1), "20");
    EXPECT_FALSE(SilentPrintErr);  // given back

    // Run for a run-time node, the script sees the node's name.
    folder.SearchCmd = "setvalue('b', folname())";
    CDbFolder node(nullptr);
    node.Name = "東京";
    node.RuleFolder = &folder;
    EXPECT_TRUE(node.DoCommand_a(RfCmdDelete, &caps, &rows, 2));
    EXPECT_EQ(rows.Get(2, 1), "東京");

    // A script that does not compile runs nothing.
    folder.SearchCmd = "setvalue('b', 99) (";
    EXPECT_FALSE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, 0, true));
    EXPECT_EQ(rows.Get(0, 1), "");
    folder.SearchCmdName = "";
    EXPECT_FALSE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, 1, false));
}

TEST_F(Commands, ScriptsRunExpressionByExpression) {
    AnsiString result;
    EXPECT_TRUE(folder.DoCommand_b(RfCmdShow, "setvalue('b', 1), setvalue('b', b+1) ; setvalue('b', b*5) ", &caps, &rows,
                                   2, result));
    EXPECT_EQ(rows.Get(2, 1), "10");
    EXPECT_TRUE(folder.DoCommand_b(RfCmdShow, "scene()", &caps, &rows, 0, result));
    EXPECT_EQ(result, "表示");
    EXPECT_TRUE(folder.DoCommand_b(RfCmdShow, "", &caps, &rows, 0, result));
    EXPECT_FALSE(folder.DoCommand_b(RfCmdShow, "setvalue('b', 5), (", &caps, &rows, 0, result));
    EXPECT_EQ(rows.Get(0, 1), "5");  // what ran before the failing expression stays
    EXPECT_FALSE(folder.DoCommand_b(RfCmdShow, "1", &caps, &rows, -1, result));
    EXPECT_FALSE(folder.DoCommand_b(RfCmdShow, "1", &caps, &rows, 3, result));

    folder.SearchCmd = "count() maxcount()";
    EXPECT_TRUE(folder.CmdFunc(&caps, &rows, 1, result));
    EXPECT_EQ(result, "3");
    EXPECT_FALSE(folder.CmdFunc(&caps, &rows, 3, result));

    folder.SumCmd = "scene()";
    CRuleMacro binding(&folder);
    binding.Stage = RfCmdSumMenu;
    EXPECT_TRUE(folder.CmdFunc_a(&binding, result));
    EXPECT_EQ(result, "集計メニュー");
}

TEST_F(Commands, DoCommandHandsTheProcessToTheDialog) {
    folder.SearchCmd = "1";
    folder.ActionFlags = 0x80 | 0x200;  // scene: menu
    EXPECT_TRUE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdSearch, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdShow, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdBeforeEdit, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdMenu, &caps, &rows, 3, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, nullptr, true));  // no dialog installed

    TCmdRequest seen;
    int answer = 2;
    ScriptHooks().RunCommand = [&](const TCmdRequest& r) {
        seen = r;
        return answer;
    };
    EXPECT_TRUE(folder.DoCommand(RfCmdMenu, &caps, &rows, 1, nullptr, true));
    EXPECT_EQ(seen.Folder, &folder);
    EXPECT_EQ(seen.Start, 1);
    EXPECT_EQ(seen.CmdName, "加工");
    EXPECT_EQ(seen.CmdMessage, "説明");
    EXPECT_EQ(seen.Target, 1);
    EXPECT_EQ(seen.OpFlags, 0x20);
    EXPECT_FALSE(seen.NoConfirm);
    EXPECT_FALSE(seen.ContinueEnabled);  // no data handle
    answer = -1;  // declined
    EXPECT_FALSE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, nullptr, true));

    // The summary process, in command mode: every row, no confirmation.
    folder.SumCmdName = "集計加工";
    folder.SumCmd = "1";
    folder.SumCmdTarget = 2;
    folder.SetCommandMode(true);
    answer = 3;
    EXPECT_TRUE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 0, nullptr, true));
    EXPECT_EQ(seen.CmdName, "集計加工");
    EXPECT_TRUE(seen.CommandMode);
    EXPECT_EQ(seen.Target, 0);
}
