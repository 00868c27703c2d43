// The runners of the command stages: which stage runs which script, on which row, with the quiet flag,
// and the many-row process run through the confirm-and-run dialog.
#include <gtest/gtest.h>

#include "CmdYesNoTestUtil.h"
#include "RuleFolderTestUtil.h"
#include "TableTreeUtil.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"

namespace {

// Runs a folder's command scripts over three in-memory rows and reads the cells back to see what
// ran and where. DoCommand_b takes script text directly, DoCommand_a checks the stage against
// ActionFlags before running on one row, and DoCommand takes the whole process through
// TCmdYesNoDlg. The dialog tests share static hooks in cmdtest, so they call Install first, set
// the hooks before DoCommand, and call Uninstall at the end. The last test works on a table tree
// and checks the stored records instead of the rows passed in.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        folder.SearchCmdName = "加工";
        folder.SearchCmdNote = "説明";
        folder.SearchCmdTarget = 1;
        caps.Add(Column("t.a"));
        caps.Add(Column("t.b"));
        // Column a holds 1, 2 and 3 while b starts empty, so a value in b shows both that a script
        // ran and on which row.
        for (const char* a : {"1", "2", "3"}) {
            auto* row = new TStringList;
            row->Add(a);
            row->Add("");
            rows.Add(row);
        }
    }

    FakeTableFolder folder{nullptr, "t"};
    CCapInfoList caps;
    CStringsList rows;
};

}  // namespace

// The last argument separates asking from running: with false the call reports whether the process
// is available at that stage and row, and b stays empty. With true, row 1 has a = 2, so the script
// writes 2 * 10 = 20. Rows 3 and -1 lie outside the three rows and are refused.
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

    // Set to false beforehand so that the check after the run can tell a restored flag from one
    // left on.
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
    // The delete scene is still set and row 1 exists, yet with an empty name even the asking call
    // is refused.
    folder.SearchCmdName = "";
    EXPECT_FALSE(folder.DoCommand_a(RfCmdDelete, &caps, &rows, 1, false));
}

// Each expression sees the cells written by the one before it, whether a comma or a semicolon
// separates them. On row 2, b becomes 1, then 1 + 1 = 2, then 2 * 5 = 10.
TEST_F(Commands, ScriptsRunExpressionByExpression) {
    AnsiString result;
    EXPECT_TRUE(folder.DoCommand_b(RfCmdShow, "setvalue('b', 1), setvalue('b', b+1) ; setvalue('b', b*5) ", &caps, &rows,
                                   2, result));
    EXPECT_EQ(rows.Get(2, 1), "10");
    EXPECT_TRUE(folder.DoCommand_b(RfCmdShow, "scene()", &caps, &rows, 0, result));
    EXPECT_EQ(result, "表示");
    EXPECT_TRUE(folder.DoCommand_b(RfCmdShow, "", &caps, &rows, 0, result));
    // Unlike DoCommand_a, which left b empty for its broken script, this call has already written
    // 5 when it reaches the lone parenthesis. A false result therefore does not mean that the row
    // is unchanged.
    EXPECT_FALSE(folder.DoCommand_b(RfCmdShow, "setvalue('b', 5), (", &caps, &rows, 0, result));
    EXPECT_EQ(rows.Get(0, 1), "5");  // what ran before the failing expression stays
    EXPECT_FALSE(folder.DoCommand_b(RfCmdShow, "1", &caps, &rows, -1, result));
    EXPECT_FALSE(folder.DoCommand_b(RfCmdShow, "1", &caps, &rows, 3, result));

    folder.SearchCmd = "count() maxcount()";
    EXPECT_TRUE(folder.CmdFunc(&caps, &rows, 1, result));
    EXPECT_EQ(result, "3");
    EXPECT_FALSE(folder.CmdFunc(&caps, &rows, 3, result));

    // SearchCmd still holds the counting script from above, so getting the scene's name back
    // proves that the stage in the binding selected SumCmd. The binding is given no rows here.
    folder.SumCmd = "scene()";
    CRuleMacro binding(&folder);
    binding.Stage = RfCmdSumMenu;
    EXPECT_TRUE(folder.CmdFunc_a(&binding, result));
    EXPECT_EQ(result, "集計メニュー");
}

