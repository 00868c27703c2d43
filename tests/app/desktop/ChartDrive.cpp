// The desktop check of the chart tab on the real program: under a virtual X display, runs talvenor over the
// sample's sales table with a folder whose summary sums 金額 by 担当者, clicks the folder in the tree and
// the "グラフ" tab as a user would, and checks the chart in each of the ten kinds from the "グラフ" menu:
// one bar per person with the sums of the table, the first bar's front in graph colour 0, the 3D view, one
// legend entry per pie slice, the Pareto line on a 0-100% right axis ending at 100. Pictures of the chart
// are saved when a folder is named for them.
//
//   chart_drive <sample-data folder> <sample sales.csv> [picture folder]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "charts/ChartEditDlg.h"
#include "charts/ChartPainter.h"
#include "charts/QvChart.h"
#include "tests/app/desktop/ChartFolder.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/Menus.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"

using namespace drive;

namespace {

// Packs the pixel with red in the low byte, green in the next and blue in the third, the order in
// which the colours below are written. Red 255, green 202, blue 202 thus gives 0xFF | 0xCA00 |
// 0xCA0000 = 0xCACAFF. The point must lie inside the image.
TColor PixelOf(const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return TColor(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

}  // namespace

// Prepares a temporary work folder, then queues steps of three parts: a condition to wait for, an
// action, and a name. The actions record their results through Check, and the exit code is worked
// out from the tally once RunTalvenor has returned.
int main(int argc, char** argv) {
    if (argc < 3) {
        // The early exits print the same "passed, failed" line as a full run, so whoever reads the
        // output finds one in each case.
        std::printf("usage: chart_drive <sample-data folder> <sales.csv> [picture folder]\n0 passed, 1 failed\n");
        return 1;
    }
    g_program = "chart_drive";
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    const Sales sales = ReadSales(QString::fromLocal8Bit(argv[2]));
    const QString pictures = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QTemporaryDir work;
    // The order matters: the tree is written only once the sales rows have been read and the
    // temporary folder is known to exist.
    if (sales.rows.empty() || !work.isValid() || !WriteChartTree(dataDir, work.path())) {
        std::printf("chart_drive: the sample or the tree file cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    // The sums of 金額 by 担当者, from the table's text.
    std::map<std::string, double> sums;
    // -1 means the heading has not been found. If either stays at -1, the loop over the rows adds
    // nothing and the map stays empty.
    int person = -1, amount = -1;
    for (size_t c = 0; c < sales.headings.size(); ++c) {
        if (sales.headings[c] == U("担当者")) person = int(c);
        if (sales.headings[c] == U("金額")) amount = int(c);
    }
    // A record too short to hold both columns is skipped, which keeps the two index reads in
    // range. A person's entry starts at 0, so rows of 100 and 250 for one person leave 350.
    for (const auto& rec : sales.rows)
        if (person >= 0 && amount >= 0 && int(rec.size()) > std::max(person, amount))
            sums[rec[person]] += std::atof(rec[amount].c_str());

    // The same stem as the chart.fld that WriteChartTree puts in this folder. The string must
    // outlive the run, because args holds a bare pointer into it.
    std::string base = QDir(work.path()).filePath("chart").toStdString();
    // The program gets two arguments, its name and the base path; the driver's own arguments are
    // not handed on.
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    Script script;

    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        // Searches the tree afresh on each call and gives null while the folder is not there, so
        // it serves both as a wait condition and to find the node to click.
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        // Pos counts from 1, so 1 means that the panel's text begins with the count label; a label
        // further along does not satisfy it.
        auto counted = [form] { return form->StatusBar1->PanelText(1).Pos("件数:") == 1; };
        TQvChart* chart = form->Chart2;
        // Grabs the whole main window, not just the chart. The image format follows from the
        // name's suffix, and the picture folder has to exist already, since saving does not create
        // it.
        auto save = [=](const char* name) {
            if (!pictures.isEmpty()) form->grab().save(QDir(pictures).filePath(name));
        };
        auto& steps = script.steps;
        // The steps capture by value, so they do not depend on this callback's locals still
        // existing when they run.
        steps.push_back({[=] { return node("担当者別売上") != nullptr; },
                         [=] {
                             // Emptied before the click, so that a count left from an earlier
                             // folder cannot satisfy the next step's condition.
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("担当者別売上"));
                         },
                         "the tree shows the summary folder"});
        steps.push_back({counted,
                         [=] {
                             QTabBar* bar = form->TabControl1->findChild<QTabBar*>();
                             // Tab indexes start at 0, so this is the fourth tab; a change in the
                             // order of the tabs has to be followed here.
                             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(3).center());
                         },
                         "the folder's records"});
        // The dialog pointer is tested before its thread is asked about. Waiting for the thread to
        // end keeps the checks from reading a chart that is still being built.
        steps.push_back({[=] { return chart->isVisible() && chart->SeriesCount() == 1 && form->ChartEditDlg &&
                                      !form->ChartEditDlg->IsThRunning(); },
                         [=] {
                             QApplication::processEvents();
                             const TChartSeries& s = *chart->Series(0);
                             // Needs as many bars as there are persons, and each bar's label,
                             // turned into UTF-8 like the map's keys, must be found with its sum
                             // less than 0.5 away. For a sum of 1200, a bar of 1199.6 passes and
                             // one of 1199.5 does not.
                             bool same = s.Count() == int(sums.size());
                             for (int i = 0; i < s.Count(); ++i) {
                                 auto it = sums.find(Cp932ToUtf8(s.Label(i)));
                                 same = same && it != sums.end() && std::fabs(it->second - s.Value(i)) < 0.5;
                             }
                             Check(same, U("the chart tab shows one bar per person with the table's sums of 金額 (") +
                                             std::to_string(s.Count()) + " of " + std::to_string(sums.size()) + ")");
                             // Both pixel checks below read this one image, using the chart's own
                             // coordinates as pixel positions.
                             const QImage img = chart->grab().toImage();
                             Check(chart->width() > 200 && chart->height() > 200 && !chart->PointBoxes.empty() &&
                                       !chart->PointBoxes[0].empty(),
                                   "the chart fills the tab (" + std::to_string(chart->width()) + " x " +
                                       std::to_string(chart->height()) + ")");
                             // Without a box for the first bar there is nothing to sample. Closing
                             // here leaves the later steps undone, which the final tally counts as
                             // a failure.
                             if (chart->PointBoxes.empty() || chart->PointBoxes[0].empty()) {
                                 form->Close();
                                 return;
                             }
                             // The first index is the series, the second the point within it.
                             const TChartRect b = chart->PointBoxes[0][0];
                             Check(PixelOf(img, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2) == TColor(0xCACAFF),
                                   "the first bar's front is graph colour 0 (255, 202, 202)");
                             // Samples halfway into the depth, to the right of the front face:
                             // with a right edge of 100 and a depth of 12, the pixel column is
                             // 106.
                             Check(chart->View3D && chart->Depth > 0 &&
                                       PixelOf(img, b.Right + chart->Depth / 2, (b.Top + b.Bottom) / 2) != TColor(0xCACAFF),
                                   "the bars stand in 3D with a darker side");
                             save("talvenor-chart-0.png");
                         },
                         "the chart tab's bars"});
        // Every kind from the menu; each is checked once its rebuild has ended.
        for (int kind = 1; kind < 10; ++kind) {
            // Each kind takes two steps, one to choose it and one to check it, which makes 18
            // steps after the three above. Kind 0 is not chosen here because its picture was
            // already saved by the bar step. The menu item is clicked only while no rebuild is
            // running.
            steps.push_back({[=] { return !form->ChartEditDlg->IsThRunning(); },
                             [=] { form->ChartKindItems[kind]->Click(); },
                             "choosing kind " + std::to_string(kind)});
            // Both parts are needed: an idle thread alone could still mean the previous kind, and
            // the new kind alone could mean a rebuild still under way.
            steps.push_back({[=] { return chart->GraphKind == kind && !form->ChartEditDlg->IsThRunning(); },
                             [=] {
                                 QApplication::processEvents();
                                 // repaint draws at once rather than queuing, so the checks and
                                 // the picture follow a finished drawing.
                                 chart->repaint();
                                 Check(chart->SeriesCount() > 0, "kind " + std::to_string(kind) + " draws series (" +
                                                                     std::to_string(chart->SeriesCount()) + ")");
                                 // The legend, the slices and the persons in the table must all
                                 // agree in number.
                                 if (kind == 3) {
                                     const auto legend = ChartPainter::LegendItems(*chart);
                                     Check(chart->Series(0)->Kind() == skPie &&
                                               int(legend.size()) == chart->Series(0)->Count() &&
                                               int(legend.size()) == int(sums.size()),
                                           "the pie's legend has one entry per slice (" + std::to_string(legend.size()) + ")");
                                 }
                                 if (kind == 7) {
                                     // The line is expected as the last series. The pointer cast
                                     // yields null for another series type, so the check then
                                     // fails without reading the rest.
                                     const TChartSeries& line = *chart->Series(chart->SeriesCount() - 1);
                                     Check(dynamic_cast<const TPaLineSeries*>(&line) && line.UseRightAxis &&
                                               chart->RightAxis.Visible && chart->RightAxis.Minimum == 0 &&
                                               chart->RightAxis.Maximum == 100 &&
                                               std::fabs(line.Value(line.Count() - 1) - 100) < 1e-9,
                                           "the Pareto line runs on a 0-100% right axis up to 100");
                                 }
                                 save(("talvenor-chart-" + std::to_string(kind) + ".png").c_str());
                                 // The last kind closes the window, so that RunTalvenor can return
                                 // and the tally be printed.
                                 if (kind == 9) form->Close();
                             },
                             "kind " + std::to_string(kind)});
        }
        // Started only after the whole list has been filled.
        script.Start();
    });
    // A run that stopped before its last step counts as one more failure: 12 good checks and a
    // step never reached print "12 passed, 1 failed", and the exit code is 1.
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
