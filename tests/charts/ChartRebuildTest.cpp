// Rebuilds of charts: requests during a slow rebuild fold into one more, and too many points give the
// message naming the count and the limit.
#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

#include <thread>

#include "FakeChartData.h"
#include "ChartBoxHook.h"
#include "charts/ChartRebuild.h"
#include "charts/QvChart.h"
#include "tests/QtTestSupport.h"

namespace {

// Chart data whose values come slowly, so that a rebuild takes a while.
class SlowData : public FakeChartData {
public:
    double Value(int i, int j, bool& ok) const override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return FakeChartData::Value(i, j, ok);
    }
};

}  // namespace

TEST(ChartRebuild, RequestsDuringARebuildGiveOneMoreRebuild) {
    TQvChart chart;  // on screen: not drawn while the worker fills it
    chart.resize(300, 200);
    ShowAndWait(&chart);
    int made = 0;
    TChartRebuild rebuild(nullptr, {&chart}, [&made]() -> std::unique_ptr<IChartData> {
        ++made;
        auto d = std::make_unique<SlowData>();
        static_cast<FakeChartData&>(*d) = FakeChartData::OneSeries(std::vector<double>(200, 1.0));
        return d;
    });
    rebuild.PumpWhileShaping = true;
    // Five changes of a box while the first rebuild pumps messages.
    QTimer::singleShot(20, [&rebuild] {
        for (int k = 0; k < 5; ++k) rebuild.Request();
    });
    rebuild.Rebuild();
    EXPECT_EQ(rebuild.Rebuilds, 2);
    EXPECT_EQ(made, 2);
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0)->Count(), 200);  // the last rebuild ran to its end
    EXPECT_TRUE(chart.updatesEnabled());

    // Requests while idle are posted and folded into one.
    rebuild.Request();
    rebuild.Request();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(rebuild.Rebuilds, 3);
}

TEST(ChartRebuild, TooManyPointsNameTheCountAndTheLimit) {
    std::vector<AnsiString> boxes;
    auto hook = std::make_unique<ChartBoxHook>([&](const AnsiString& text, const AnsiString& caption, bool) {
        boxes.push_back(caption + "|" + text);
        return false;
    });
    TChart chart;
    TChartRebuild rebuild(nullptr, {&chart}, [] {
        return std::unique_ptr<IChartData>(new FakeChartData(FakeChartData::OneSeries(std::vector<double>(501, 1.0))));
    });
    rebuild.Settings.MaxPoints = 500;
    rebuild.Rebuild();
    hook.reset();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "グラフ表示|データ数(501)が制限数(500)より大きいので、表示できません。");
    EXPECT_EQ(chart.SeriesCount(), 0);
}