// With a false last argument DoCommand only answers whether the process could run, so no window or
// grid is needed. Only the menu scene is set, which is why the other stages are refused for the
// same valid row.
TEST_F(Commands, DoCommandAsksOnlyForAnAvailableProcess) {
    folder.SearchCmd = "1";
    folder.ActionFlags = 0x80 | 0x200;  // scene: menu
    EXPECT_TRUE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdSearch, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdShow, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdBeforeEdit, &caps, &rows, 0, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdMenu, &caps, &rows, 3, nullptr, false));
    EXPECT_FALSE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 0, nullptr, false));  // no summary process
    // Without a window nobody confirms: nothing runs.
    folder.SearchCmd = "setvalue('b', 'x')";
    EXPECT_FALSE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, nullptr, true));
    EXPECT_EQ(rows.Get(0, 1), "");
}

TEST_F(Commands, DoCommandRunsTheProcessThroughTheDialog) {
    cmdtest::Install();
    caps.Add(Column("t.__REC__ID__"));
    folder.SearchCmd = "count()";  // changes no cell, so nothing is written
    folder.ActionFlags = 0x80 | 0x200;
    // Element 0 belongs to no data row; row r is at index r + 1. The true values at 1 and 3
    // therefore select rows 0 and 2.
    std::vector<bool> grid = {false, true, false, true};
    TCmdYesNoDlg* shown = nullptr;
    // Plays the user: it gets the dialog, checks what was prepared from the folder, then presses
    // OK. Keeping the pointer in shown lets the test prove afterwards that the dialog really
    // appeared.
    cmdtest::FakeCmdView::user = [&](TCmdYesNoDlg* d) {
        shown = d;
        EXPECT_EQ(d->Label1Text, "処理「加工」を実行します。");
        EXPECT_EQ(d->RadioIndex, 1);  // the process's own target
        EXPECT_EQ(d->OpFlags, 0x20);
        EXPECT_EQ(d->Folder2, &folder);
        d->OKBtnClick();
    };
    cmdtest::FakeCmdView::closeWhenDone = true;
    EXPECT_TRUE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, cmdtest::GridOf(grid), true));
    EXPECT_NE(shown, nullptr);

    // いいえ: false, nothing ran.
    folder.SearchCmd = "setvalue('b', 'x')";
    cmdtest::FakeCmdView::user = [](TCmdYesNoDlg* d) { d->CancelBtnClick(); };
    EXPECT_FALSE(folder.DoCommand(RfCmdMenu, &caps, &rows, 0, cmdtest::GridOf(grid), true));
    EXPECT_EQ(rows.Get(0, 1), "");

    // The summary process writes nothing but changes the rows, here in command mode: every row, on this
    // thread, nothing shown.
    shown = nullptr;
    // Only records the dialog and presses nothing, so shown stays null as long as no dialog is
    // presented. Both summary runs below rely on this.
    cmdtest::FakeCmdView::user = [&](TCmdYesNoDlg* d) { shown = d; };
    folder.SumCmdName = "集計加工";
    folder.SumCmd = "setvalue('b', count())";
    folder.SumCmdTarget = 2;
    folder.SetCommandMode(true);
    EXPECT_TRUE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 1, nullptr, true));
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(rows.Get(0, 1), "");
    EXPECT_EQ(rows.Get(1, 1), "1");
    EXPECT_EQ(rows.Get(2, 1), "2");
    // Command mode must be off again, or the next run would not reach the unseen dialog that it is
    // meant to test.
    folder.SetCommandMode(false);

    // "No confirmation": the dialog runs unseen and the caller waits for it.
    folder.SumCmd = "setvalue('b', 'z')";
    folder.ActionFlags |= CRuleFolder::ActSceneNoConfirm;
    // Row 1 is the only unselected row, so it alone gets z. Row 2 keeps the 2 written by the
    // command mode run, which shows that it was not touched again.
    EXPECT_TRUE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 0, cmdtest::GridOf(grid), true));
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(rows.Get(0, 1), "");  // its target, 非選択, leaves the selected rows 0 and 2 alone
    EXPECT_EQ(rows.Get(1, 1), "z");
    EXPECT_EQ(rows.Get(2, 1), "2");
    cmdtest::Uninstall();
}

