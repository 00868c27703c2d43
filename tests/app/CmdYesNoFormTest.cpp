// The confirm-and-run window over a folder's process: the target counts from a real grid's selection, はい
// runs the process with the count shown and closes with 閉じる, いいえ runs nothing, a long process name
// widens the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/workers/CmdYesNoForm.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CodePage.h"
#include "vcl/QtText.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioGroup.h"
#include "views/StringGridEx.h"

namespace {

// Takes the first visible window of this class among the application's top-level widgets, null if
// there is none; a form that exists but is hidden is passed over.
TCmdYesNoForm* OpenForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TCmdYesNoForm*>(w); f && f->isVisible()) return f;
    return nullptr;
}

// Runs act on the window once it shows.
void WhenShown(std::function<void(TCmdYesNoForm*)> act) {
    // The zero timer fires only once an event loop runs, here while DoCommand keeps its window
    // open, so WhenShown has to be called before DoCommand. What act captures by reference must
    // live until then.
    QTimer::singleShot(0, [act] {
        TCmdYesNoForm* f = OpenForm();
        // A failed ASSERT leaves this lambda only: act is skipped and the test body goes on.
        ASSERT_NE(f, nullptr);
        (void)QTest::qWaitForWindowExposed(f);
        act(f);
    });
}

class CmdYesNoForm : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCmdYesNoWindows();
        folder.SumCmdName = "集計加工";
        folder.SumCmdNote = "列 b を埋めます";
        folder.SumCmd = "setvalue('t.b', 'x')";  // the folder has no table of its own
        TStringList names;
        names.Add("t.b");
        caps.Remake(&names);
        for (int i = 0; i < 4; ++i) {
            auto* row = new TStringList;
            row->Add("");
            rows.Add(row);
        }
        // One heading row and four data rows, so grid row 2 is data row 1. With it selected the
        // window has to count 4 in all, 1 selected and 3 not selected.
        grid.SetRowCount(5);
        grid.SetRowSelects(2, true);
    }
    void TearDown() override {
        // These settings are not members of the fixture and would outlast it, so each test takes
        // them back.
        SetCmdYesNoViewFactory(nullptr);
        SetGridSelectionReader(nullptr);
    }

    CRuleFolder folder{nullptr};
    CCapInfoList caps;
    CStringsList rows;
    TStringGridEx grid{nullptr};
};

}  // namespace

TEST_F(CmdYesNoForm, YesRunsTheProcessOverTheChosenRowsAndShowsTheCount) {
    // Set at the end of the lambda; without it the test could not tell that the checks inside were
    // reached.
    bool checked = false;
    WhenShown([&](TCmdYesNoForm* f) {
        EXPECT_EQ(ToAnsi(f->windowTitle()), "処理の実行");
        EXPECT_EQ(f->Label1->Caption(), "処理「集計加工」を実行します。");
        EXPECT_EQ(ToAnsi(f->Memo1->toPlainText()), "列 b を埋めます");
        EXPECT_EQ(ToAnsi(f->RadioGroup1->Button(0)->text()), "全部 4件");
        EXPECT_EQ(ToAnsi(f->RadioGroup1->Button(1)->text()), "選択 1件");
        EXPECT_EQ(ToAnsi(f->RadioGroup1->Button(2)->text()), "非選択 3件");
        EXPECT_FALSE(f->EditBtn->isVisible());  // no formula editor yet
        QTest::mouseClick(f->RadioGroup1->Button(2), Qt::LeftButton);
        QTest::mouseClick(f->OKBtn, Qt::LeftButton);
        // Waits up to 500 times 10 ms, about five seconds, while qWait lets events through. On a
        // timeout the loop just ends and the title check below fails.
        for (int i = 0; i < 500 && ToAnsi(f->AbortBtn->text()) != "閉じる"; ++i) QTest::qWait(10);
        EXPECT_EQ(ToAnsi(f->windowTitle()), "処理の実行 - 終了しました");
        EXPECT_EQ(ToAnsi(f->CountEdit->text()), "3");
        EXPECT_FALSE(f->OKBtn->isVisible());
        checked = true;
        // Closing lets DoCommand return, so this is the last use of f.
        QTest::mouseClick(f->AbortBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 0, &grid, true));
    EXPECT_TRUE(checked);
    EXPECT_EQ(rows.Get(0, 0), "x");
    EXPECT_EQ(rows.Get(1, 0), "");  // grid row 2, selected
    EXPECT_EQ(rows.Get(2, 0), "x");
    EXPECT_EQ(rows.Get(3, 0), "x");
}

TEST_F(CmdYesNoForm, NoRunsNothing) {
    WhenShown([](TCmdYesNoForm* f) { QTest::mouseClick(f->CancelBtn, Qt::LeftButton); });
    EXPECT_FALSE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 0, &grid, true));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rows.Get(i, 0), "");
}

TEST_F(CmdYesNoForm, ALongProcessNameWidensTheWindow) {
    folder.SumCmdName = AnsiString(std::string(30, 'W').c_str()) + "の長い長い処理名";
    int width = 0, labelWidth = 0;
    WhenShown([&](TCmdYesNoForm* f) {
        // The sizes are copied out while the window is open, as f is not to be used after
        // DoCommand returns.
        width = f->width();
        labelWidth = f->Label1->Width();
        QTest::keyClick(f, Qt::Key_Escape);  // いいえ
    });
    EXPECT_FALSE(folder.DoCommand(RfCmdSumMenu, &caps, &rows, 0, &grid, true));
    EXPECT_GT(labelWidth, 360);
    // The window follows the label with a fixed 32 added: a label 400 wide needs a window of 432.
    EXPECT_EQ(width, labelWidth + 32);
}
