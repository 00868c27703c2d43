// Shaping a chart from summary data: the kinds, the pie cap, Pareto, the data limit, stops and the
// continue question.
#include <gtest/gtest.h>

#include "FakeChartData.h"
#include "charts/ChartPalette.h"

namespace {

// Collects the text of each question and gives the same answer to all of them until a test changes
// it.
struct Asked {
    std::vector<AnsiString> texts;
    bool answer = true;
};

// The hook keeps a reference to asked, which must therefore outlive the shaper. Only Ask is set;
// tests that need Stopped or Now add them themselves.
TShapeHooks HooksFor(Asked& asked) {
    TShapeHooks h;
    h.Ask = [&asked](const AnsiString& text, const AnsiString&, bool) {
        asked.texts.push_back(text);
        return asked.answer;
    };
    return h;
}

// Two captions over two categories: 売上 1, 2 (second aggregate alike) and 数量 3, 4 (second 5, 6).
FakeChartData TwoCaptions() {
    // caps, vals and vals2 run in parallel, one entry per caption, so a second caption needs a
    // push to each of them.
    auto d = FakeChartData::OneSeries({1, 2});
    d.caps.push_back("数量");
    d.vals.push_back({3, 4});
    d.vals2.push_back({5, 6});
    return d;
}

// Shapes data as kind into chart, collecting the questions in asked.
void ShapeAs(int kind, const FakeChartData& data, TChart& chart, Asked& asked) {
    TShapeSettings set;
    set.GraphKind = kind;
    TChartShaper(set, HooksFor(asked)).Shape(chart, data);
}

// Takes the points in the order the series holds them, so comparing the result checks sorting too.
std::vector<double> Values(const TChartSeries& s) {
    std::vector<double> v;
    for (int i = 0; i < s.Count(); ++i) v.push_back(s.Value(i));
    return v;
}

}  // namespace

// With a limit of 5, four categories keep their own slices and the other eight share one. The
// slices run backwards: the shared one first, then categories 3, 2, 1, 0.
TEST(ChartShaper, PieFoldsCategoriesBeyondTheLimitIntoOthers) {
    std::vector<double> v;
    for (int j = 0; j < 12; ++j) v.push_back(j + 1);
    auto data = FakeChartData::OneSeries(v);
    Asked asked;
    TShapeSettings set;
    set.GraphKind = 3;
    set.MaxPieSlices = 5;
    TChart chart;
    ASSERT_EQ(TChartShaper(set, HooksFor(asked)).Shape(chart, data), srShaped);
    const TChartSeries& pie = *chart.Series(0);
    ASSERT_EQ(pie.Count(), 5);
    EXPECT_EQ(pie.Label(0), "その他");
    EXPECT_DOUBLE_EQ(pie.Value(0), 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12);  // categories 4 to 11
    // The shared slice has the palette colour of index 4, the first category folded into it.
    EXPECT_EQ(pie.PointColor(0), ChartPalette::Defaults()[4]);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(pie.Label(k), data.cats[4 - k]);  // 3, 2, 1, 0

    // The same chart is shaped again, which replaces its series. Twelve categories just fit, and
    // the reversed order puts c11 first.
    set.MaxPieSlices = 12;  // exactly the limit: no "その他"
    TChartShaper(set, HooksFor(asked)).Shape(chart, data);
    EXPECT_EQ(chart.Series(0)->Count(), 12);
    EXPECT_EQ(chart.Series(0)->Label(0), "c11");
}

