// The desktop check of a chart range turned into a folder, on the real program under a virtual X display:
// over the sample's sales table, the folder summing 金額 by 担当者 (sorted by 担当者) is clicked in the tree
// and its chart tab shown; a rectangle is dragged with the mouse over three bars, the
// value range switched off in the range frame and its OK pressed; the narrowed chart draws those three
// categories. "設定を新規フォルダに保存(&F)" from the chart menu then makes a child folder, which, clicked in the
// tree, summarises to exactly the categories the narrowed chart drew.
//
//   chart_range_drive <sample-data folder> <sample sales.csv>
#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChtRangeFrame.h"
#include "charts/QvChart.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SummaryMod.h"
#include "tests/app/desktop/ChartFolder.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/Menus.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"

using namespace drive;

namespace {

// Gives the first series' categories in their order in the chart, as UTF-8, or an empty list while
// the chart has no series.
std::vector<std::string> Labels(const TQvChart* chart) {
    std::vector<std::string> out;
    if (chart->SeriesCount() < 1) return out;
    const TChartSeries& s = *chart->Series(0);
    for (int i = 0; i < s.Count(); ++i) out.push_back(Cp932ToUtf8(s.Label(i)));
    return out;
}

// Puts a comma before each entry once there is text: "a" and "b" give "a,b", and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ",") + s;
    return out;
}

}  // namespace

