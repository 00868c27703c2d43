// The collapsible total view of a summary: the outline with its group totals, expanding and collapsing,
// subtotal rows left out, the empty summary, and the nested flat summary of a cross table.
#include <gtest/gtest.h>

#include "SummaryTestUtil.h"
#include "SummaryTexts.h"

using namespace sumtest;

namespace {
// SummaryTotalRegions (地域) and shops (店) with the amount summed as 売上; 西 has one shop, 東 and 南 two.
struct SummaryTotalRegions : Fixture {
    CCapInfo *region, *shop, *amount;
    SummaryTotalRegions() {
        Source("地域");
        Source("店");
        Source("金額", 1);
        region = View("地域");
        shop = View("店");
        amount = Agg("金額", kSum, "売上");
        Reset();
        Add({"東", "a", "1"});
        Add({"東", "a", "2"});
        Add({"東", "b", "4"});
        Add({"西", "c", "10"});
        Add({"南", "d", "100"});
        Add({"南", "e", "200"});
        sum.Sort();
        sum.PostSort();
        sum.FlagTotal = true;
    }
    std::vector<std::string> Visible() { return Lines(sum.GetTotalVisible(), 3); }
};
}  // namespace

TEST(SummaryTotal, OutlineOfRegionsAndShopsExpandsByLevel) {
    SummaryTotalRegions f;
    // Rows sort by their bytes: 西 before 東 before 南. A region of one shop shows that row unchanged.
    EXPECT_EQ(f.Visible(), (std::vector<std::string>{"*総合計|*－ － －|*317", "西|c|10", "*東|*－ － －|*7",
                                                     "*南|*－ － －|*300"}));
    EXPECT_EQ(f.sum.GetVisibleData(), f.sum.GetTotalVisible());
    EXPECT_TRUE(f.sum.HasChildren(0) && f.sum.Expanded(0));
    EXPECT_FALSE(f.sum.HasChildren(1));
    EXPECT_TRUE(f.sum.HasChildren(2) && !f.sum.Expanded(2));

    f.sum.SetExpanded(2, true);
    EXPECT_EQ(f.Visible(), (std::vector<std::string>{"*総合計|*－ － －|*317", "西|c|10", "*東|*－ － －|*7", "東|a|3",
                                                     "東|b|4", "*南|*－ － －|*300"}));
    EXPECT_TRUE(f.sum.SetExpandedCols(0, true));
    EXPECT_FALSE(f.sum.SetExpandedCols(0, true));
    EXPECT_EQ(f.Visible().size(), 8u);
    EXPECT_EQ(f.Visible()[7], "南|e|200");
    EXPECT_TRUE(f.sum.SetExpandedCols(0, false));
    EXPECT_EQ(f.Visible().size(), 4u);
    // Collapsing the grand total leaves it alone.
    f.sum.SetExpanded(0, false);
    EXPECT_EQ(f.Visible(), (std::vector<std::string>{"*総合計|*－ － －|*317"}));

    f.sum.FlagTotal = false;
    EXPECT_FALSE(f.sum.HasChildren(0));
    EXPECT_FALSE(f.sum.Expanded(0));
}

TEST(SummaryTotal, OneSharedValueNamesTheGrandTotalAndSubtotalRowsAreNotCounted) {
    Fixture f;
    f.Source("地域");
    f.Source("店");
    f.Source("金額", 1);
    f.View("地域");
    f.View("店");
    f.Agg("金額", kSum, "売上");
    f.Reset();
    f.Add({"東", "a", "1"});
    f.Add({"東", "b", "2"});
    f.sum.Sort();
    f.sum.PostSort();
    // Subtotal rows among the rows in view carry totals already.
    ASSERT_GT(f.sum.InsertSubTotRows(), 0);
    CStringsList* rows = f.sum.CurDst;
    TStringList* total = f.sum.GridDst.Get(f.sum.GridDst.Count() - 1);
    rows->Add(total);
    f.sum.FlagTotal = true;
    // The one region is written plain over the grand total's name; its shops hang directly under it.
    EXPECT_EQ(Lines(f.sum.GetTotalVisible(), 3), (std::vector<std::string>{"東|*－ － －|*3", "東|a|1", "東|b|2"}));
    EXPECT_EQ(f.sum.RowValues(f.sum.TotalDst.Get(0))->ChildCount, 3);
    rows->Delete(rows->Count() - 1);
}

TEST(SummaryTotal, WithoutRowsOnlyTheGrandTotalStandsCollapsed) {
    Fixture f;
    f.Source("地域");
    f.Source("金額", 1);
    f.View("地域");
    f.Agg("金額", kSum, "売上");
    f.Reset();
    f.sum.Sort();
    f.sum.PostSort();
    f.sum.FlagTotal = true;
    EXPECT_EQ(Lines(f.sum.GetTotalVisible(), 2), (std::vector<std::string>{"*総合計|"}));
    EXPECT_FALSE(f.sum.HasChildren(0));
    EXPECT_FALSE(f.sum.Expanded(0));
    EXPECT_FALSE(f.sum.SetExpandedCols(0, true));
}

TEST(SummaryTotal, CrossTableOutlineLivesInTheNestedSummaryAndGoesWithTheCross) {
    SummaryTotalRegions f;
    f.sum.FlagTotal = false;
    f.sum.SetFlagCross(1);
    const int crossCols = f.sum.GetGridCaps()->Count();
    f.sum.FlagTotal = true;
    CStringsList* rows = f.sum.GetVisibleData();
    ASSERT_NE(f.sum.TotalSum, nullptr);
    EXPECT_EQ(rows, &f.sum.TotalSum->TotalVisDst);
    // One row per region under the grand total; the regions' totals spread over the shop columns.
    ASSERT_EQ(rows->Count(), 4);
    EXPECT_EQ(Starred(rows->Get(0)->Strings(0).str()), "*総合計");
    EXPECT_EQ(rows->Get(0)->Count(), crossCols + 1);
    EXPECT_FALSE(f.sum.HasChildren(1));
    f.sum.SetFlagCross(0);
    EXPECT_EQ(f.sum.TotalSum, nullptr);
}
