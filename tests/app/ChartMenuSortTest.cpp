// ソート from the chart's pop-up menu on the category axis, on the bundled sample: the summary's rows,
// the chart's categories and the 集計 tab's grid follow the clerk column, and a second ソート turns the
// order round. A heading click on the 集計 tab does the same.
#include "MenuSteps.h"
#include "SampleWindowFixture.h"
#include "charts/ChartCalc.h"
#include "charts/QvChart.h"

namespace {

struct ChartMenuSort : SampleWindow {
    void SetUp() override {
        SampleWindow::SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("売上");
        SummariseListed({"売上.担当者", "売上.金額"});
        Tab(3);
        for (int i = 0; i < 300 && (w->Chart2->SeriesCount() == 0 || w->Chart2->ChartRect.Right <= 0); ++i)
            QTest::qWait(10);
        ASSERT_GT(w->Chart2->SeriesCount(), 0);
    }
    // A point inside the chart's part (2: the category axis).
    QPoint PartPoint(int part) {
        TQvChart* chart = w->Chart2;
        (void)chart->grab();
        for (int y = 1; y < chart->height(); y += 3)
            for (int x = 1; x < chart->width(); x += 3) {
                TChartRect r;
                if (ChartCalc::CalcPart(*chart, x, y, r) != part) continue;
                const QPoint middle((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
                if (ChartCalc::CalcPart(*chart, middle.x(), middle.y(), r) == part) return middle;
            }
        ADD_FAILURE() << "no part " << part;
        return QPoint();
    }
    // The chart's categories in order, as drawn now.
    std::vector<std::string> Categories() {
        (void)w->Chart2->grab();
        std::vector<std::string> out;
        TChartSeries* s = w->Chart2->Series(0);
        for (int i = 0; i < s->Count(); ++i) out.push_back(s->Label(i).str());
        return out;
    }
    // The clerk cells of the 集計 tab's grid, top to bottom, without the total row.
    std::vector<std::string> GridClerks() {
        Tab(1);
        const int c = Column("担当者");
        std::vector<std::string> out;
        for (int r = Grid()->FixedRows(); c >= 0 && r < Grid()->RowCount(); ++r)
            if (!Grid()->Cells(c, r).IsEmpty() && Grid()->Cells(c, r).Pos("総計") == 0)
                out.push_back(Grid()->Cells(c, r).str());
        return out;
    }
};

template <typename T>
std::vector<T> Reversed(std::vector<T> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

TEST_F(ChartMenuSort, SortOnTheCategoryAxisOrdersTheRowsAndASecondTurnsThemRound) {
    const std::vector<std::string> first = Categories();
    ASSERT_GT(first.size(), 2u);
    ASSERT_TRUE(ChoosePopupPath(w->Chart2, PartPoint(2), {"ソート"}));
    const std::vector<std::string> once = Categories();
    ASSERT_TRUE(ChoosePopupPath(w->Chart2, PartPoint(2), {"ソート"}));
    const std::vector<std::string> twice = Categories();
    // One of the two orders is the first one turned round, whichever direction the first key took.
    EXPECT_NE(once, twice);
    EXPECT_EQ(twice, Reversed(once));
    EXPECT_TRUE(once == first || once == Reversed(first));
    EXPECT_EQ(GridClerks(), twice);
    // A heading click on the 集計 tab turns them round again, where the grid shows them.
    ClickHeading("担当者");
    EXPECT_EQ(GridClerks(), once);
}

}  // namespace
