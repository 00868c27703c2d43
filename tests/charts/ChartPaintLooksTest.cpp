// The chart painter draws what the appearance settings hold: fonts (a face the machine lacks draws with
// the installed one), pens, margins, the 3D view's rotation, elevation and zoom, walls with gradients and
// transparency, the legend's place and the data labels' look.
#include <gtest/gtest.h>

#include <functional>

#include "charts/ChartPainter.h"
#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/Font.h"

namespace {

// Paints small bar charts into an off-screen bitmap and checks either the pixels or the layout
// that painting leaves in the chart. ChartPainter::Paint writes ChartRect, LegendRect, TitleRect
// and the depth values back into the chart, so a changed setting shows in them only after another
// draw, and the tests redraw before they read. The helper builds bars of 10 to 40, with a second
// series 5 higher, and works out the axis ranges last because they depend on the points.
void ChartPaintLooksAddBars(TChart& c, int series = 2) {
    for (int k = 0; k < series; ++k) {
        auto* s = c.AddSeries(std::make_unique<TChartSeries>(skBar));
        s->Title = k ? "二" : "一";
        // TColor keeps red in the low byte, so 0xFF0000 is blue and 0x00C000 is green.
        s->SeriesColor = k ? TColor(0xFF0000) : TColor(0x00C000);
        for (int i = 0; i < 4; ++i) s->Add(10 * (i + 1) + k * 5, "点");
    }
    c.Title = "売上の推移";
    c.LeftAxis.Title = "金額";
    c.BottomAxis.Title = "月";
    c.CalcAxisRanges();
}

// The chart can't be const here because painting stores its layout in it. Converting to RGB32
// gives all pictures one pixel format without alpha, so comparing two of them compares colours
// only.
QImage ChartPaintLooksDraw(TChart& chart, int w = 480, int h = 320) {
    TBitmap bmp;
    bmp.SetSize(w, h);
    ChartPainter::Paint(chart, bmp.Canvas(), TRect{0, 0, w, h});
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

int Width(const TChartRect& r) { return r.Right - r.Left; }
int Height(const TChartRect& r) { return r.Bottom - r.Top; }

}  // namespace

TEST(ChartPaintLooks, EverySettingOfThePagesChangesThePicture) {
    // Each entry gets a freshly built chart, so a changed picture can only come from that entry.
    // Rotation and elevation also clear Orthogonal, because the orthogonal view has a fixed angle
    // of its own.
    const std::vector<std::pair<const char*, std::function<void(TChart&)>>> looks = {
        {"title font", [](TChart& c) { c.TitleFont.Size = 16, c.TitleFont.Style = 1; }},
        {"title colour", [](TChart& c) { c.TitleFont.Color = 0x0000FF; }},
        {"axis labels font", [](TChart& c) { c.LeftAxis.LabelsFont.Size = 14; }},
        {"axis title font", [](TChart& c) { c.BottomAxis.TitleFont.Style = 2; }},
        {"legend font", [](TChart& c) { c.Legend.Font.Color = 0xFF00FF; }},
        {"font zoom", [](TChart& c) { c.FontZoom = 150; }},
        {"axis pen", [](TChart& c) { c.LeftAxis.AxisPen = TChartPen{0x0000FF, 0, 3, true}; }},
        {"grid pen", [](TChart& c) { c.LeftAxis.GridPen = TChartPen{0x00FF00, 1, 2, true}; }},
        {"no grid", [](TChart& c) { c.LeftAxis.GridPen.Visible = false; }},
        {"bar outline", [](TChart& c) { c.Series(0)->BarPen = TChartPen{0x0000FF, 0, 3, true}; }},
        {"margins", [](TChart& c) { c.MarginLeft = 20, c.MarginBottom = 30; }},
        {"rotation", [](TChart& c) { c.Orthogonal = false, c.Rotation = 290; }},
        {"elevation", [](TChart& c) { c.Orthogonal = false, c.Elevation = 350; }},
        {"zoom", [](TChart& c) { c.Zoom = 60; }},
        {"offsets", [](TChart& c) { c.HorizOffset = 30, c.VertOffset = -20; }},
        {"depth", [](TChart& c) { c.Chart3DPercent = 100; }},
        {"back wall gradient", [](TChart& c) { c.BackWall.Gradient = TChartGradient{0x0000FF, clNone, 0xFF0000, 0, true}; }},
        {"left wall colour", [](TChart& c) { c.LeftWall.Color = 0x00FFFF; }},
        {"wall transparency", [](TChart& c) { c.BackWall.Color = 0x000080, c.BackWall.Transparency = 50; }},
        {"wall pen", [](TChart& c) { c.BottomWall.Pen = TChartPen{0x0000FF, 2, 2, true}; }},
        {"panel gradient with middle", [](TChart& c) { c.Gradient = TChartGradient{0xFFFFFF, 0x00FF00, 0xFFFFFF, 2, true}; }},
        {"legend gradient", [](TChart& c) { c.Legend.Gradient = TChartGradient{0xFFFF00, clNone, 0x00FFFF, 0, true}; }},
        {"legend left", [](TChart& c) { c.Legend.Alignment = 0; }},
        {"legend start", [](TChart& c) { c.Legend.TopPos = 80; }},
        {"legend symbol", [](TChart& c) { c.Legend.SymbolWidth = 40; }},
        {"bottom label angle", [](TChart& c) { c.BottomAxis.LabelsAngle = 90; }},
        {"dark sides off", [](TChart& c) { c.Series(0)->Dark3D = false; }},
        {"labels", [](TChart& c) { c.Series(0)->MarksVisible = true; }},
    };
    TChart plain;
    ChartPaintLooksAddBars(plain);
    const QImage before = ChartPaintLooksDraw(plain);
    for (const auto& [name, change] : looks) {
        SCOPED_TRACE(name);
        TChart chart;
        ChartPaintLooksAddBars(chart);
        change(chart);
        // The images are compared pixel by pixel. A setting that the painter ignored would give an
        // identical picture and fail under its name.
        EXPECT_FALSE(ChartPaintLooksDraw(chart) == before);
    }
}

TEST(ChartPaintLooks, AFaceNotInstalledDrawsWithTheInstalledFace) {
    TChart missing, installed;
    ChartPaintLooksAddBars(missing);
    ChartPaintLooksAddBars(installed);
    missing.TitleFont.Name = "存在しない書体";
    installed.TitleFont.Name = DefaultJapaneseFontName();
    // Both titles get the same size, which leaves the face name as the only difference between the
    // two charts.
    for (TChart* c : {&missing, &installed}) c->TitleFont.Size = 18;
    const QImage a = ChartPaintLooksDraw(missing), b = ChartPaintLooksDraw(installed);
    EXPECT_TRUE(a == b);
    // At 96 dots per inch 18 points are 18 * 96 / 72 = 24 pixels, so a title taller than 18 shows
    // that the size was taken as points and not as pixels.
    EXPECT_GT(Height(missing.TitleRect), 18);  // 18 points are 24 pixels
    // Larger data label and title sizes take more room.
    TChart small;
    ChartPaintLooksAddBars(small);
    small.TitleFont.Size = 8;
    ChartPaintLooksDraw(small);
    EXPECT_GT(Width(missing.TitleRect), Width(small.TitleRect));
}

TEST(ChartPaintLooks, PensAndWallsAreDrawnInTheirColours) {
    TChart chart;
    ChartPaintLooksAddBars(chart, 1);
    // Without the 3D view there is no depth to shift the back wall, so points just inside the
    // plot's corners show the wall itself.
    chart.View3D = false;
    chart.LeftAxis.AxisPen = TChartPen{0x0000FF, 0, 3, true};
    // Grid lines are hidden so that none of them can cross a sampled pixel.
    chart.LeftAxis.GridPen.Visible = false;
    chart.BackWall.Gradient = TChartGradient{0x00FFFF, clNone, 0xFF0000, 0, true};
    QImage img = ChartPaintLooksDraw(chart);
    // A reference, not a copy: it follows the chart's rectangle through the later draws, so the
    // sampling points stay right even if the layout changes.
    const TChartRect& p = chart.ChartRect;
    EXPECT_EQ(PixelAt(img, p.Left, (p.Top + p.Bottom) / 2), TColor(0x0000FF));
    // The back wall runs from yellow at the top to blue at the bottom.
    const TColor top = PixelAt(img, p.Right - 3, p.Top + 3), bottom = PixelAt(img, p.Right - 3, p.Bottom - 3);
    // Yellow has a full low byte (red) and blue a full third byte. Sampling 3 pixels inside the
    // corners avoids the border and still lies close to the ends of the gradient, hence limits a
    // little short of 0xFF and 0.
    EXPECT_GT(top & 0xFF, 0xE0);
    EXPECT_GT((bottom >> 16) & 0xFF, 0xE0);
    EXPECT_LT(bottom & 0xFF, 0x20);
    // A transparent wall shows the panel.
    chart.BackWall.Transparent = true;
    // The wall's gradient is still switched on here, so the panel colour in the sample shows that
    // Transparent wins over it.
    chart.Color = 0x336699;
    img = ChartPaintLooksDraw(chart);
    EXPECT_EQ(PixelAt(img, p.Right - 3, p.Top + 3), TColor(0x336699));
    // A wall at half transparency lies halfway between its colour and the panel's.
    chart.BackWall.Transparent = false;
    // The gradient has to go, otherwise it would be painted in place of the plain wall colour that
    // the blend is worked out from.
    chart.BackWall.Gradient.Visible = false;
    chart.BackWall.Color = 0x000000;
    chart.Color = 0xFFFFFF;
    chart.BackWall.Transparency = 50;
    img = ChartPaintLooksDraw(chart);
    const int grey = PixelAt(img, p.Right - 3, p.Top + 3) & 0xFF;
    // Half of black over white is 255 / 2, about 0x80. The tolerance of 4 leaves room for
    // rounding, and one channel is enough because the mix is grey.
    EXPECT_NEAR(grey, 0x80, 4);
}

TEST(ChartPaintLooks, MarginsZoomRotationAndElevationPlaceThePlot) {
    TChart chart;
    ChartPaintLooksAddBars(chart);
    // The legend would take room from the plot and blur the width comparisons below.
    chart.Legend.Visible = false;
    ChartPaintLooksDraw(chart);
    const int plainWidth = Width(chart.ChartRect) + chart.DepthX;  // the front and the depth
    ASSERT_GT(chart.Depth, 0);
    EXPECT_EQ(chart.DepthX, chart.Depth);  // orthogonal: 45 degrees
    EXPECT_EQ(chart.DepthY, chart.Depth);

    chart.MarginLeft = 40;
    ChartPaintLooksDraw(chart);
    // The margin is a percentage of the picture's width: 40 percent of 480 puts the plot at 192 or
    // further right.
    EXPECT_GE(chart.ChartRect.Left, 480 * 40 / 100);
    // The margin goes back before the zoom check, since plainWidth was measured without the wide
    // one.
    chart.MarginLeft = 5;

    chart.Zoom = 50;
    ChartPaintLooksDraw(chart);
    // Zoom scales the front and the depth together, so their sum is compared; 2 pixels are allowed
    // for rounding.
    EXPECT_NEAR(Width(chart.ChartRect) + chart.DepthX, plainWidth / 2, 2);
    chart.HorizOffset = 40;
    // Read before the redraw, while the rectangle still holds the place without the offset. The
    // shift is the full 40 pixels even at a zoom of 50, so offsets are not scaled.
    const int left = chart.ChartRect.Left;
    ChartPaintLooksDraw(chart);
    EXPECT_EQ(chart.ChartRect.Left, left + 40);
    chart.Zoom = 100;
    chart.HorizOffset = 0;

    // Straight on (360, 360) the back lies behind the front; turned to 290 it lies further right than
    // at 45 degrees, and an elevation of 350 lifts it less.
    chart.Orthogonal = false;
    chart.Rotation = chart.Elevation = 360;
    ChartPaintLooksDraw(chart);
    EXPECT_EQ(chart.DepthX, 0);
    EXPECT_EQ(chart.DepthY, 0);
    // 290 is 70 degrees away from straight on, more than the orthogonal 45, and 350 is only 10
    // degrees away. That is why one depth offset grows and the other shrinks without reaching 0.
    chart.Rotation = 290;
    chart.Elevation = 350;
    ChartPaintLooksDraw(chart);
    EXPECT_GT(chart.DepthX, chart.Depth);
    EXPECT_LT(chart.DepthY, chart.Depth / 2);
    EXPECT_GT(chart.DepthY, 0);
}

TEST(ChartPaintLooks, TheLegendStandsWhereItsPositionSays) {
    for (int align = 0; align <= 3; ++align) {
        SCOPED_TRACE(align);
        TChart chart;
        ChartPaintLooksAddBars(chart);
        chart.Legend.Alignment = align;
        const QImage img = ChartPaintLooksDraw(chart);
        const TChartRect &lg = chart.LegendRect, &p = chart.ChartRect;
        if (align == 0) { EXPECT_LE(lg.Right, p.Left); }
        // The depth runs up and to the right of the front rectangle, so a legend above or to the
        // right must clear DepthY or DepthX as well. On the left and below, the front's own edge
        // is the limit.
        if (align == 1) { EXPECT_LE(lg.Bottom, p.Top - chart.DepthY); }
        if (align == 2) { EXPECT_GE(lg.Left, p.Right + chart.DepthX); }
        if (align == 3) { EXPECT_GE(lg.Top, p.Bottom); }
        // The second series' symbol is drawn in its colour inside the legend.
        int found = CountPixels(img, QRect(lg.Left, lg.Top, lg.Right - lg.Left, lg.Bottom - lg.Top),
                                [](const QColor& q) { return q == QColor(0, 0, 0xFF); });
        // QColor(0, 0, 0xFF) is the second series' TColor 0xFF0000. The bars stand outside the
        // searched rectangle, so the pixels found come from the legend symbol.
        EXPECT_GT(found, 10);
    }
}
