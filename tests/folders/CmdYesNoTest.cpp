// The confirm-and-run dialog's model and worker: the target counts from the grid's selection, which rows
// the operation sees for each choice, declining, the unseen run, the run states, messages and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "CmdYesNoTestUtil.h"
#include "folders/base/StringsList.h"
#include "rtl/Tick.h"

using cmdtest::FakeCmdView;
using cmdtest::GridOf;

namespace {

// Each test gets a fresh fixture, so `rows` and `grid` start empty. A test drives the dialog
// either through `ShowModal`, where the fake view plays the user, or by calling `FormShow`,
// `OKBtnClick_a` and `WaitForTh` in that order itself.
class CmdYesNo : public ::testing::Test {
protected:
    // Also clears the scripted user and `closeWhenDone`, which are static and would otherwise
    // carry over from the test before.
    void SetUp() override { cmdtest::Install(); }
    void TearDown() override { cmdtest::Uninstall(); }

    // n rows whose first cell is their index.
    void MakeRows(int n) {
        for (int i = 0; i < n; ++i) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(i).c_str()));
            rows.Add(row);
        }
    }
    // The first cells of the rows an operation was given.
    static std::vector<int> Seen(CStringsList* given) {
        std::vector<int> seen;
        for (int i = 0; i < given->Count(); ++i) seen.push_back(std::stoi(given->Get(i, 0).str()));
        return seen;
    }

    CStringsList rows;
    // Handed to the dialog by address through `GridOf`, so it must outlive the reads made by the
    // installed reader.
    std::vector<bool> grid;  // the fake grid: one flag per grid row, row 0 the header
};

}  // namespace

TEST_F(CmdYesNo, TargetChoicesCountTheGridSelection) {
    MakeRows(100);
    grid.assign(101, false);
    // Flags grid rows 3, 6, ... 90, which are data rows 2, 5, ... 89 because the header takes flag
    // 0: 30 selected, 70 not.
    for (int r = 1; r <= 30; ++r) grid[r * 3] = true;
    TCmdYesNoDlg dialog;
    dialog.SetParam(nullptr, nullptr, &rows, 0, GridOf(grid));
    EXPECT_EQ(dialog.RadioItems[0], "全部 100件");
    EXPECT_EQ(dialog.RadioItems[1], "選択 30件");
    EXPECT_EQ(dialog.RadioItems[2], "非選択 70件");

    TCmdYesNoDlg noGrid;
    // Starting at row 10 leaves 100 - 10 = 90 rows, and with no grid they all count as unselected.
    noGrid.SetParam(nullptr, nullptr, &rows, 10, nullptr);
    EXPECT_EQ(noGrid.RadioItems[0], "全部 90件");
    EXPECT_EQ(noGrid.RadioItems[1], "選択 0件");
    EXPECT_EQ(noGrid.RadioItems[2], "非選択 90件");
}

