// The relation check dialog on real tables: the relation grid, a check with its counts, the failing
// records corrected in the record editing dialog (CR LF shown, LF written; a value the column cannot hold
// refused and the dialog shown again), a check that ends by itself and one stopped with 中止 while the
// dialog's own loop runs, and a close during a check.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>
#include <QTimer>

#include "app/records/EditDlg.h"
#include "app/tables/KensaDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/KensaTh.h"
#include "rtl/ErrorReport.h"
#include "tests/folders/TableFolderUtil.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "views/MavoGrid.h"

namespace {

// Drives the relation check dialog against small tables made for each test. The fixture builds a
// product table whose values are looked up in a second table, and the tests start checks, then
// read the counts, the button states and the failing records. Modal dialogs are answered by
// timers, because the click that opens one does not return until it closes. Message boxes are
// replaced by hooks that append their text to this list, which SetUp empties.
std::vector<std::string> g_boxes;

// Counts the showings of the widget it filters.
struct Showings : QObject {
    int count = 0;
    // Returning false passes the event on, so the filtered widget still handles its own show.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++count;
        return false;
    }
};

class RelationCheckWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        g_boxes.clear();
        // Answers at once with IDOK, so no box blocks the run. The hook is global and stays set
        // until TearDown removes it.
        SetMessageBoxHook([](const AnsiString& text, const AnsiString&, int) {
            g_boxes.push_back(text.str());
            return IDOK;
        });
        Table("区分表", {{"赤"}, {"青"}});
        // Only 赤 is also in 区分表, so a check over these three rows inspects 3 and fails 2 (緑 and
        // 黄).
        std::vector<std::vector<std::string>> rows = {{"緑"}, {"黄"}, {"赤"}};
        items_ = Table("商品", rows);
        node_.RuleFolder = items_;
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        SilentPrintErr = false;
    }
    CRuleFolderTbl* Table(const char* name, const std::vector<std::vector<std::string>>& rows) {
        return tablefolder::Add(root_, dir_, name, {{"区分", OxrTypeString}}, rows);
    }
    // RelPairs is a flat list read in twos: the table's own column, then "table.column" of the
    // related one. It works on whatever items_ points to now, so a test that replaces items_ calls
    // it again.
    void Relate() {
        items_->RelPairs.Add("区分");
        items_->RelPairs.Add("区分表.区分");
    }
    // Waits for the worker before returning, so the counts and buttons can be read straight
    // afterwards.
    void Check(TKensaDlg& dialog) {
        dialog.StartBtn->Click();
        dialog.WaitForCheck();
    }

    // Members are destroyed in reverse order: node_, which points at a table, goes first, then
    // root_, and the scratch folder last.
    oxtest::TempDir dir_;
    CTopRuleFolder root_;
    CRuleFolderTbl* items_ = nullptr;
    CDbFolder node_{nullptr};
};

TEST_F(RelationCheckWindow, WithoutRelationsItSaysSoAndDoesNotOpen) {
    TKensaDlg dialog;
    EXPECT_FALSE(dialog.SetItems(&node_));
    EXPECT_EQ(g_boxes, std::vector<std::string>{"関連付けはありません"});
}

TEST_F(RelationCheckWindow, TheFailingRecordsAreCorrectedInTheEditingDialog) {
    Relate();
    TKensaDlg dialog;
    ASSERT_TRUE(dialog.SetItems(&node_));
    ASSERT_EQ(dialog.StringGrid1->RowCount(), 2);
    EXPECT_EQ(dialog.StringGrid1->Cells(1, 1), "区分表");
    EXPECT_EQ(dialog.StringGrid1->Cells(2, 1), "区分");
    dialog.show();
    Check(dialog);
    EXPECT_EQ(dialog.Edit1->Text(), "3");
    EXPECT_EQ(dialog.Edit2->Text(), "2");
    EXPECT_TRUE(dialog.EditBtn->Enabled());
    EXPECT_TRUE(dialog.StartBtn->Enabled());

    TEditDlg editor;
    // The dialog under test reaches the editor through this global, so it is cleared again before
    // the local editor goes out of scope.
    EditDlg = &editor;
    QTimer edit;
    QObject::connect(&edit, &QTimer::timeout, [&] {
        // The timer already ticks before the editor is up; ticks until then do nothing. It is
        // stopped before the edit so that the cells are typed only once.
        if (!editor.isVisible()) return;
        edit.stop();
        TMavoGrid* g = editor.Grid();
        // The heading row and the two failing records.
        ASSERT_EQ(g->RowCount(), 3);
        // 青 is in 区分表, so this record passes the next check. The two-line value below is not, so
        // it is left as the single failure whose stored line break can be examined.
        g->SetCells(1, 1, "青");
        g->SetCells(1, 2, "赤\r\n赤");
        editor.OKBtn->Click();
    });
    edit.start(10);
    dialog.EditBtn->Click();
    EditDlg = nullptr;
    EXPECT_EQ(dialog.GetEditCount(), 2);
    EXPECT_FALSE(dialog.EditBtn->Enabled());
    // Editing clears the old counts, which no longer describe the records.
    EXPECT_EQ(dialog.Edit1->Text(), "");

    Check(dialog);
    EXPECT_EQ(dialog.Edit2->Text(), "1");
    ASSERT_EQ(dialog.Failing.Count(), 1);
    EXPECT_EQ(dialog.Failing.Get(0)->Strings(0), "赤\n赤");
}