// The bars are sorted downwards and the line adds them up. The total is 100, so the running sums
// 60, 90 and 100 are percentages as well, matching the right axis from 0 to 100.
TEST(ChartShaper, ParetoSortsBarsAndAddsTheCumulativeLine) {
    auto data = FakeChartData::OneSeries({30, 10, 60});
    Asked asked;
    TShapeSettings set;
    set.GraphKind = 7;
    TChart chart;
    ASSERT_EQ(TChartShaper(set, HooksFor(asked)).Shape(chart, data), srShaped);
    ASSERT_EQ(chart.SeriesCount(), 2);
    EXPECT_EQ(Values(*chart.Series(0)), (std::vector<double>{60, 30, 10}));
    auto* line = dynamic_cast<TPaLineSeries*>(chart.Series(1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Values(*line), (std::vector<double>{60, 90, 100}));
    EXPECT_TRUE(chart.RightAxis.Visible);
    EXPECT_EQ(chart.RightAxis.Minimum, 0);
    EXPECT_EQ(chart.RightAxis.Maximum, 100);
    EXPECT_TRUE(asked.texts.empty());
}

// Each case breaks one condition only: {0, 0} has two points and no negative one, so just its sum
// is at fault. Exactly one message is expected each time.
TEST(ChartShaper, ParetoRefusesWhatCannotBeOne) {
    struct Case {
        FakeChartData data;
        const char* message;
    } cases[] = {
        {FakeChartData::OneSeries({5}), "データが１つしかありません。"},
        {FakeChartData::OneSeries({5, -1, 3}), "負のデータがあります。"},
        {FakeChartData::OneSeries({0, 0}), "データの合計値が 0 なのでパレート図にできません。"},
    };
    for (auto& k : cases) {
        Asked asked;
        TShapeSettings set;
        set.GraphKind = 7;
        TChart chart;
        // The caller learns that the chart is a bar chart.
        EXPECT_EQ(TChartShaper(set, HooksFor(asked)).Shape(chart, k.data), srParetoRefused);
        ASSERT_EQ(asked.texts.size(), 1u);
        EXPECT_EQ(asked.texts[0], k.message);
        EXPECT_EQ(chart.SeriesCount(), 1);  // the bars stay, without a line
    }
    Asked asked;
    TChart chart;
    TShapeSettings set;
    set.GraphKind = 7;
    // Kept out of the table because both captions stay as bars, leaving two series instead of one.
    EXPECT_EQ(TChartShaper(set, HooksFor(asked)).Shape(chart, TwoCaptions()), srParetoRefused);
    ASSERT_EQ(asked.texts.size(), 1u);
    EXPECT_EQ(asked.texts[0], "複数のグラフをパレート図にできません。");
    EXPECT_EQ(chart.SeriesCount(), 2);
}

// The limit is inclusive: 500 points are shaped, 501 are refused. The refusal comes after a
// successful shaping on the same chart, so it also shows that the earlier series is removed.
TEST(ChartShaper, EmptyAndOverTheLimitLeaveNoSeries) {
    Asked asked;
    TShapeSettings set;
    set.MaxPoints = 500;
    TChart chart;
    TChartShaper shaper(set, HooksFor(asked));
    // One caption with no categories, so there is a series to name but no point to draw.
    FakeChartData none;
    none.caps = {"売上"};
    none.vals = {{}};
    EXPECT_EQ(shaper.Shape(chart, none), srEmpty);
    EXPECT_EQ(chart.SeriesCount(), 0);
    std::vector<double> v(500, 1.0);
    EXPECT_EQ(shaper.Shape(chart, FakeChartData::OneSeries(v)), srShaped);
    v.push_back(1);
    EXPECT_EQ(shaper.Shape(chart, FakeChartData::OneSeries(v)), srOverLimit);
    EXPECT_EQ(chart.SeriesCount(), 0);
}

// A bar chart keeps a null point so that later values stay at their categories. In a scatter a
// point needs both numbers: c1 lacks the first aggregate and c2 the second, which leaves c0.
TEST(ChartShaper, MissingValuesAreNullPointsButScatterLeavesThemOut) {
    auto data = FakeChartData::OneSeries({1, NAN, 3});
    data.vals2 = {{4, 5, NAN}};
    Asked asked;
    TShapeSettings set;
    TChart chart;
    TChartShaper(set, HooksFor(asked)).Shape(chart, data);
    ASSERT_EQ(chart.Series(0)->Count(), 3);
    EXPECT_TRUE(chart.Series(0)->IsNull(1));
    EXPECT_EQ(chart.Series(0)->Label(1), "c1");

    set.GraphKind = 8;
    TChartShaper(set, HooksFor(asked)).Shape(chart, data);
    const TChartSeries& pts = *chart.Series(0);
    ASSERT_EQ(pts.Count(), 1);  // only c0 has both values
    // X comes from the second aggregate and Y from the first.
    EXPECT_EQ(pts.XValue(0), 4);
    EXPECT_EQ(pts.YValue(0), 1);
}

// Two captions give a bar and a line each. All bars come first, so the lines are series 2 and 3,
// not 1 and 3.
TEST(ChartShaper, BarAndLinePutsEveryLineAfterTheBars) {
    Asked asked;
    TChart chart;
    ShapeAs(9, TwoCaptions(), chart, asked);
    ASSERT_EQ(chart.SeriesCount(), 4);
    EXPECT_EQ(chart.Series(0)->Kind(), skBar);
    EXPECT_EQ(chart.Series(1)->Kind(), skBar);
    EXPECT_EQ(chart.Series(2)->Kind(), skLine);
    EXPECT_EQ(chart.Series(3)->Kind(), skLine);
    EXPECT_EQ(chart.Series(3)->Title, "数量");
    EXPECT_TRUE(chart.Series(3)->UseRightAxis);
}

TEST(ChartShaper, AStopEndsTheFilling) {
    std::vector<double> v(100, 1.0);
    int polls = 0;
    TShapeHooks hooks;
    // Says no ten times and yes from the eleventh poll on. The test fixes only that filling ends
    // early, not how often the shaper polls.
    hooks.Stopped = [&polls] { return ++polls > 10; };
    TShapeSettings set;
    TChart chart;
    EXPECT_EQ(TChartShaper(set, hooks).Shape(chart, FakeChartData::OneSeries(v)), srStopped);
    EXPECT_LT(chart.Series(0)->Count(), 100);
}

// Runs on a clock the test moves by hand, so long waits cost no time.
TEST(ChartShaper, ContinueQuestionEstimatesLongRunsWithoutOverflow) {
    uint32_t now = 1000;
    Asked asked;
    TShapeHooks hooks = HooksFor(asked);
    hooks.Now = [&now] { return now; };
    TShapeSettings set;
    TChartShaper shaper(set, hooks);
    uint32_t timer[2];
    // The call for point 0 comes first because it starts the timer, whose array is not initialised
    // here.
    EXPECT_EQ(shaper.CheckContinue(timer, 0, 100000), 0);
    now += 100;  // under the first second: never asked
    EXPECT_EQ(shaper.CheckContinue(timer, 256, 100000), 0);
    // 43100 ms times the 99744 points left is 4298966400, just above the 4294967296 that 32 bits
    // can count, so a 32-bit product would wrap round to a tiny estimate.
    now += 43000;  // 43 s for 256 points: an estimate beyond 32 bits of milliseconds x points
    asked.answer = false;
    EXPECT_EQ(shaper.CheckContinue(timer, 256, 100000), -1);
    ASSERT_EQ(asked.texts.size(), 1u);
    // (43100 * 99744 / 256) * 3 / 1000 seconds
    EXPECT_EQ(asked.texts[0], "あと 50378 秒ぐらい掛かります。続けますか？");
    now += 1000;  // not asked again within a minute
    // The answer is still no, so a second question would have returned -1; 0 shows that none was
    // put.
    EXPECT_EQ(shaper.CheckContinue(timer, 512, 100000), 0);
    EXPECT_EQ(asked.texts.size(), 1u);
}
