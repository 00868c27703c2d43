// The chart control on screen: its summary handlers give the data labels and the 100% axis labels.
#include <gtest/gtest.h>

#include "FakeChartData.h"
#include "charts/QvChart.h"
#include "tests/QtTestSupport.h"

TEST(QvChart, DrawsItsChartWithLabelsFromItsSettings) {
    TQvChart chart;
    chart.resize(480, 320);
    chart.GraphKind = 0;
    chart.MarkContents[0] = 1;
    chart.MarkContents[1] = 3;
    TShapeSettings set;
    TChartShaper(set, TShapeHooks{}).Shape(chart, FakeChartData::OneSeries({25, 75}));
    chart.Series(0)->MarksVisible = true;
    chart.InstallHandlers();
    AnsiString text;
    chart.Series(0)->OnGetMarkText(*chart.Series(0), 1, text);
    EXPECT_EQ(text, "c1 / 75%");
    ShowAndWait(&chart);
    QImage img = Picture(&chart);
    const TChartRect& b = chart.PointBoxes[0][0];
    EXPECT_EQ(PixelAt(img, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2), TColor(0xCACAFF));
    // The label sits its leader's length above the bar on a box in the labels' background colour.
    const TChartSeries& s = *chart.Series(0);
    EXPECT_EQ(PixelAt(img, (b.Left + b.Right) / 2 + 1, b.Top - s.MarksArrowLength - 3), s.MarksBackColor);
}

TEST(QvChart, HundredPercentChartsLabelTheirCategoriesWithTheCaptions) {
    TQvChart chart;
    chart.GraphKind = 5;
    chart.SumStrings = {"売上", "数量"};
    chart.InstallHandlers();
    ASSERT_TRUE(chart.OnGetAxisLabel);
    AnsiString label = "0";
    chart.OnGetAxisLabel(chart.BottomAxis, 1, label);
    EXPECT_EQ(label, "数量");
    chart.GraphKind = 0;
    chart.InstallHandlers();
    EXPECT_FALSE(chart.OnGetAxisLabel);
}
