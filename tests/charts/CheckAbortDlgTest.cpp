// The shaping worker and its progress window: quick work needs no window, 中止 stops slow work, the
// worker's questions are answered on the GUI thread, and closing while a question waits answers No.
#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <thread>

#include "FakeChartData.h"
#include "ChartBoxHook.h"
#include "charts/CheckAbortDlg.h"
#include "vcl/controls/Button.h"
#include "rtl/ErrorReport.h"
#include "tests/QtTestSupport.h"

TEST(CheckAbortDlg, ShapesInTheWorkerAndKeepsQuietErrors) {
    SilentPrintErr = false;
    std::vector<AnsiString> asked;
    ChartBoxHook boxes([&](const AnsiString& text, const AnsiString&, bool) {
        EXPECT_TRUE(IsMainThread());
        asked.push_back(text);
        return false;
    });
    TChart chart;
    bool quietInside = false;
    TCheckAbortDlg::RunShaping(nullptr, [&](TCheckAbortTh* th) {
        quietInside = SilentPrintErr;
        TShapeSettings set;
        set.GraphKind = 7;
        TChartShaper(set, th->ShapeHooks()).Shape(chart, FakeChartData::OneSeries({3}));
    });
    EXPECT_TRUE(quietInside);
    EXPECT_FALSE(SilentPrintErr);
    ASSERT_EQ(asked.size(), 1u);  // the Pareto refusal, shown on the GUI thread
    EXPECT_EQ(asked[0], "データが１つしかありません。");
    EXPECT_EQ(chart.SeriesCount(), 1);
}

TEST(CheckAbortDlg, AbortButtonStopsSlowWork) {
    TCheckAbortDlg* current = nullptr;
    bool shown = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!current || !current->isVisible()) return;
        shown = true;
        current->AbortBtn->Click();
    });
    watch.start();
    std::atomic<int> loops{0};
    TCheckAbortDlg::RunShaping(nullptr, [&](TCheckAbortTh* th) {
        for (int i = 0; i < 1000 && !th->CheckAbort(); ++i) {
            ++loops;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }, true, &current);
    EXPECT_TRUE(shown);  // the window came after the pumping
    EXPECT_LT(loops, 1000);
    EXPECT_EQ(current, nullptr);
}

TEST(CheckAbortDlg, ClosingWhileAQuestionWaitsAnswersNo) {
    int boxes = 0;
    ChartBoxHook hook([&](const AnsiString&, const AnsiString&, bool) { return ++boxes, true; });
    std::atomic<int> answer{-1};
    {
        TCheckAbortDlg dlg;
        dlg.StartTh([&](TCheckAbortTh* th) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            answer = th->AskYesNo("続けますか？", "継続の確認") ? 1 : 0;
        });
    }  // the host goes: the worker is stopped and waited for
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(boxes, 0);

    TCheckAbortDlg dlg;
    dlg.StartTh([&](TCheckAbortTh* th) { answer = th->AskYesNo("続けますか？", "継続の確認") ? 1 : 0; });
    dlg.Worker()->WaitFor();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(boxes, 1);
}
