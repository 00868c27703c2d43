// The chart tab's drill-down path on the bundled sample: 詳細 chosen on a bar from the chart's pop-up menu
// twice shows the two steps joined by " > " as the chart's subtitle; each 戻る takes a step off, and the
// last leaves no subtitle. An open change view follows the drill and the step back.
#include "SampleWindowFixture.h"
#include "app/analyses/SumViewDlg.h"
#include "app/analyses/SvgFrame.h"
#include "charts/QvChart.h"

namespace {

struct ChartDrillSubtitle : SampleWindow {
    // 売上 by clerk, product and customer, charted by clerk.
    void SetUp() override {
        SampleWindow::SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("売上");
        SummariseListed({"売上.担当者", "売上.商品コード", "売上.得意先コード", "売上.金額"});
        Tab(3);
    }
    // The middle of the first bar as the chart is painted now, with its category label.
    QPoint FirstBar(AnsiString& label) {
        TQvChart* chart = w->Chart2;
        (void)chart->grab();
        for (const auto& boxes : chart->PointBoxes)
            for (size_t k = 0; k < boxes.size(); ++k) {
                const TChartRect& b = boxes[k];
                if (b.Right > b.Left && b.Bottom > b.Top + 4 && chart->SeriesCount() > 0) {
                    label = chart->Series(0)->Label(int(k));
                    return QPoint((b.Left + b.Right) / 2, b.Bottom - 3);
                }
            }
        ADD_FAILURE() << "no bar";
        return QPoint();
    }
    bool Choose(const char* entry) {
        AnsiString label;
        const QPoint at = FirstBar(label);
        const bool chosen = ChoosePopupPath(w->Chart2, at, {entry});
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        (void)w->Chart2->grab();
        return chosen;
    }
};

TEST_F(ChartDrillSubtitle, TheDrillDownPathIsTheSubtitleAndBackTakesItOff) {
    TQvChart* chart = w->Chart2;
    EXPECT_FALSE(chart->SubTitleVisible);
    AnsiString clerk, product;
    (void)FirstBar(clerk);
    ASSERT_FALSE(clerk.IsEmpty());
    ASSERT_TRUE(Choose("詳細"));
    EXPECT_TRUE(chart->SubTitleVisible);
    EXPECT_EQ(chart->SubTitle, clerk);
    (void)FirstBar(product);
    ASSERT_FALSE(product.IsEmpty());
    ASSERT_TRUE(Choose("詳細"));
    EXPECT_TRUE(chart->SubTitleVisible);
    EXPECT_EQ(chart->SubTitle, clerk + " > " + product);
    ASSERT_TRUE(Choose("戻る"));
    EXPECT_EQ(chart->SubTitle, clerk);
    ASSERT_TRUE(Choose("戻る"));
    EXPECT_FALSE(chart->SubTitleVisible);
    EXPECT_TRUE(chart->SubTitle.IsEmpty());
}

// The cells of a grid, row by row.
std::string GridText(TStringGridEx* g) {
    std::string text;
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) text += g->Cells(c, r).str() + (c + 1 < g->ColCount() ? "\t" : "\n");
    return text;
}

TEST_F(ChartDrillSubtitle, AnOpenChangeViewFollowsTheDrillAndTheStepBack) {
    ChooseMenu(w->MainMenu2, "集計", "変化の集計");
    TSumViewDlg* view = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TSumViewDlg*>(top); d && d->isVisible()) view = d;
    ASSERT_NE(view, nullptr);
    const std::string whole = GridText(view->SvgFrame1->Grid);
    ASSERT_TRUE(Choose("詳細"));
    const std::string drilled = GridText(view->SvgFrame1->Grid);
    EXPECT_NE(drilled, whole);
    ASSERT_TRUE(Choose("戻る"));
    EXPECT_EQ(GridText(view->SvgFrame1->Grid), whole);
    view->hide();
}

}  // namespace