// Uses the dialog directly, without DoCommand. The grid selects row 1 and target 2 means the
// unselected rows, so rows 0 and 2 become 1 + 100 = 101 and 3 + 100 = 103. Had the folder's own
// target of 1 been taken, row 1 alone would have changed.
TEST_F(Commands, TheDialogWithoutAnOperationRunsTheScriptRowByRow) {
    cmdtest::Install();
    folder.SearchCmd = "setvalue('b', a + 100)";
    std::vector<bool> grid = {false, false, true, false};
    TCmdYesNoDlg dialog;
    dialog.SetParam(&folder, &caps, &rows, 0, cmdtest::GridOf(grid));
    dialog.CmdName = "加工";  // named by the caller: the folder's default target is not taken
    dialog.Target = 2;
    dialog.FormShow();
    dialog.OKBtnClick_a();
    // The rows and the processed count may be read only after this wait, because the work started
    // by OKBtnClick_a may still be going on.
    dialog.WaitForTh();
    EXPECT_EQ(dialog.ProcessedCount(), 2);
    EXPECT_EQ(rows.Get(0, 1), "101");
    EXPECT_EQ(rows.Get(1, 1), "");
    EXPECT_EQ(rows.Get(2, 1), "103");
    cmdtest::Uninstall();
}

TEST(CommandsOnTable, AProcessOverTheUnselectedRowsChangesExactlyTheirRecords) {
    cmdtest::Install();
    tabletree::TableTree tree(40);
    CRuleFolderTbl& folder = tree.table;
    folder.SearchCmdName = "名前の更新";
    folder.SearchCmd = "setvalue('name', '更新済'), 'ok'";
    folder.SearchCmdTarget = 2;
    folder.ActionFlags = 0x80 | 0x200;
    CStringsList rows;
    for (const TStringList& row : tree.List("")) rows.Add(new TStringList(row));
    ASSERT_EQ(rows.Count(), 40);
    // One element more than the 40 rows, for the leading entry that stands for no row. Index r * 2
    // is row r * 2 - 1, which gives 15 selected rows and leaves 25 for the process.
    std::vector<bool> grid(41, false);
    for (int r = 1; r <= 15; ++r) grid[static_cast<size_t>(r * 2)] = true;  // rows 1, 3, .. 29
    TCmdYesNoDlg* seen = nullptr;
    int count = -1;
    cmdtest::FakeCmdView::user = [&](TCmdYesNoDlg* d) {
        seen = d;
        EXPECT_EQ(d->RadioItems[0], "全部 40件");
        EXPECT_EQ(d->RadioItems[1], "選択 15件");
        EXPECT_EQ(d->RadioItems[2], "非選択 25件");
        // Has to be registered before OK is pressed, so that the end of the run cannot be missed.
        // The initial -1 in count would show that it was never called.
        d->SetOnDone([&](TCmdYesNoDlg* done) { count = done->ProcessedCount(); });
        d->OKBtnClick();
    };
    cmdtest::FakeCmdView::closeWhenDone = true;
    EXPECT_TRUE(folder.DoCommand(RfCmdMenu, tree.Caps(), &rows, 0, cmdtest::GridOf(grid), true));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(count, 25);
    // Lists the table again, since the rows handed to DoCommand are copies and would not prove
    // that the records were written.
    const std::vector<TStringList> after = tree.List("");
    const std::vector<std::string> a = tree.Cells(after, "T.a"), names = tree.Cells(after, "T.name");
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        const int value = std::stoi(a[i]);
        // Rebuilds the selection from the value in a, which equals the row number in the first
        // listing. For example, 7 must still be named n7, while 8 (even) and 31 (beyond the
        // selection) must carry the new name.
        const bool selected = value % 2 == 1 && value < 30;
        EXPECT_EQ(names[i], selected ? "n" + std::to_string(value) : std::string("更新済")) << value;
        changed += names[i] == "更新済";
    }
    EXPECT_EQ(changed, 25);
    cmdtest::Uninstall();
}
