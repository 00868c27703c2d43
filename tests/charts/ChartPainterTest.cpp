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

QImage ChartPainterDraw(TChart& chart, int w = 480, int h = 320) {
    TBitmap bmp;
    bmp.SetSize(w, h);
    ChartPainter::Paint(chart, bmp.Canvas(), TRect{0, 0, w, h});
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(ChartPainter, BarsAreDrawnIn3DInTheGraphColours) {
    TChart chart;
    Shaped(chart, 0, {30, 10, 60});
    QImage img = ChartPainterDraw(chart);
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
    QImage img = ChartPainterDraw(chart);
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
        ChartPainterDraw(chart);
        ChartPainterDraw(chart, 20, 10);  // too small for a plot
        TChart empty;
        ChartPainterDraw(empty);
    }
}

TEST(ChartPainter, BarStylesPointShapesGradientsAndAxisTitlesAreHonoured) {
    TChart chart;
    chart.View3D = false;
    Shaped(chart, 0, {60, 60});
    chart.LeftAxis.Title = "金額";
    chart.Series(0)->BarStyle = 3;  // pyramid: the front's top corners are left empty
    QImage img = ChartPainterDraw(chart);
    const TChartRect b = chart.PointBoxes[0][0];
    EXPECT_EQ(PixelAt(img, (b.Left + b.Right) / 2, b.Bottom - 3), TColor(0xCACAFF));
    EXPECT_NE(PixelAt(img, b.Left + 1, b.Top + 2), TColor(0xCACAFF));
    // The left axis title stands left of the axis labels, turned upwards.
    EXPECT_GT(chart.LeftAxis.TitleRect.Bottom - chart.LeftAxis.TitleRect.Top, 0);
    EXPECT_LT(chart.LeftAxis.TitleRect.Right, chart.ChartRect.Left);
    EXPECT_GT(CountPixels(img, QRect(chart.LeftAxis.TitleRect.Left, chart.LeftAxis.TitleRect.Top,
                                     chart.LeftAxis.TitleRect.Right - chart.LeftAxis.TitleRect.Left,
                                     chart.LeftAxis.TitleRect.Bottom - chart.LeftAxis.TitleRect.Top),
                          IsDark),
              0);
    // Gradient bars are paler at their tip than at their base.
    chart.Series(0)->BarStyle = 6;
    img = ChartPainterDraw(chart);
    const int x = (b.Left + b.Right) / 2;
    const QColor top = img.pixelColor(x, b.Top + 2), base = img.pixelColor(x, b.Bottom - 2);
    EXPECT_GT(top.green(), base.green() + 20);
    // The chart's background gradient runs from top to bottom.
    chart.Gradient.Visible = true;
    chart.Gradient.StartColor = clWhite;
    chart.Gradient.EndColor = clBlack;
    img = ChartPainterDraw(chart);
    EXPECT_GT(img.pixelColor(2, 2).red(), img.pixelColor(2, 317).red() + 100);

    // Point shapes: a circle leaves the corners of its box, a rectangle fills them; "nothing" draws none.
    TChart line;
    line.View3D = false;
    Shaped(line, 2, {10, 20, 30});
    line.Series(0)->PointerSize = 6;
    for (int style : {0, 1, 9}) {
        line.Series(0)->PointerStyle = style;
        img = ChartPainterDraw(line);
        const TChartRect p = line.PointBoxes[0][1];
        const TColor corner = PixelAt(img, p.Left + 2, p.Top + 2);
        const TColor centre = PixelAt(img, (p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2 + 3);
        if (style == 0) { EXPECT_EQ(corner, line.Series(0)->SeriesColor); }
        if (style == 1) { EXPECT_NE(corner, line.Series(0)->SeriesColor); }
        if (style == 9) { EXPECT_NE(centre, line.Series(0)->SeriesColor); }
    }
}

// Many series with long names: the legend stays inside the chart on every side, wrapping when it lies
// above or below the plot.
TEST(ChartPainter, ALegendOfManySeriesStaysInsideTheChart) {
    FakeChartData data;
    for (int j = 0; j < 3; ++j) data.cats.push_back(AnsiString("c") + AnsiString(std::to_string(j).c_str()));
    for (int i = 0; i < 57; ++i) {
        data.caps.push_back(AnsiString("担当者") + AnsiString(std::to_string(i).c_str()) + "／東京都／大口取引先");
        data.vals.push_back({1.0 + i, 2.0, 3.0});
        data.vals2.push_back({1.0, 2.0, 3.0});
    }
    for (int align = 0; align < 4; ++align) {
        TChart chart;
        TShapeSettings set;
        TChartShaper(set, TShapeHooks{}).Shape(chart, data);
        ASSERT_EQ(chart.SeriesCount(), 57);
        chart.Legend.Alignment = align;
        ChartPainterDraw(chart, 400, 300);
        const TChartRect& r = chart.LegendRect;
        EXPECT_GT(r.Right - r.Left, 0) << "side " << align;
        EXPECT_GE(r.Left, 0) << "side " << align;
        EXPECT_LE(r.Right, 400) << "side " << align;
        EXPECT_GE(r.Top, 0) << "side " << align;
        EXPECT_LE(r.Bottom, 300) << "side " << align;
        // The plot keeps room of its own beside the legend.
        EXPECT_GT(chart.ChartRect.Right - chart.ChartRect.Left, 40) << "side " << align;
        EXPECT_GT(chart.ChartRect.Bottom - chart.ChartRect.Top, 40) << "side " << align;
        if (align == 1 || align == 3) {
            EXPECT_GT(r.Bottom - r.Top, 40) << "a row legend wraps";
        }
    }
}
