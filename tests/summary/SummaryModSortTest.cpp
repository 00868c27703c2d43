// CSummaryMod sorting and recomputation: group totals by column level, sort keys and group heads,
// filler rows of aligned viewpoints, subtotal columns, adopted summaries and overflow reports.
#include "summary/SummaryMod.h"

#include <gtest/gtest.h>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {
// Year, shop, amount; a viewpoint on the year, the year's total, a viewpoint on the shop and its sum.
struct TwoLevels : Fixture {
    CCapInfo *year, *yearSum, *shop, *shopSum;
    TwoLevels() {
        Source("year");
        Source("shop");
        Source("amount", 1);
        year = View("year");
        yearSum = Agg("amount", kSum, "年計");
        shop = View("shop");
        shopSum = Agg("amount", kSum, "金額");
        Reset();
        Add({"2024", "b", "5"});
        Add({"2023", "a", "1"});
        Add({"2024", "a", "7"});
        Add({"2023", "c", "30"});
        Add({"2024", "b", "1"});
    }
};
}  // namespace

TEST(SummarySort, ColumnsBetweenViewpointsShowTheOuterGroupsTotal) {
    TwoLevels f;
    f.sum.Sort();
    f.sum.PostSort();
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"2023|31|a|1", "2023|31|c|30", "2024|13|a|7", "2024|13|b|6"}));
    // The group's first row holds the head; the others are merged into it.
    const CSumVal* head = f.sum.GetDstSumVal(1, 2);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->MergedInto, nullptr);
    EXPECT_EQ(f.sum.GetDstSumVal(1, 3)->MergedInto, head);
    EXPECT_EQ(f.sum.GetDstSumVal(3, 3)->MergedInto, nullptr);  // the innermost level is the row's own

    // Recomputing restores every head's own state before merging again.
    f.sum.RecalcSum();
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"2023|31|a|1", "2023|31|c|30", "2024|13|a|7", "2024|13|b|6"}));
}

TEST(SummarySort, SortKeysKeepGroupsTogetherAndHeadsComeFirst) {
    TwoLevels f;
    f.yearSum->SortOrder = 1;
    f.yearSum->SortAsc = true;
    f.shopSum->SortOrder = 2;
    f.shopSum->SortAsc = false;
    f.sum.Sort();
    f.sum.PostSort();
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"2024|13|a|7", "2024|13|b|6", "2023|31|c|30", "2023|31|a|1"}));
    // Each group's first row in view holds its head.
    EXPECT_EQ(f.sum.GetDstSumVal(1, 0)->MergedInto, nullptr);
    EXPECT_EQ(f.sum.GetDstSumVal(1, 1)->MergedInto, f.sum.GetDstSumVal(1, 0));
    EXPECT_EQ(f.sum.GetDstSumVal(1, 2)->MergedInto, nullptr);
    EXPECT_EQ(f.sum.GetDstSumVal(1, 3)->MergedInto, f.sum.GetDstSumVal(1, 2));

    // A key list is ordered level by level, then keys with a priority move to the front; keys that are
    // no working captions drop out.
    CCapInfo stranger;
    stranger.SortOrder = 1;
    CCapInfoList keys(false);
    keys.Add(f.shopSum);
    keys.Add(&stranger);
    f.sum.AdjustSortKey_a(&keys);
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.Get(0), f.shopSum);
    EXPECT_EQ(keys.Get(1), f.year);
    EXPECT_EQ(keys.Get(2), f.shop);
}

TEST(SummarySort, SortsOnceUntilReset) {
    TwoLevels f;
    f.sum.Sort();
    f.sum.Sort();
    EXPECT_EQ(f.sum.SortCount, 1);
    f.sum.SortReset();
    f.sum.Sort();
    EXPECT_EQ(f.sum.SortCount, 2);
    f.sum.PostSort();
    EXPECT_EQ(f.sum.PostSortCount, 2);
}