TEST_F(CmdYesNo, TheOperationSeesTheChosenRowsFromStart) {
    MakeRows(8);
    grid.assign(9, false);
    for (int r : {1, 3, 4, 8}) grid[r] = true;  // rows 0, 2, 3, 7
    struct Case {
        int target;
        bool withGrid;
        std::vector<int> expected;
    };
    // Start is 2, so rows 0 and 1 drop out before the choice applies. Row 0 is flagged, yet target
    // 1 yields only 2, 3 and 7.
    const Case cases[] = {
        {0, true, {2, 3, 4, 5, 6, 7}},
        {1, true, {2, 3, 7}},
        {2, true, {4, 5, 6}},
        {2, false, {2, 3, 4, 5, 6, 7}},  // nothing is selected without a grid
        {1, false, {}},                  // and so nothing is "選択"
    };
    for (const Case& c : cases) {
        TCmdYesNoDlg dialog;
        dialog.SetParam(nullptr, nullptr, &rows, 2, c.withGrid ? GridOf(grid) : nullptr);
        dialog.Target = c.target;
        std::vector<int> seen;
        // Runs on the worker's thread. The indices are copied out here because `Rows` holds the
        // chosen rows only during the run, and `seen` is read only after `WaitForTh`.
        dialog.RowOp = [&](TCmdYesNoDlg* d, TCmdYesNoDlgTh* worker) {
            EXPECT_NE(worker, nullptr);
            seen = Seen(d->Rows);
            return static_cast<int>(seen.size());
        };
        dialog.FormShow();
        dialog.OKBtnClick_a();
        EXPECT_EQ(dialog.WaitForTh(), 0);
        EXPECT_EQ(seen, c.expected) << "target " << c.target << " grid " << c.withGrid;
        EXPECT_EQ(dialog.ProcessedCount(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(dialog.Rows, &rows);  // given back
        // The cases share this list, so a run must leave all its rows in place for the next one.
        EXPECT_EQ(rows.Count(), 8);
    }
}

TEST_F(CmdYesNo, DecliningRunsNothingAndKeepsAsking) {
    MakeRows(3);
    bool ran = false;
    TCmdYesNoDlg dialog;
    dialog.SetParam(nullptr, nullptr, &rows, 0, nullptr);
    dialog.RowOp = [&](TCmdYesNoDlg*, TCmdYesNoDlgTh*) {
        ran = true;
        return 3;
    };
    dialog.CheckBox2Visible = true;
    dialog.CheckBox2Checked = true;
    // Cancelling has to reach the view's `Close`, since the fake modal loop ends only after a
    // close request that `FormCloseQuery` allows.
    FakeCmdView::user = [](TCmdYesNoDlg* d) { d->CancelBtnClick(); };
    EXPECT_EQ(dialog.ShowModal(), TCmdModalResult::Cancel);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(dialog.CheckBox2Checked);

    // Without a window nobody can confirm.
    cmdtest::Uninstall();
    TCmdYesNoDlg unseen;
    unseen.SetParam(nullptr, nullptr, &rows, 0, nullptr);
    // The copied operation still refers to the same `ran`, so a run started by either dialog would
    // show.
    unseen.RowOp = dialog.RowOp;
    EXPECT_EQ(unseen.ShowModal(), TCmdModalResult::Cancel);
    EXPECT_FALSE(ran);
}

TEST_F(CmdYesNo, ARunGoesThroughItsStatesAndLogsMessages) {
    MakeRows(5);
    TCmdYesNoDlg dialog;
    dialog.SetParam(nullptr, nullptr, &rows, 0, nullptr);
    dialog.CmdName = "単価の更新";
    dialog.CmdMessage = "単価を改めます";
    std::vector<std::string> captions;
    dialog.RowOp = [&](TCmdYesNoDlg* d, TCmdYesNoDlgTh* worker) {
        int n = 0;
        for (; n < d->Rows->Count(); ++n) {
            if (!worker->CheckContinue(n)) break;
            if (n == 1) worker->PrintMessage("2行目は更新できません");
        }
        return n;
    };
    bool closeRefused = false;
    // Called before the modal loop first serves synchronised calls, so the running state is
    // checked before any call the worker hands over that way is carried out.
    FakeCmdView::user = [&](TCmdYesNoDlg* d) {
        EXPECT_EQ(d->Label1Text, "処理「単価の更新」を実行します。");
        EXPECT_EQ(d->MemoText, "単価を改めます");
        d->OKBtnClick();
        EXPECT_EQ(d->Caption, "処理の実行 - 実行中");
        EXPECT_EQ(d->MemoColour, TCmdMemoColour::Lime);
        EXPECT_FALSE(d->OKVisible || d->CancelVisible);
        EXPECT_TRUE(d->AbortVisible && d->CountEnabled);
        closeRefused = !d->FormCloseQuery();
    };
    // The same button stops a run and later closes the window. The fake presses it once `Running`
    // is 0 and the caption has changed; without that press the modal loop would go on forever.
    FakeCmdView::closeWhenDone = true;
    EXPECT_EQ(dialog.ShowModal(), TCmdModalResult::Ok);
    EXPECT_TRUE(closeRefused);  // no closing while running
    EXPECT_EQ(dialog.Caption, "処理の実行 - 終了しました");
    EXPECT_EQ(dialog.Label2Text, "終了しました。");
    EXPECT_EQ(dialog.AbortCaption, "閉じる");
    EXPECT_EQ(dialog.MemoColour, TCmdMemoColour::Window);
    EXPECT_EQ(dialog.ProcessedCount(), 5);
    // The view can still be read after `ShowModal` because the dialog is in scope; the view's
    // destructor resets `LastView` to null.
    EXPECT_EQ(cmdtest::LastView()->memo, std::vector<std::string>{"2行目は更新できません"});
}

TEST_F(CmdYesNo, StoppingEndsTheRunAtTheNextCheck) {
    MakeRows(3);
    // Atomic because the worker sets it while the test thread polls it.
    std::atomic<bool> inside{false};
    TCmdYesNoDlg dialog;
    dialog.SetParam(nullptr, nullptr, &rows, 0, nullptr);
    dialog.RowOp = [&](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) {
        int n = 0;
        inside = true;
        // Ignores the row count on purpose: only a refusal from `CheckContinue` ends this loop.
        while (worker->CheckContinue(n)) {
            ++n;
            SleepMs(1);
        }
        return n;
    };
    dialog.FormShow();
    dialog.OKBtnClick_a();
    while (!inside) SleepMs(1);
    dialog.AbortBtnClick();
    // Checked before waiting, because the end of the run changes the display again.
    EXPECT_EQ(dialog.Caption, "処理の実行 - 中止中・・・");
    EXPECT_EQ(dialog.MemoColour, TCmdMemoColour::Red);
    dialog.WaitForTh();
    EXPECT_EQ(dialog.Running, 0);
    EXPECT_EQ(dialog.AbortCaption, "閉じる");
    EXPECT_GT(dialog.ProcessedCount(), 0);
}

// With 251 ms between shown counts, displays at about 0, 251 and 502 ms fit into the 600 ms run
// and the next would fall at 753. The start, the final count and the end bring the limit to 6.
TEST_F(CmdYesNo, CountsShowAtMostEvery251Ms) {
    MakeRows(1);
    TCmdYesNoDlg dialog;
    dialog.SetParam(nullptr, nullptr, &rows, 0, nullptr);
    dialog.RowOp = [&](TCmdYesNoDlg*, TCmdYesNoDlgTh* worker) {
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps: from
        // 4294967290 to 4 gives 10.
        const uint32_t start = TickCount32();
        int n = 0;
        while (TickCount32() - start < 600) worker->CheckContinue(++n);
        return n;
    };
    dialog.FormShow();
    // Taken after `FormShow`, so syncs made while showing the window are not charged to the run.
    const int syncsBefore = cmdtest::LastView()->syncs;
    dialog.OKBtnClick_a();
    dialog.WaitForTh();
    // The start, at most three counts within 600 ms, the final count and the end.
    EXPECT_LE(cmdtest::LastView()->syncs - syncsBefore, 6);
    // Shows that the worker reported far more often than the display was updated, so the low sync
    // count is not due to a slow loop.
    EXPECT_GT(dialog.ProcessedCount(), 1000);
}
