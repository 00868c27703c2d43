// Error reporting through the windows: PrintErr's box and operation-log row, PrintLog into the log
// window, the statistics dumps and the about box.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include <QTimer>

#include "app/boxes/QvMessageDlg.h"
#include "app/log/AboutBox.h"
#include "app/log/DebugInfoForm.h"
#include "app/log/ErrorReporting.h"
#include "app/log/LogForm.h"
#include "app/log/StatisticsTable.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "script/core/MacroGlobals.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/RichEdit.h"

namespace {
// Filled by KeepRow with the category and text of each operation-log row, in the order written. It
// lives at file level, so SetUp must empty it or one test would count another's rows.
std::vector<std::pair<std::string, AnsiString>> g_rows;
void KeepRow(const char* category, const AnsiString& text) { g_rows.emplace_back(category, text); }

// Turns error reporting on around each test and captures the log rows in g_rows. All of this is
// global state, so TearDown undoes it even when a test stops at a failed ASSERT.
struct Reporting : ::testing::Test {
    void SetUp() override {
        g_rows.clear();
        InstallErrorReporting();
        SetOperationLogHook(KeepRow);
    }
    void TearDown() override {
        SetOperationLogHook(nullptr);
        RemoveErrorReporting();
        // The first test sets this flag; left on, it would suppress the box that the next tests
        // wait for.
        SilentPrintErr = false;
    }
};
}  // namespace

TEST_F(Reporting, QuietPrintErrOnlyLogsAndKeepsTheText) {
    SilentPrintErr = true;
    bool boxShown = false;
    // Runs once events are processed: inside the box's own loop if one opened, otherwise in the
    // processEvents call below.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TQvMessageDlg*>(w) && w->isVisible()) boxShown = true;
    });
    // The result is the length of the formatted text: "x/7" gives 3.
    EXPECT_EQ(PrintErr("%s/%d", "x", 7), 3);
    QApplication::processEvents();
    EXPECT_FALSE(boxShown);
    ASSERT_EQ(g_rows.size(), 1u);
    EXPECT_EQ(AnsiString(g_rows[0].first.c_str()), AnsiString("エラー"));
    EXPECT_EQ(g_rows[0].second, AnsiString("x/7"));
    EXPECT_EQ(PrintErrStr(), AnsiString("x/7"));
    // The length is the text's bytes in Shift_JIS.
    EXPECT_EQ(PrintErr("フォルダ %s が見つかりません。", "A"), AnsiString("フォルダ A が見つかりません。").Length());
}

TEST_F(Reporting, PrintErrShowsTheErrorBox) {
    AnsiString caption, message;
    int buttons = -1;
    // Queued before PrintErr because the box holds the call until it is answered. The timer fires
    // within that wait, reads the box and presses Return, which lets PrintErr go on.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible()) {
                caption = d->Caption();
                message = d->Label1->Caption();
                buttons = d->ButtonList->Count();
                QTest::keyClick(d, Qt::Key_Return);
            }
    });
    PrintErr("表 %s を開けません。", "売上");
    EXPECT_EQ(caption, AnsiString("エラー"));
    EXPECT_EQ(message, AnsiString("表 売上 を開けません。"));
    EXPECT_EQ(buttons, 1);
    // The box does not replace the log row; both come from the one call.
    EXPECT_EQ(g_rows.size(), 1u);
}

TEST_F(Reporting, TheLowerLayersQuestionsUseTheSameBox) {
    AnsiString caption;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible()) {
                caption = d->Caption();
                QTest::keyClick(d, Qt::Key_Escape);
            }
    });
    // Escape on a yes/no question counts as No, so the caller gets IDNO.
    EXPECT_EQ(QvMessageBox(AnsiString("削除しますか？"), AnsiString("削除の確認"), MB_YESNO), IDNO);
    EXPECT_EQ(caption, AnsiString("削除の確認"));
}

TEST_F(Reporting, PrintLogWritesOnlyWhileTheLogWindowShows) {
    // -1 means nothing was written: first with no log window made, then with one made but still
    // hidden.
    EXPECT_EQ(PrintLog("%s", "nothing"), -1);
    FormLog = new TFormLog(nullptr);
    EXPECT_EQ(PrintLog("%s", "hidden"), -1);
    FormLog->Show();
    QApplication::processEvents();
    // 10 bytes: two for each of the three kanji, two for the digits and two for the spaces.
    EXPECT_EQ(PrintLog("検索 %d 件", 12), AnsiString("検索 12 件").Length());
    ASSERT_EQ(FormLog->RichEdit1->LineCount(), 1);
    AnsiString line = FormLog->RichEdit1->Line(0);
    // AnsiString counts from 1, so this is the first character. The line opens with a prefix in
    // angle brackets, and the logged text starts right after the first ">".
    EXPECT_EQ(line[1], '<');
    EXPECT_EQ(line.SubString(line.Pos(">") + 1, line.Length()), AnsiString("検索 12 件"));
    FormLog->Close();  // the close box hides the window
    QApplication::processEvents();
    EXPECT_NE(FormLog, nullptr);
    EXPECT_EQ(PrintLog("%s", "after"), -1);
    // Deleting the window also resets the global pointer, which the next line relies on.
    delete FormLog;
    EXPECT_EQ(FormLog, nullptr);
}

