// Appearance settings put on charts without a window: axis limits and tick increments as typed, the
// orthogonal view, the legend's series rule, bar styles, label contents, recolouring and copying one chart
// object to another chart.
#include <gtest/gtest.h>

#include <memory>

#include "charts/ChartLooksApply.h"

namespace {

// Applies settings objects and typed texts to charts, axes and label arrays through the
// ChartLooksApply functions, then reads the stored fields back; nothing is painted. Most tests go
// on changing the same object, so the state left by one call is the starting point of the next and
// the calls can't be reordered freely. The bar helper gives its series to the chart and returns a
// raw pointer for later checks, which is good only as long as the chart keeps that series.
TChartSeries* ChartLooksApplyAddBars(TChart& c, int points) {
    auto* s = c.AddSeries(std::make_unique<TChartSeries>(skBar));
    for (int i = 0; i < points; ++i) s->Add(i + 1);
    return s;
}

}  // namespace

TEST(ChartLooksApply, AxisLimitsAsTyped) {
    struct Case {
        const char* text;
        bool maximum;
        double min0, max0;
        bool changed;
        double min1, max1;
    };
    // "1e" begins like a number but its exponent has no digits. It has to be refused whole, not
    // read as 1, and a refused text leaves both limits as they were.
    const Case cases[] = {
        {"5", true, 10, 20, true, 5, 5},     // a maximum below the minimum moves the minimum down to it
        {"30", true, 10, 20, true, 10, 30},
        {"25", false, 10, 20, true, 25, 25}, // a minimum above the maximum moves the maximum up
        {"abc", true, 10, 20, false, 10, 20},
        {"1e", false, 10, 20, false, 10, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        TChartAxis a(false);
        a.Minimum = k.min0;
        a.Maximum = k.max0;
        const bool changed = k.maximum ? ChartLooksApply::SetAxisMaximum(k.text, a) : ChartLooksApply::SetAxisMinimum(k.text, a);
        EXPECT_EQ(changed, k.changed);
        EXPECT_EQ(a.Minimum, k.min1);
        EXPECT_EQ(a.Maximum, k.max1);
        // An accepted text also fixes the end it was typed for, otherwise automatic scaling would
        // still be on for that end.
        if (changed) {
            EXPECT_FALSE(k.maximum ? a.AutomaticMaximum : a.AutomaticMinimum);
        }
    }
    // Empty: that end automatic again; the other end stays set.
    TChartAxis a(false);
    // The minimum is fixed first so that exactly one end is set when the empty text arrives.
    // Automatic covers both ends together and stays false while either is fixed.
    ChartLooksApply::SetAxisMinimum("2", a);
    ChartLooksApply::SetAxisMaximum("", a);
    EXPECT_FALSE(a.Automatic);
    EXPECT_TRUE(a.AutomaticMaximum);
    EXPECT_FALSE(a.AutomaticMinimum);
    // The right axis takes a maximum only when it is not below its present minimum.
    TChartAxis r(false);
    r.Minimum = 10;
    r.Maximum = 20;
    // With the last argument true, a limit that crosses the other end is refused instead of
    // pushing that end along: 5 is below 10 and 25 is above 20, while 15 lies between them and is
    // taken.
    EXPECT_FALSE(ChartLooksApply::SetAxisMaximum("5", r, true));
    EXPECT_EQ(r.Maximum, 20);
    EXPECT_FALSE(ChartLooksApply::SetAxisMinimum("25", r, true));
    EXPECT_TRUE(ChartLooksApply::SetAxisMinimum("15", r, true));
}

TEST(ChartLooksApply, TickIncrements) {
    TChartAxis a(false);
    EXPECT_TRUE(ChartLooksApply::SetIncrement("2.5", a));
    EXPECT_EQ(a.Increment, 2.5);
    EXPECT_FALSE(ChartLooksApply::SetIncrement("abc", a));
    EXPECT_EQ(a.Increment, 2.5);
    // Empty text is a valid entry that stores 0, whereas "abc" is refused and keeps the earlier
    // 2.5.
    EXPECT_TRUE(ChartLooksApply::SetIncrement("", a));
    EXPECT_EQ(a.Increment, 0);
}

TEST(ChartLooksApply, RotationAndElevationSwitchOrthogonalOffInA3DChart) {
    TChartLooks l;
    l.Rotation = 300;
    TChart c;
    c.Orthogonal = true;
    ChartLooksApply::Rotation(l, 0, c);
    EXPECT_FALSE(c.Orthogonal);
    EXPECT_EQ(c.Rotation, 300);
    c.Orthogonal = true;
    // Without the 3D view, setting the elevation leaves Orthogonal alone, so the value set just
    // above must survive.
    c.View3D = false;
    ChartLooksApply::Elevation(l, c);
    EXPECT_TRUE(c.Orthogonal);
    ChartLooksApply::Rotation(l, 3, c);  // a pie: never orthogonal, no rotation
    EXPECT_FALSE(c.Orthogonal);
    EXPECT_EQ(c.Rotation, 0);
    // All settings at once end with the box's state.
    TChart d;
    ChartLooksApplyAddBars(d, 3);
    l.Orthogonal = true;
    // Rotation on its own would switch Orthogonal off, as shown above. Both the box's state and
    // the angle of 300 must hold after the combined call.
    ChartLooksApply::GetChartValue(l, 0, d);
    EXPECT_TRUE(d.Orthogonal);
    EXPECT_EQ(d.Rotation, 300);
}

TEST(ChartLooksApply, TheLegendFollowsItsBoxOnlyWithSeveralSeries) {
    TChartLooks l;
    l.LegendShown = false;
    l.LegendPos = 0;
    TChart one;
    ChartLooksApplyAddBars(one, 2);
    one.Legend.Visible = true;
    // With a single series the hidden state is ignored, but the position is still applied.
    ChartLooksApply::Legend(l, 0, one);
    EXPECT_TRUE(one.Legend.Visible);
    EXPECT_EQ(one.Legend.Alignment, 0);
    ChartLooksApplyAddBars(one, 2);
    // Two series are too few for kind 7, yet enough for kind 0 in the next call on the same chart.
    ChartLooksApply::Legend(l, 7, one);  // Pareto and bar-and-line charts need three
    EXPECT_TRUE(one.Legend.Visible);
    ChartLooksApply::Legend(l, 0, one);
    EXPECT_FALSE(one.Legend.Visible);
}

TEST(ChartLooksApply, BarStylesAndTheGradientSwitch) {
    TChartLooks l;
    TChart c;
    TChartSeries* s = ChartLooksApplyAddBars(c, 2);
    // Starting with the switch on lets one series show both outcomes: style 6 leaves it on and
    // style 2 clears it.
    s->BarGradient = true;
    l.BarStyle = 6;
    ChartLooksApply::Bars(l, 0, c);
    EXPECT_TRUE(s->BarGradient);
    EXPECT_EQ(s->BarStyle, 6);
    l.BarStyle = 2;
    ChartLooksApply::Bars(l, 0, c);
    EXPECT_FALSE(s->BarGradient);
    EXPECT_EQ(s->BarStyle, 2);
}

TEST(ChartLooksApply, LabelContentsStayCompactAndOrdered) {
    // Codes stand in the order they were switched on, packed to the front, with 0 for a free
    // place. The array goes from {1,0,0,0} to {1,3,2,0}, then {3,2,0,0} and {2,0,0,0} as codes 1
    // and 3 are taken out.
    int m[4] = {1, 0, 0, 0};
    ChartLooksApply::MarkContentChange(m, 3, true);  // 比率
    ChartLooksApply::MarkContentChange(m, 2, true);  // 集計値
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 3);
    EXPECT_EQ(m[2], 2);
    ChartLooksApply::MarkContentChange(m, 1, false);
    ChartLooksApply::MarkContentChange(m, 3, false);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[1], 0);
    ChartLooksApply::MarkContentChange(m, 2, true);  // already there: nothing
    EXPECT_EQ(m[1], 0);
}

