// Drawing a shaped chart into an image: 3D bars in the graph colours, pies with their legend, hit tests.
#include <gtest/gtest.h>

#include "FakeChartData.h"
#include "charts/ChartPainter.h"
#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"

namespace {

TChart* Shaped(TChart& chart, int kind, const std::vector<double>& v) {
    TShapeSettings set;
    set.GraphKind = kind;
    TChartShaper(set, TShapeHooks{}).Shape(chart, FakeChartData::OneSeries(v));
    return &chart;
}

QImage Draw(TChart& chart, int w = 480, int h = 320) {
    TBitmap bmp;
    bmp.SetSize(w, h);
    ChartPainter::Paint(chart, bmp.Canvas(), TRect{0, 0, w, h});
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ChartPainter, BarsAreDrawnIn3DInTheGraphColours) {
    TChart chart;
    Shaped(chart, 0, {30, 10, 60});
    QImage img = Draw(chart);
    ASSERT_GT(chart.Depth, 0);
    const TChartRect& first = chart.PointBoxes[0][0];
    int cx = (first.Left + first.Right) / 2, cy = (first.Top + first.Bottom) / 2;
    EXPECT_EQ(PixelAt(img, cx, cy), TColor(0xCACAFF));  // RGB 255, 202, 202
    // The tallest bar is the third; its top face lies above its front.
    EXPECT_LT(chart.PointBoxes[0][2].Top, first.Top);
    EXPECT_NE(PixelAt(img, chart.PointBoxes[0][2].Right + chart.Depth / 2, cy), TColor(clWhite));
    int s = -1, p = -1;
    ASSERT_TRUE(chart.Clicked(cx, cy, s, p));
    EXPECT_EQ(p, 0);
    EXPECT_FALSE(chart.Clicked(1, 1, s, p));
}

TEST(ChartPainter, PieLegendHasOneEntryPerSlice) {
    TChart chart;
    Shaped(chart, 3, {5, 20, 10, 15});
    auto legend = ChartPainter::LegendItems(chart);
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[0].first, "c3");  // slices in reverse category order
    QImage img = Draw(chart);
    const TChartRect& box = chart.PointBoxes[0][0];
    int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    // The first slice starts at the top and runs counter-clockwise: a point up and to the left of the
    // centre lies in it.
    int r = (box.Right - box.Left) / 2;
    EXPECT_EQ(PixelAt(img, cx - r / 4, cy - r / 2), chart.Series(0)->PointColor(0));
}

TEST(ChartPainter, EveryKindDrawsWithNullsAndEmptyCharts) {
    for (int kind = 0; kind <= 9; ++kind) {
        TChart chart;
        Shaped(chart, kind, {3, NAN, 7, 2});
        Draw(chart);
        Draw(chart, 20, 10);  // too small for a plot
        TChart empty;
        Draw(empty);
    }
}