TEST(Statistics, RunsOfEqualCountersAreWrittenOnce) {
    int counters[6] = {0, 0, 0, 5, 2, 2};
    // Neighbouring equal values share one range: indexes 0 to 2 hold 0, index 3 stands alone with
    // 5, and 4 to 5 hold 2. A run of one is written without a dash.
    EXPECT_EQ(TStatEntry("st_Insert_bb", counters, 6).Dump(), AnsiString("st_Insert_bb => [0-2] 0; [3] 5; [4-5] 2; "));
    int one[1] = {9};
    EXPECT_EQ(TStatEntry("a", one, 1).Dump(), AnsiString("a => [0] 9; "));
}

TEST(Statistics, ClearZeroesTheSelectedArrays) {
    TDebugInfoForm form;
    ASSERT_EQ(form.ListBox1->Count(), static_cast<int>(StatisticsTable().size()));
    EXPECT_EQ(form.ListBox1->Items(0), AnsiString("st_QvStrMacro_ar"));
    // Non-zero values, one of them in the last slot, make the clearing visible. Without it the
    // first line would read "[0-2] 0; [3] 4; [4-19] 0; ".
    st_QvStrMacro_ar[3] = 4;
    st_RunCmdsHir_ar[19] = 8;
    form.ListBox1->SetSelected(0, true);
    form.ListBox1->SetSelected(1, true);
    // Button2 clears the selected arrays and Button1 writes them out, so the order matters.
    form.Button2Click();
    form.Button1Click();
    ASSERT_EQ(form.Rich->LineCount(), 2);
    EXPECT_EQ(form.Rich->Line(0), AnsiString("st_QvStrMacro_ar => [0-19] 0; "));
    EXPECT_EQ(form.Rich->Line(1), AnsiString("st_RunCmdsHir_ar => [0-19] 0; "));
}

TEST(Statistics, TheWindowListsTheCounterArraysInOrderWithTheirLengths) {
    // Every name selected with the keyboard, cleared and shown with the buttons: one line per array, in
    // the table's order, each a single run of zeros over the array's length.
    const std::vector<std::pair<const char*, int>> expected = {
        {"st_QvStrMacro_ar", 20},   {"st_RunCmdsHir_ar", 20},   {"st_RuleFolder_ar", 20},
        {"st_RuleMacro_ar", 20},    {"st_cash_data_ar", 10},    {"st_RecSelect_ar", 10},
        {"st_Insert_bb", 10},       {"st_CompSimple_ar", 10},   {"st_AddRec_OX_ar", 10},
        {"st_OX_add_i_rec_ar", 10}, {"st_OX_read_blk_ar", 12},  {"st_OX_upd_xxx_ar", 10},
        {"st_OX_f_io_ar", 15},      {"st_OX_err_check_ar", 10}, {"st_WriteStringIndex_ar", 10},
        {"st_InsertSp_ar", 10}};
    TDebugInfoForm form;
    ShowAndWait(&form);
    // The click gives the list the keyboard focus, so that Ctrl+A reaches it and selects every
    // name.
    QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      form.ListBox1->visualItemRect(form.ListBox1->item(0)).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_EQ(form.Rich->LineCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(form.Rich->Line(static_cast<int>(i)),
                  AnsiString(expected[i].first) + CFormat(" => [0-%d] 0; ", expected[i].second - 1));
    form.Close();
}

TEST(AboutBox, NameAndVersionStandCentredTogether) {
    TAboutBox box;
    ShowAndWait(&box);
    EXPECT_EQ(box.Version->Caption(), AnsiString("Version 3.6.0 (64ビット)"));
    int gap = box.Version->Left() - (box.ProductName->Left() + box.ProductName->Width());
    EXPECT_EQ(gap, 8);
    // Name, gap of 8 and version are centred as one block. With a panel of 400, a name of 100 and
    // a version of 92, the name starts at 100 and 100 remain on the right.
    EXPECT_EQ(box.ProductName->Left(),
              (box.Panel1->Width() - box.ProductName->Width() - box.Version->Width() - 8) / 2);
    box.Close();
}

TEST(AboutBox, CtrlClickOnThePictureAlsoOpensTheStatistics) {
    // The plain click comes first: the statistics window opened by the Ctrl click stays up and
    // would spoil the check that a plain click opens none.
    for (bool ctrl : {false, true}) {
        auto* box = new TAboutBox;
        ShowAndWait(box);
        QTest::mouseClick(box->Image1, Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, QPoint(20, 20));
        QApplication::processEvents();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(DebugInfoForm != nullptr && DebugInfoForm->isVisible(), ctrl);
        delete box;
    }
    // Closing the about box leaves the statistics window alive, so it is removed here.
    delete DebugInfoForm;
}
