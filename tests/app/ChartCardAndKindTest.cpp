// The main window's chart tab on the bundled sample, driven with clicks: the chart card opened from the
// card button leaves the tab's chart drawn while it shows and after it closes, and a Pareto chart the
// data cannot make (its message shown) leaves the kind box, the kind menu and the chart on the bar chart
// it is.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include "app/commands/ChartPanel.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "cards/sumcard/GraCardDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/ToolBar.h"

namespace {

struct ChartTab : SampleWindow {
    // The listed folder's chart shown and drawn.
    void ShowChart(const char* folder) {
        List(folder);
        Tab(3);
        ASSERT_NE(w->ChartEditDlg, nullptr);
        for (int i = 0; i < 300 && (w->Chart2->SeriesCount() == 0 || w->ChartEditDlg->IsThRunning()); ++i)
            QTest::qWait(10);
        ASSERT_GT(w->Chart2->SeriesCount(), 0);
    }
    // The listed folder's own summary: columns by stored name, the last one summed.
    void Summarise(std::vector<const char*> columns) {
        CRuleFolder* def = NodeRuleFolder(w->ListedTreeNode);
        def->SumCapInfoList = std::make_unique<CCapInfoList>();
        for (const char* column : columns)
            def->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName(column))));
        w->SumCapsChanged(nullptr);
    }
    // The chart's points, series by series.
    std::vector<int> Points() {
        std::vector<int> points;
        for (int i = 0; i < w->Chart2->SeriesCount(); ++i) points.push_back(w->Chart2->Series(i)->Count());
        return points;
    }
    QImage Picture() {
        QApplication::processEvents();
        return w->Chart2->grab().toImage();
    }
    bool HasParetoLine() {
        for (int i = 0; i < w->Chart2->SeriesCount(); ++i)
            if (dynamic_cast<TPaLineSeries*>(w->Chart2->Series(i))) return true;
        return false;
    }
};

TEST_F(ChartTab, TheChartCardLeavesTheTabsChartDrawnWhileAndAfterItShows) {
    ShowChart("得意先");
    const std::vector<int> points = Points();
    const QImage before = Picture();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TGraCardDlg* card = w->GraCardWindow;
        ASSERT_NE(card, nullptr);
        ran = true;
        ASSERT_TRUE(card->isVisible());
        ASSERT_NE(card->CardChart(), nullptr);
        EXPECT_GT(card->CardChart()->SeriesCount(), 0);
        EXPECT_EQ(Points(), points);
        EXPECT_EQ(Picture(), before);
        QWidget* close = card->ToolBar1->widgetForAction(card->OpeClose->QtAction());
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    QWidget* open = w->ToolBar4->widgetForAction(w->OpeCard->QtAction());
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_FALSE(w->GraCardWindow->isVisible());
    EXPECT_EQ(Points(), points);
    EXPECT_EQ(Picture(), before);
}

TEST_F(ChartTab, ARefusedParetoLeavesTheKindOnTheBarChartShown) {
    const struct {
        const char* folder;
        std::vector<const char*> summary;  // empty: the folder's own
        const char* refusal;               // null: the Pareto chart is made
    } cases[] = {
        {"得意先", {}, "データが１つしかありません。"},
        {"売上", {"売上.担当者", "売上.得意先コード", "売上.金額"}, "複数のグラフをパレート図にできません。"},
        {"売上", {"売上.担当者", "売上.金額"}, nullptr},
    };
    for (const auto& c : cases) {
        List(c.folder);
        if (!c.summary.empty()) Summarise(c.summary);
        ShowChart(c.folder);
        TChartPanel* panel = w->Panel3;
        ASSERT_NE(panel, nullptr);
        // Bars first, then the Pareto kind chosen from the menu.
        panel->SelectText(panel->KindBox, "棒（縦）");
        boxes.clear();
        ChooseMenu(w->MainMenu2, "グラフ", "パレート図");
        for (int i = 0; i < 300 && w->ChartEditDlg->IsThRunning(); ++i) QTest::qWait(10);
        QApplication::processEvents();
        ASSERT_GT(w->Chart2->SeriesCount(), 0) << c.folder;
        const char* kind = c.refusal ? "棒（縦）" : "パレート図";
        if (c.refusal) {
            EXPECT_EQ(boxes, std::vector<std::string>{c.refusal});
            EXPECT_FALSE(HasParetoLine());
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(HasParetoLine());
        }
        EXPECT_EQ(panel->KindBox->Text(), AnsiString(kind)) << c.folder;
        EXPECT_EQ(w->ChartEditDlg->KindBox->Text(), AnsiString(kind)) << c.folder;
        EXPECT_EQ(w->Chart2->GraphKind, c.refusal ? 0 : 7) << c.folder;
        EXPECT_TRUE(w->ChartKindItems[c.refusal ? 0 : 7]->Checked()) << c.folder;
    }
}

}  // namespace