TEST(ChartLooksApply, RecolouringFromTheLists) {
    TChartLooks l;
    // List 1 colours the pie's points, list 2 the line series and list 3 the outline of their
    // point symbols. Pie points count from the last one backwards and wrap round the list.
    l.ColorLists[1].Items = {0x10, 0x20, 0x30};
    l.ColorLists[2].Items = {0x40, 0x50};
    l.ColorLists[3].Items = {0x60};
    TChart c;
    c.View3D = false;
    auto* pie = c.AddSeries(std::make_unique<TChartSeries>(skPie));
    for (int i = 0; i < 5; ++i) pie->Add(i + 1);
    auto* line = c.AddSeries(std::make_unique<TChartSeries>(skLine));
    line->Add(1);
    line->AddNull();
    auto* pareto = c.AddSeries(std::make_unique<TPaLineSeries>());
    pareto->Add(1);
    ChartLooksApply::ChangeChartColor(l, 0, c);
    EXPECT_EQ(pie->PointColor(4), 0x10);  // the last point takes entry 0
    EXPECT_EQ(pie->PointColor(0), 0x20);  // entry 4 mod 3
    EXPECT_EQ(line->SeriesColor, 0x40);
    EXPECT_EQ(line->LinePen.Color, 0x40);
    EXPECT_EQ(line->PointerPen.Color, 0x60);
    EXPECT_EQ(pareto->SeriesColor, 0x50);  // the second line series
}

TEST(ChartLooksApply, ChartSyncCopiesOneObject) {
    TChart cur, other;
    cur.LeftWall.Color = 0x123;
    cur.LeftWall.Gradient.StartColor = 0x456;
    // The object is recognised by its address inside the first chart. Passing the wall's gradient
    // brings over the whole wall, its colour included.
    EXPECT_TRUE(ChartLooksApply::ChartSync(cur, other, &cur.LeftWall.Gradient));
    EXPECT_TRUE(other.LeftWall == cur.LeftWall);
    cur.Gradient.StartColor = 0x789;
    cur.Gradient.Visible = true;
    // The background gradient also sets the target's plain Color to the gradient's start colour,
    // 0x789.
    EXPECT_TRUE(ChartLooksApply::ChartSync(cur, other, &cur.Gradient));
    EXPECT_EQ(other.Color, 0x789);
    EXPECT_TRUE(other.Gradient.Visible);
    cur.BottomAxis.GridPen.Width = 7;
    EXPECT_TRUE(ChartLooksApply::ChartSync(cur, other, &cur.BottomAxis.GridPen));
    EXPECT_EQ(other.BottomAxis.GridPen.Width, 7);
    cur.RightAxis.LabelsFont.Size = 20;
    EXPECT_TRUE(ChartLooksApply::ChartSync(cur, other, &cur.RightAxis.LabelsFont));
    EXPECT_EQ(other.RightAxis.LabelsFont.Size, 20);
    // This address lies in the target chart, not in the source, so nothing matches and the call
    // reports false.
    EXPECT_FALSE(ChartLooksApply::ChartSync(cur, other, &other.Gradient));
}
