// Shaping a chart from a real summary: sales summed by person, as bars and as a Pareto chart.
#include <gtest/gtest.h>

#include "charts/SummaryChartData.h"
#include "tests/summary/SummaryTestUtil.h"

using namespace sumtest;

// Rows go through a summary that is sorted before TSummaryChartData wraps it, and TChartShaper
// then reads that wrapper as it would any chart data.
TEST(SummaryChartData, ShapesTheSummarysSalesByPerson) {
    sumtest::Fixture f;
    f.Source("担当者");
    f.Source("金額", 1);
    f.View("担当者");
    f.Agg("金額", kSum, "売上");
    f.Reset();
    f.Add({"佐藤", "30"});
    f.Add({"鈴木", "10"});
    f.Add({"田中", "20"});
    // The second row for 田中 is added to the first, 20 + 40 = 60, so four rows give three
    // categories.
    f.Add({"田中", "40"});
    f.sum.Sort();
    f.sum.PostSort();
    TSummaryChartData data(&f.sum, 0, 0, 0);
    ASSERT_EQ(data.CategoryCount(), 3);
    ASSERT_EQ(data.CaptionCount(), 1);

    TShapeSettings set;
    set.GraphKind = 7;
    TChart chart;
    ASSERT_EQ(TChartShaper(set, TShapeHooks{}).Shape(chart, data), srShaped);
    ASSERT_EQ(chart.SeriesCount(), 2);
    const TChartSeries& bars = *chart.Series(0);
    EXPECT_EQ(bars.Label(0), "田中");
    EXPECT_EQ(bars.Value(0), 60);
    EXPECT_EQ(bars.Value(2), 10);
    // The second series runs up the share of the total: 60 of 100 after 田中, then 90 with the 30 of
    // 佐藤.
    EXPECT_EQ(chart.Series(1)->Value(1), 90);
}