TEST_F(RelationCheckWindow, AnEditedValueItsColumnCannotHoldIsRefusedAndTheDialogShowsAgain) {
    tablefolder::Add(root_, dir_, "番号表", {{"番号", OxrTypeInt}}, {{"1"}, {"2"}});
    // 7 has no partner in 番号表, so exactly one record fails.
    CRuleFolderTbl* slips = tablefolder::Add(root_, dir_, "伝票", {{"番号", OxrTypeInt}}, {{"1"}, {"7"}});
    slips->RelPairs.Add("番号");
    slips->RelPairs.Add("番号表.番号");
    CDbFolder node{nullptr};
    node.RuleFolder = slips;
    TKensaDlg dialog;
    ASSERT_TRUE(dialog.SetItems(&node));
    dialog.show();
    Check(dialog);
    ASSERT_EQ(dialog.Edit2->Text(), "1");

    // The failing 7 typed over as "12abc": refused, the dialog shows again; then "2" is written.
    SetPrintErrBoxHook([](const AnsiString& text) { g_boxes.push_back(text.str()); });
    // SetUp silenced error reporting; it is switched on for this edit so that the refusal reaches
    // the hook above, and the former value is put back afterwards.
    const bool quiet = SilentPrintErr.exchange(false);
    TEditDlg editor;
    EditDlg = &editor;
    Showings showings;
    editor.installEventFilter(&showings);
    const char* typed[] = {"12abc", "2"};
    int acted = 0;
    QTimer edit;
    QObject::connect(&edit, &QTimer::timeout, [&] {
        // Acts once per showing. At the first, count is 1 and acted 0, so "12abc" is typed and
        // acted becomes 1; later ticks wait until the dialog shows again and count is 2, when "2"
        // is typed. The last test keeps the index inside typed.
        if (!editor.isVisible() || acted == showings.count || acted >= 2) return;
        editor.Grid()->SetCells(1, 1, typed[acted++]);
        editor.OKBtn->Click();
    });
    edit.start(10);
    dialog.EditBtn->Click();
    EditDlg = nullptr;
    SilentPrintErr = quiet;
    SetPrintErrBoxHook(nullptr);
    EXPECT_EQ(acted, 2);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("カラム「番号」に「12abc」は入りません。"), std::string::npos) << g_boxes[0];
    // The refused attempt does not count as an edit.
    EXPECT_EQ(dialog.GetEditCount(), 1);
    Check(dialog);
    EXPECT_EQ(dialog.Edit2->Text(), "0");
}

// Clicked as a user does, with nothing but the window's event loop running: 開始 ends by itself with its
// counts and the buttons back; 中止 clicked during a long check ends it early, the counts shown as they
// stood, the buttons back.
TEST_F(RelationCheckWindow, TheCheckEndsOrStopsWithTheButtonsBackInTheWindowsOwnLoop) {
    Relate();
    TKensaDlg small;
    ASSERT_TRUE(small.SetItems(&node_));
    small.show();
    QTest::mouseClick(small.StartBtn, Qt::LeftButton);
    // Runs the event loop while polling, in place of WaitForCheck, so the dialog has to notice the
    // end of the check by itself.
    QTRY_VERIFY_WITH_TIMEOUT(small.StartBtn->isEnabled(), 30000);
    EXPECT_EQ(small.Edit1->Text(), "3");
    EXPECT_EQ(small.Edit2->Text(), "2");
    EXPECT_TRUE(small.CloseBtn->isEnabled());
    EXPECT_TRUE(small.EditBtn->isEnabled());
    EXPECT_FALSE(small.StopBtn->isEnabled());
    small.close();

    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back({"v" + std::to_string(i)});
    items_ = Table("大", rows);
    node_.RuleFolder = items_;
    // The new table has no relations yet; without them SetItems would return false.
    Relate();
    TKensaDlg dialog;
    ASSERT_TRUE(dialog.SetItems(&node_));
    dialog.show();
    QTest::mouseClick(dialog.StartBtn, Qt::LeftButton);
    ASSERT_TRUE(dialog.StopBtn->isEnabled());
    // Clicked with no event loop run since the start, so the worker has had little time for its
    // 3000 rows and the count below stays short of them.
    QTest::mouseClick(dialog.StopBtn, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.StartBtn->isEnabled(), 30000);
    EXPECT_TRUE(dialog.CloseBtn->isEnabled());
    EXPECT_FALSE(dialog.StopBtn->isEnabled());
    // The worker object outlives its check, so its final count can be compared with the one shown.
    ASSERT_TRUE(dialog.Thread);
    EXPECT_LT(dialog.Thread->InspectedCount, 3000);
    EXPECT_EQ(dialog.Edit1->Text(), AnsiString(std::to_string(dialog.Thread->InspectedCount).c_str()));
}

TEST_F(RelationCheckWindow, ClosingDuringACheckStopsTheWorkerFirst) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 3000; ++i) rows.push_back({"v" + std::to_string(i)});
    items_ = Table("大", rows);
    node_.RuleFolder = items_;
    Relate();
    TKensaDlg dialog;
    ASSERT_TRUE(dialog.SetItems(&node_));
    dialog.show();
    dialog.StartBtn->Click();
    EXPECT_TRUE(dialog.Checking());
    EXPECT_FALSE(dialog.CloseBtn->Enabled());
    // 閉じる is disabled during a check, so the window itself is closed. No wait follows: the worker
    // must already have finished when close() returns, with rows left uninspected.
    dialog.close();
    ASSERT_TRUE(dialog.Thread);
    EXPECT_TRUE(dialog.Thread->Finished());
    EXPECT_LT(dialog.Thread->InspectedCount, 3000);
}

}  // namespace