// Queues its steps as condition, action and name. The labels seen before and after narrowing are
// carried from step to step, so that the last one can compare the new folder's chart with the
// narrowed chart.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: chart_range_drive <sample-data folder> <sales.csv>\n0 passed, 1 failed\n");
        return 1;
    }
    g_program = "chart_range_drive";
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    if (!work.isValid() || !WriteChartTree(dataDir, work.path())) {
        std::printf("chart_range_drive: the sample or the tree file cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    std::string base = QDir(work.path()).filePath("chart").toStdString();
    // args points into base, so both must live until RunTalvenor has returned.
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    Script script;
    // Held through shared pointers because the steps capture by value: each copy points to the
    // same object, so what one step stores a later one can read.
    auto narrowed = std::make_shared<std::vector<std::string>>();
    auto all = std::make_shared<std::vector<std::string>>();
    auto name = std::make_shared<AnsiString>();

    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        auto counted = [form] { return form->StatusBar1->PanelText(1).Pos("件数:") == 1; };
        TQvChart* chart = form->Chart2;
        // False while the dialog does not exist yet, so the thread is asked about only on a real
        // dialog.
        auto settled = [=] { return form->ChartEditDlg && !form->ChartEditDlg->IsThRunning(); };
        auto& steps = script.steps;
        steps.push_back({[=] { return node("担当者別売上") != nullptr; },
                         [=] {
                             // Cleared before the click, or an old count could let the next step
                             // start too early.
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("担当者別売上"));
                         },
                         "the tree shows the summary folder"});
        steps.push_back({counted,
                         [=] {
                             QTabBar* bar = form->TabControl1->findChild<QTabBar*>();
                             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(3).center());
                         },
                         "the folder's records"});
        // Does nothing but wait for the chart to stand; the step after it makes its own demand on
        // the number of categories.
        steps.push_back({[=] { return chart->isVisible() && chart->SeriesCount() == 1 && settled(); },
                         [] {},  // the summary stands sorted by its viewpoint, 担当者, ascending
                         "the chart tab"});
        // At least four categories are required so that cutting to three is a real change. With
        // three from the start, the later wait for a count of 3 would hold before OK had any
        // effect.
        steps.push_back({[=] { return chart->SeriesCount() == 1 && chart->Series(0)->Count() >= 4 && settled(); },
                         [=] {
                             // Pending events and a direct repaint come first, so that the boxes
                             // read below belong to the chart as it now stands.
                             QApplication::processEvents();
                             chart->repaint();
                             *all = Labels(chart);
                             // The boxes of the first and third bars; index 2 exists because the
                             // condition asked for four or more points.
                             const TChartRect b0 = chart->PointBoxes[0][0], b2 = chart->PointBoxes[0][2];
                             // The drag starts in the middle of the first bar, 2 pixels above its
                             // foot, and ends in the middle of the third, 3 pixels below the top
                             // of the chart area. It therefore spans three categories and nearly
                             // the full height.
                             const QPoint from((b0.Left + b0.Right) / 2, b0.Bottom - 2);
                             const QPoint to((b2.Left + b2.Right) / 2, chart->ChartRect.Top + 3);
                             QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
                             // Eight moves, the last landing on the end point. Multiplying before
                             // dividing keeps rounding from adding up: over 100 pixels the third
                             // move is at 300 / 8, rounded to 38, and the eighth at exactly 100.
                             for (int k = 1; k <= 8; ++k)
                                 QTest::mouseMove(chart, from + (to - from) * k / 8);
                             QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);
                             TChtRangeFrame* frame = form->ChartEditDlg->ChtRangeFrame;
                             Check(frame->isVisible(), "the range frame shows after the drag");
                             // Labels and edit texts are compared as they are; they are turned
                             // into UTF-8 only for the message.
                             Check(frame->XCheckBox->Checked() && frame->FromXEdit->Text() == chart->Series(0)->Label(0) &&
                                       frame->ToXEdit->Text() == chart->Series(0)->Label(2),
                                   "the frame's horizontal range runs from the first to the third category (" +
                                       Cp932ToUtf8(frame->FromXEdit->Text()) + " ~ " + Cp932ToUtf8(frame->ToXEdit->Text()) + ")");
                             // The drag also spans a range of values, so this is switched off
                             // before OK; otherwise the values could narrow the chart as well as
                             // the categories.
                             QTest::mouseClick(frame->YCheckBox, Qt::LeftButton);
                             QTest::mouseClick(frame->OkBtn, Qt::LeftButton);
                         },
                         "the sorted chart"});
        // The count of 3 tells the narrowed chart from the earlier one, which had at least four
        // categories.
        steps.push_back({[=] { return chart->SeriesCount() == 1 && chart->Series(0)->Count() == 3 && settled(); },
                         [=] {
                             *narrowed = Labels(chart);
                             // The full list holds four or more labels by now, so begin() + 3
                             // stays inside it. Names and order must both match.
                             Check(*narrowed == std::vector<std::string>(all->begin(), all->begin() + 3),
                                   "OK narrows the chart to the three categories (" + Joined(*narrowed) + ")");
                             // Has to be set before the folder is made, since the call below runs
                             // without a user to answer it.
                             TChartEditDlg::ReportNewFolder = false;  // no box to close
                             CRuleFolder* made = form->ChartEditDlg->MakeFolActExecute();
                             Check(made != nullptr, U("設定を新規フォルダに保存(&F) makes a folder"));
                             // The name is kept because the remaining steps find the new folder in
                             // the tree by it.
                             if (made) *name = made->Name;
                             // The new folder is a child of this node, which is opened so that the
                             // child can be clicked.
                             if (TTreeNode* parent = node("担当者別売上")) parent->Expand(false);
                         },
                         "the narrowed chart"});
        steps.push_back({[=] { return node(name->c_str()) != nullptr; },
                         [=] {
                             // The count still belongs to the parent folder, so it is emptied
                             // before the new one is clicked.
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node(name->c_str()));
                         },
                         "the new folder in the tree"});
        // The narrowed chart is also visible, settled and of one series, so those tests alone
        // could pass on the old state. The fresh count and a summary that is no longer filtered
        // show that the new folder's own chart has come.
        steps.push_back({[=] {
                             return counted() && chart->isVisible() && chart->SeriesCount() == 1 && settled() &&
                                    form->ChartEditDlg->GetSummaryMod() && !form->ChartEditDlg->GetSummaryMod()->IsFiltered();
                         },
                         [=] {
                             QApplication::processEvents();
                             // Comparing the vectors checks number, names and order together, so
                             // an extra, missing or moved category fails.
                             Check(Labels(chart) == *narrowed, "the new folder summarises to the narrowed categories (" +
                                                                   Joined(Labels(chart)) + ")");
                             // Closing would ask whether to save the changed folder tree: the run ends here.
                             QApplication::exit(0);
                         },
                         "the new folder's chart"});
        script.Start();
    });
    // If a step's condition never came true, the steps left over add one failure, even when no
    // check failed before.
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
