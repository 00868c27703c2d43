// The computations of summary charts: label texts, stack sums, least squares and the visible line.
#include <gtest/gtest.h>

#include "charts/ChartCalc.h"

TEST(ChartCalc, MarkTextJoinsItsPartsAndFormatsRatios) {
    TChart chart;
    auto* s = chart.AddSeries(std::make_unique<TChartSeries>(skBar));
    s->Add(12.5, "東京");
    s->Add(87.5, "大阪");
    s->Add(0, "名古屋");
    auto* t = chart.AddSeries(std::make_unique<TChartSeries>(skBar));
    t->Add(1.0 / 3 * 37.5);
    t->Add(0);
    TMarkFormat f;
    f.Sum = [](double v) { return AnsiString("#") + AnsiString(std::to_string(int(v)).c_str()); };
    struct Case {
        int contents[4];
        int kind, stack;
        bool multi;
        int index;
        const char* text;
    } cases[] = {
        {{1, 2, 3, 0}, 0, 0, false, 0, "東京 / #12 / 12.5%"},
        {{3, 1, 0, 0}, 0, 0, true, 0, "12.5%\r東京"},
        {{4, 0, 0, 0}, 0, 0, false, 1, "#100"},
        {{3, 0, 0, 0}, 0, 2, false, 0, "50%"},  // stacked: the share of the stack 12.5 + 12.5
        {{1, 2, 0, 0}, 0, 0, false, 2, ""},     // a value of 0 has no label
        {{1, 0, 0, 0}, 0, 0, false, 7, ""},     // outside the series
    };
    for (const Case& k : cases)
        EXPECT_EQ(ChartCalc::MarkText(*s, k.index, k.kind, k.stack, k.multi, f, k.contents), k.text) << k.text;
    int ratio[4] = {3, 0, 0, 0};
    TChart one;
    auto* third = one.AddSeries(std::make_unique<TChartSeries>(skBar));
    third->Add(1);
    third->Add(2);
    EXPECT_EQ(ChartCalc::MarkText(*third, 0, 0, 0, false, f, ratio), "33.33%");
    EXPECT_DOUBLE_EQ(ChartCalc::StackSum(*s, 0), 25);
    EXPECT_EQ(ChartCalc::StackSum(*s, -1), 0);
    EXPECT_DOUBLE_EQ(ChartCalc::StackSum(*s, 2), 0);  // only the first series reaches index 2
}

TEST(ChartCalc, LeastSquaresAndItsVisibleSegment) {
    TChart chart;
    auto* s = chart.AddSeries(std::make_unique<TQvPointSeries>());
    s->AddXY(0, 1);
    s->AddXY(1, 3);
    s->AddXY(2, 5);
    double a = 9, b = 9;
    ASSERT_TRUE(ChartCalc::LeastSM(*s, a, b));
    EXPECT_DOUBLE_EQ(a, 2);
    EXPECT_DOUBLE_EQ(b, 1);

    TQvPointSeries same;
    same.AddXY(1, 1);
    same.AddXY(1, 2);
    a = b = 9;
    EXPECT_FALSE(ChartCalc::LeastSM(same, a, b));  // all X alike: no line, results untouched
    EXPECT_EQ(a, 9);

    chart.BottomAxis.SetMinMax(0, 10);
    chart.LeftAxis.SetMinMax(0, 10);
    double p[4];
    ASSERT_TRUE(ChartCalc::CalcCrossedPt(chart, 2, 1, p));
    EXPECT_EQ((std::vector<double>{p[0], p[1], p[2], p[3]}), (std::vector<double>{0, 1, 4.5, 10}));
    EXPECT_FALSE(ChartCalc::CalcCrossedPt(chart, 0, 20, p));  // a flat line above the range
    // A falling line enters at the top edge and leaves at the bottom one, both within the plot.
    ASSERT_TRUE(ChartCalc::CalcCrossedPt(chart, -2, 12, p));
    EXPECT_EQ((std::vector<double>{p[0], p[1], p[2], p[3]}), (std::vector<double>{1, 10, 6, 0}));
}

TEST(ChartCalc, HundredPercentAxesShowTheCaptions) {
    TChart chart;
    std::vector<AnsiString> caps = {"売上", "数量"};
    AnsiString label = "x";
    EXPECT_TRUE(ChartCalc::AxisLabel100(chart.BottomAxis, chart, 1, 5, caps, label));
    EXPECT_EQ(label, "数量");
    EXPECT_FALSE(ChartCalc::AxisLabel100(chart.BottomAxis, chart, 2, 5, caps, label));
    EXPECT_FALSE(ChartCalc::AxisLabel100(chart.LeftAxis, chart, 0, 5, caps, label));
    EXPECT_TRUE(ChartCalc::AxisLabel100(chart.LeftAxis, chart, 0, 6, {"売上"}, label));
    EXPECT_EQ(label, "");
}

TEST(ChartCalc, CalcPartNamesTheChartPartUnderAPoint) {
    TChart chart;
    chart.Bounds = TChartRect{8, 8, 472, 312};
    chart.ChartRect = TChartRect{100, 40, 400, 260};
    chart.TitleRect = TChartRect{200, 8, 280, 24};
    chart.LegendRect = TChartRect{420, 30, 470, 60};
    chart.AddSeries(std::make_unique<TChartSeries>(skBar));
    TChartRect r;
    struct Case {
        int x, y, part;
    };
    // The plot's left edge belongs to the plot; one pixel to its left is the left band.
    for (const Case& c : {Case{100, 100, 7}, Case{99, 100, 1}, Case{200, 270, 2}, Case{405, 100, 3}, Case{200, 30, 4},
                          Case{210, 10, 5}, Case{430, 40, 6}, Case{20, 20, 0}})
        EXPECT_EQ(ChartCalc::CalcPart(chart, c.x, c.y, r), c.part) << c.x << "," << c.y;
    EXPECT_EQ(ChartCalc::CalcPart(chart, 99, 100, r), 1);
    EXPECT_EQ(r.Left, 8);
    EXPECT_EQ(r.Right, 100);
    // With an axis title the band ends at the title's outer edge.
    chart.LeftAxis.TitleRect = TChartRect{30, 100, 44, 200};
    ChartCalc::CalcPart(chart, 60, 100, r);
    EXPECT_EQ(r.Left, 30);
    EXPECT_EQ(ChartCalc::CalcPart(chart, 20, 100, r), 0);
    // The roles follow horizontal bars and scatter series.
    chart.AddSeries(std::make_unique<TChartSeries>(skHorizBar));
    EXPECT_EQ(ChartCalc::CalcPart(chart, 60, 100, r), 2);
    EXPECT_EQ(ChartCalc::CalcPart(chart, 200, 270, r), 1);
    chart.RemoveAllSeries();
    chart.AddSeries(std::make_unique<TQvPointSeries>());
    EXPECT_EQ(ChartCalc::CalcPart(chart, 200, 270, r), 3);
    EXPECT_EQ(ChartCalc::CalcPart(chart, 405, 100, r), 2);
}
