// The mixed-method view of a summary: aggregates split into rows by method, by target column or both,
// merged columns with null members, the "総計" column, the view over a cross table, the switch, a summary
// without aggregates and overflow in the total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SummaryTestUtil.h"
#include "SummaryTexts.h"

using namespace sumtest;

namespace {
// Shops with 数量の合計, 数量の最大 and 単価の合計.
struct Goods : Fixture {
    CCapInfo *qtySum, *qtyMax, *priceSum;
    explicit Goods(int option, const std::vector<std::vector<std::string>>& records = {
                                   {"a", "1", "3", "100"}, {"a", "1", "5", "200"}, {"b", "2", "2", "50"}}) {
        Source("店");
        Source("月");
        Source("数量", 1);
        Source("単価", 1);
        View("店");
        qtySum = Agg("数量", kSum, "数量の合計");
        qtyMax = Agg("数量", kMax, "数量の最大");
        priceSum = Agg("単価", kSum, "単価の合計");
        Reset();
        for (const auto& record : records) Add(record);
        sum.Sort();
        sum.PostSort();
        sum.SetMixOption(option);
        sum.SetFlagMix(true);
    }
    std::vector<std::string> Mix() { return Lines(sum.GetGridData(), sum.GetGridCaps()->Count()); }
};
}  // namespace

TEST(MixedView, SplitByMethodMergesTargetsWithEmptyCellsAndATotal) {
    Goods f(1);
    EXPECT_EQ(f.Mix(), (std::vector<std::string>{"a|合計|8|300|*308", "a|最大|5||*5", "b|合計|2|50|*52", "b|最大|2||*2"}));
    CCapInfoList& caps = f.sum.MixCaps;
    EXPECT_EQ(Heads(&caps), (std::vector<std::string>{"店", "集計方法", "数量", "単価", "*総計"}));
    EXPECT_TRUE(caps.Get(1)->Viewpoint);
    EXPECT_EQ(caps.Get(1)->Flags & (CCapInfo::FlagDerived | CCapInfo::FlagMixColumn),
              CCapInfo::FlagDerived | CCapInfo::FlagMixColumn);
    // The merged 単価 column has a null member in the 最大 row; its cells name their members.
    ASSERT_EQ(caps.Get(3)->MixCaps->Count(), 2);
    EXPECT_EQ(caps.Get(3)->MixCaps->Items(1), nullptr);
    EXPECT_EQ(f.sum.MixDst.Get(0)->Objects(2), f.qtySum);
    EXPECT_EQ(f.sum.MixDst.Get(1)->Objects(2), f.qtyMax);
    EXPECT_EQ(f.sum.MixDst.Get(1)->Objects(4), f.qtyMax);  // the total row is named by the method's member
    for (int i = 0; i < caps.Count(); ++i) EXPECT_EQ(caps.Get(i)->DstIndex, i);
}

TEST(MixedView, SplitByTargetAndByBoth) {
    {
        Goods f(0);
        EXPECT_EQ(f.Mix(), (std::vector<std::string>{"a|数量|8|5", "a|単価|300|", "b|数量|2|2", "b|単価|50|"}));
        EXPECT_EQ(Heads(&f.sum.MixCaps), (std::vector<std::string>{"店", "集計カラム", "合計", "最大"}));
    }
    {
        Goods f(2);
        EXPECT_EQ(Heads(f.sum.GetGridCaps()),
                  (std::vector<std::string>{"店", "集計カラム", "集計方法", "値", "*総計"}));
        EXPECT_EQ(f.Mix(), (std::vector<std::string>{"a|数量|合計|8|*8", "a|数量|最大|5|*5", "a|単価|合計|300|*300",
                                                     "b|数量|合計|2|*2", "b|数量|最大|2|*2", "b|単価|合計|50|*50"}));
    }
    {
        // Method first, then target.
        Goods f(3);
        EXPECT_EQ(Heads(f.sum.GetGridCaps()),
                  (std::vector<std::string>{"店", "集計方法", "集計カラム", "値", "*総計"}));
    }
}

TEST(MixedView, OverTheCrossRows) {
    Fixture f;
    f.Source("店");
    f.Source("月");
    f.Source("数量", 1);
    f.Source("単価", 1);
    f.View("店");
    f.View("月");
    f.Agg("数量", kSum, "数量の合計");
    f.Agg("単価", kSum, "単価の合計");
    f.Reset();
    f.Add({"a", "1", "3", "100"});
    f.Add({"a", "2", "5", "200"});
    f.Add({"b", "2", "2", "50"});
    f.sum.Sort();
    f.sum.PostSort();
    f.sum.SetFlagCross(1);
    f.sum.SetMixOption(1);
    f.sum.SetFlagMix(true);
    // Each crossed column keeps its month; the aggregate's heading becomes the target column's name.
    CCapInfoList* caps = f.sum.GetGridCaps();
    EXPECT_EQ(Heads(caps), (std::vector<std::string>{"店", "集計方法", "数量/1", "数量/2", "単価/1", "単価/2", "*総計"}));
    EXPECT_EQ(Lines(f.sum.GetGridData(), caps->Count()),
              (std::vector<std::string>{"a|合計|3|5|100|200|*308", "b|合計||2||50|*52"}));
}