TEST(SummarySort, FormulaKeysTakeEffectThroughPostSort) {
    TwoLevels f;
    CCapInfo* formula = f.Agg("amount", kFormula, "式");
    formula->Flags |= CCapInfo::FlagSumExtension;
    formula->SortOrder = 1;
    formula->SortAsc = false;
    f.Reset();
    f.Add({"2023", "a", "1"});
    f.Add({"2023", "b", "2"});
    f.Add({"2023", "c", "3"});
    f.sum.Sort();
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"a", "b", "c"}));
    // The formula values arrive after sorting; only PostSort orders by them.
    const char* values[] = {"10", "30", "20"};
    for (int r = 0; r < 3; ++r) f.sum.CurDst->Get(r)->Put(4, values[r]);
    f.sum.PostSort();
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"b", "c", "a"}));
    // A second PostSort without a new sort does not sort again.
    f.sum.CurDst->Get(2)->Put(4, "99");
    f.sum.PostSort();
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(SummarySort, AlignedViewpointsGetFillerRows) {
    Fixture f;
    f.Source("date");
    f.Source("amount", 1);
    f.View("date", CCapInfo::BucketYear);
    f.Agg("amount", kSum, "年計");
    CCapInfo* month = f.View("date", CCapInfo::BucketMonth);
    month->Flags |= CCapInfo::FlagAlignViewpoints;
    f.Agg("amount", kSum, "金額");
    f.Reset();
    f.Add({"2023/01/10", "1"});
    f.Add({"2023/03/10", "2"});
    f.Add({"2024/02/10", "4"});
    f.sum.Sort();
    f.sum.PostSort();
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"2023|3|01|1", "2023|3|02|", "2023|3|03|2", "2024|4|01|",
                                                  "2024|4|02|4", "2024|4|03|"}));
    // A filler's outer column reports the year's total through the year's head.
    double total = 0;
    ASSERT_TRUE(f.sum.GetDstSumVal(1, 1)->GetDouble(f.caps.Get(1), total));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(f.sum.Dst->Count(), 6);  // fillers belong to the rows
}

TEST(SummarySort, SubtotalColumnsMergeTheColumnsUnderTheirHeader) {
    Fixture f;
    f.Source("shop");
    f.Source("a", 1);
    f.Source("b", 1);
    f.View("shop");
    CCapInfo* subtotal = f.Agg("a", -9987, "小計");  // derived subtotal method stored minus 10000
    CCapInfo* a = f.Agg("a", kSum);
    CCapInfo* b = f.Agg("b", kSum);
    subtotal->Flags |= CCapInfo::FlagDerived | CCapInfo::FlagSubtotal;
    subtotal->Origin = a;
    f.Reset();
    f.Add({"x", "1", "10"});
    f.Add({"y", "2", "20"});
    f.Add({"x", "3", "30"});
    // Header rows are built after Reset: one top header over the three columns.
    for (CCapInfo* cap : {subtotal, a, b}) {
        cap->RowNames = std::make_unique<TStringList>();
        cap->RowNames->Add("売上");
        cap->RowNames->Add(cap->Name);
    }
    f.sum.Sort();
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"x|44|4|40", "y|22|2|20"}));
}

TEST(SummarySort, RatioDisplayReplacesValuesByTheirComparison) {
    TwoLevels f;
    f.shopSum->Flags |= CCapInfo::FlagAddOnColumn;
    f.sum.FlagRatio = true;
    f.sum.Sort();
    // Without sibling columns a cell is compared with itself.
    EXPECT_EQ(f.Column(1), (std::vector<std::string>{"1.000", "1.000", "1.000", "1.000"}));
    EXPECT_TRUE(f.yearSum->Flags2 & CCapInfo::Flag2NoDecimals);  // the blank mark
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"1", "30", "7", "6"}));
}

TEST(SummarySort, AdoptedSummariesJoinWithRenamedKeys) {
    TwoLevels f;
    TwoLevels other;
    other.sum.Sort();
    f.sum.Smmds.Add(&other.sum);
    f.sum.Sort();
    ASSERT_EQ(f.sum.CurDst, &f.sum.CompoDst);
    EXPECT_EQ(f.sum.CurDst->Count(), 8);
    EXPECT_EQ(other.Column(0), (std::vector<std::string>{"2023#1", "2023#1", "2024#1", "2024#1"}));
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"2023", "2023", "2024", "2024", "2023#1", "2023#1",
                                                     "2024#1", "2024#1"}));
}

TEST(SummarySort, OverflowEndsTheSortWithAReport) {
    BoxCapture capture;
    Fixture f;
    f.Source("shop");
    f.Source("x", 2);
    f.View("shop");
    f.Agg("x", kVariance);
    f.Reset();
    f.Add({"a", "1" + std::string(200, '0')});
    f.Add({"a", "-1" + std::string(200, '0')});
    f.sum.Sort();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::string("EOverflow|Sort():オーバーフロー例外が発生しました"));
    EXPECT_FALSE(f.sum.Sorted);  // the sort ended where it failed
}