TEST(MixedView, SwitchAndBadInput) {
    Goods f(0);
    CSummaryMod& s = f.sum;
    ASSERT_EQ(s.GetGridData()->Count(), 4);
    // On again: nothing changes, the view stays.
    const CCapInfo* first = s.MixCaps.Get(0);
    s.SetFlagMix(true);
    EXPECT_EQ(s.MixCaps.Get(0), first);
    EXPECT_EQ(s.MixDst.Count(), 4);
    // Subtotal rows over the view; off drops the view and the subtotal rows.
    EXPECT_GT(s.InsertSubTotRows(), 0);
    EXPECT_EQ(s.GetGridData(), &s.GridDst);
    s.SetFlagMix(false);
    EXPECT_EQ(s.GridDst.Count(), 0);
    EXPECT_EQ(s.MixDst.Count(), 0);
    EXPECT_EQ(s.MixCaps.Count(), 0);
    EXPECT_EQ(s.GetGridData(), s.CurDst);
    EXPECT_EQ(s.GetGridCaps(), s.Caps);

    // Without a shown aggregate there is no view.
    Fixture g;
    g.Source("店");
    g.Source("月");
    g.View("店");
    g.View("月");
    g.Reset();
    g.Add({"a", "1"});
    g.sum.Sort();
    g.sum.PostSort();
    EXPECT_EQ(g.sum.MakeMixDst(g.sum.CurDst), -1);
    g.sum.SetFlagMix(true);
    EXPECT_EQ(g.sum.GetGridData()->Count(), 0);
    EXPECT_EQ(g.sum.GetGridCaps()->Count(), 0);
}

TEST(MixedView, OverflowInTheTotalIsReported) {
    const std::string big = "1" + std::string(308, '0');  // 1E308
    BoxCapture boxes;
    Goods f(1, {{"a", "1", big, big}});
    Boxes().clear();
    EXPECT_EQ(f.sum.GetGridData()->Count(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"EOverflow|MakeMixDst():オーバーフロー例外が発生しました"});
    EXPECT_EQ(f.sum.GetGridData()->Count(), 0);  // not rebuilt, not reported again
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST(MixedView, TotalViewOutlinesTheMixedRowsInANestedSummary) {
    Goods f(0);
    f.sum.FlagTotal = true;
    const std::vector<std::string> shown = Lines(f.sum.GetVisibleData(), 4);
    ASSERT_NE(f.sum.TotalSum, nullptr);
    EXPECT_TRUE(f.sum.GetFlagTotal());
    // Split by target, the method columns total whatever their rows hold.
    EXPECT_EQ(shown, (std::vector<std::string>{"*総合計|*－ － －|*360|*5", "*a|*－ － －|*308|*5", "*b|*－ － －|*52|*2"}));
    f.sum.SetExpanded(1, true);
    EXPECT_EQ(Lines(f.sum.GetVisibleData(), 4)[2], "a|数量|8|5");
    EXPECT_TRUE(f.sum.HasChildren(1) && f.sum.Expanded(1));
    f.sum.SetFlagMix(false);
    EXPECT_EQ(f.sum.TotalSum, nullptr);
}

// A count first among the aggregates: split both ways, the total still adds the one value of each row.
TEST(MixedView, BothWaysTheTotalIsTheRowsValueAfterACount) {
    Fixture f;
    f.Source("店");
    f.Source("数量", 1);
    f.View("店");
    f.Agg("数量", kCount, "件数");
    f.Agg("数量", kSum, "数量の合計");
    f.Reset();
    for (const std::vector<std::string>& record : {std::vector<std::string>{"a", "3"}, {"a", "5"}, {"b", "2"}}) f.Add(record);
    f.sum.Sort();
    f.sum.PostSort();
    f.sum.SetMixOption(2);
    f.sum.SetFlagMix(true);
    EXPECT_EQ(Lines(f.sum.GetGridData(), f.sum.GetGridCaps()->Count()),
              (std::vector<std::string>{"a|数量|件数|2|*2", "a|数量|合計|8|*8", "b|数量|件数|1|*1", "b|数量|合計|2|*2"}));
}
