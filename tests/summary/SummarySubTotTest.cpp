// CSummaryMod subtotal and grand-total rows over the rows in view, and the switch of the subtotal mark.
#include <gtest/gtest.h>

#include "SummaryTestUtil.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "summary/SumStyle.h"

using namespace sumtest;

namespace {
// Shop and item viewpoints with the amount's sum; shop a has two items, b one, c three.
struct ShopItems : Fixture {
    CCapInfo *shop, *item, *amount;
    explicit ShopItems(bool markShop = true) {
        Source("shop");
        Source("item");
        Source("amount", 1);
        shop = View("shop");
        item = View("item");
        amount = Agg("amount", kSum, "金額");
        if (markShop) shop->Flags |= CCapInfo::FlagSubtotal;
        Reset();
        Add({"a", "x", "1"});
        Add({"a", "y", "2"});
        Add({"a", "y", "2"});
        Add({"b", "x", "10"});
        Add({"c", "x", "100"});
        Add({"c", "y", "200"});
        Add({"c", "z", "300"});
        sum.Sort();
        sum.PostSort();
    }
    std::vector<std::string> Grid() const {
        std::vector<std::string> lines;
        for (int r = 0; r < sum.GridDst.Count(); ++r) {
            const TStringList* row = sum.GridDst.Get(r);
            std::string line;
            for (int c = 0; c < 3; ++c) {
                std::string cell = row->Strings(c).str();
                const std::string bold = SumBoldPrefix().str();
                if (cell.compare(0, bold.size(), bold) == 0) cell = "*" + cell.substr(bold.size());
                line += (c ? "|" : "") + cell;
            }
            lines.push_back(line);
        }
        return lines;
    }
};
}  // namespace

TEST(SummarySubTot, SubtotalsFollowMarkedGroupsOfMoreThanOneRowAndTheTotalEnds) {
    ShopItems f;
    EXPECT_EQ(f.sum.InsertSubTotRows(), 9);
    // The bold sum rows, "小計" in the marked viewpoint's cell.
    EXPECT_EQ(f.Grid(), (std::vector<std::string>{"a|x|1", "a|y|4", "*小計||*5", "b|x|10", "c|x|100", "c|y|200",
                                                  "c|z|300", "*小計||*600", "*総計||*615"}));
    // The summary's own rows are untouched.
    EXPECT_EQ(f.sum.CurDst->Count(), 6);
    EXPECT_EQ(f.Rows()[1], "a|y|4");

    // The outline fields: the total has three groups, a subtotal row its items, single rows hang at the
    // level below their sum row with the viewpoint that formed their group.
    const CSumValList* total = f.sum.RowValues(f.sum.GridDst.Get(8));
    EXPECT_TRUE(total->SubTotalRow);
    EXPECT_EQ(total->Level, 0);
    EXPECT_EQ(total->ChildCount, 3);
    const CSumValList* subA = f.sum.RowValues(f.sum.GridDst.Get(2));
    EXPECT_TRUE(CSummaryMod::GetIsSubTot(f.sum.GridDst.Get(2)));
    EXPECT_EQ(subA->Level, 1);
    EXPECT_EQ(subA->GroupCol, 0);
    EXPECT_EQ(subA->ChildCount, 2);
    const CSumValList* rowB = f.sum.RowValues(f.sum.GridDst.Get(3));
    EXPECT_FALSE(rowB->SubTotalRow);
    EXPECT_EQ(rowB->Level, 1);
    EXPECT_EQ(rowB->GroupCol, 0);
    EXPECT_EQ(f.sum.RowValues(f.sum.GridDst.Get(0))->Level, 2);
    EXPECT_EQ(f.sum.RowValues(f.sum.GridDst.Get(0))->GroupCol, 1);

    // The grid reads the rows with subtotals; a rebuild starts afresh; a reset drops them.
    EXPECT_EQ(f.sum.GetGridData(), &f.sum.GridDst);
    EXPECT_EQ(f.sum.InsertSubTotRows(), 9);
    EXPECT_EQ(f.sum.SubTotDst.Count(), 3);
    f.sum.ClearSubTotRows();
    EXPECT_EQ(f.sum.GetGridData(), f.sum.CurDst);
}

TEST(SummarySubTot, WithoutMarksOnlyTheGrandTotalIsAdded) {
    // SmInsertTotalRow is on: the total is built even with no marked viewpoint.
    ShopItems f(false);
    EXPECT_EQ(f.sum.InsertSubTotRows(), 7);
    EXPECT_EQ(f.Grid().back(), "*総計||*615");
    EXPECT_EQ(f.Grid()[1], "a|y|4");
}

TEST(SummarySubTot, ASingleGroupOverAllRowsGetsNoSubtotalRow) {
    Fixture f;
    f.Source("shop");
    f.Source("item");
    f.Source("amount", 1);
    f.View("shop")->Flags |= CCapInfo::FlagSubtotal;
    f.View("item");
    f.Agg("amount", kSum);
    f.Reset();
    f.Add({"a", "x", "1"});
    f.Add({"a", "y", "2"});
    f.sum.Sort();
    EXPECT_EQ(f.sum.InsertSubTotRows(), 3);
    EXPECT_EQ(f.sum.SubTotDst.Count(), 1);
    EXPECT_EQ(f.sum.GridDst.Get(2)->Strings(2), SumBoldPrefix() + "3");
    EXPECT_EQ(f.sum.RowValues(f.sum.GridDst.Get(2))->GroupCol, 0);
}

TEST(SummarySubTot, NothingIsBuiltForTooFewRowsCaptionsOrAggregates) {
    {  // one row
        Fixture f;
        f.Source("shop");
        f.Source("amount", 1);
        f.View("shop");
        f.Agg("amount", kSum);
        f.Reset();
        f.Add({"a", "1"});
        f.sum.Sort();
        EXPECT_EQ(f.sum.InsertSubTotRows(), -1);
        EXPECT_EQ(f.sum.GridDst.Count(), 0);
    }
    {  // viewpoints only
        Fixture f;
        f.Source("shop");
        f.Source("item");
        f.View("shop");
        f.View("item");
        f.Reset();
        f.Add({"a", "x"});
        f.Add({"b", "y"});
        f.sum.Sort();
        EXPECT_EQ(f.sum.InsertSubTotRows(), -1);
    }
}

TEST(SummarySubTot, RatioDisplayShowsTheSumRowsComparisonInPlaceOfTheirTexts) {
    ShopItems f;
    f.sum.FlagRatio = true;
    EXPECT_EQ(f.sum.InsertSubTotRows(), 9);
    // Without a comparison column the total compares with itself, as the summary rows do.
    EXPECT_EQ(f.Grid()[2], "*小計||*1.000");
    EXPECT_NE(f.amount->Flags2 & CCapInfo::Flag2NoDecimals, 0u);
    // A column with its add-ons in a column of its own keeps its totals.
    f.amount->Flags |= CCapInfo::FlagAddOnColumn;
    f.sum.InsertSubTotRows();
    EXPECT_EQ(f.Grid()[2], "*小計||*5");
    EXPECT_EQ(f.amount->Flags2 & CCapInfo::Flag2NoDecimals, 0u);
}

TEST(SummarySubTot, ToggleSwitchesTheMarkAlongTheOriginsOfAViewpoint) {
    ShopItems f(false);
    CCapInfo definition;
    f.item->Origin = &definition;
    f.sum.InsertSubTotRows();
    EXPECT_FALSE(f.sum.ColToggleSubTot(2));   // an aggregate
    EXPECT_FALSE(f.sum.ColToggleSubTot(3));   // out of range
    EXPECT_FALSE(f.sum.ColToggleSubTot(-1));
    EXPECT_EQ(f.sum.GridDst.Count(), 7);      // a refused switch keeps the built rows
    EXPECT_TRUE(f.sum.ColToggleSubTot(1));
    EXPECT_NE(f.item->Flags & CCapInfo::FlagSubtotal, 0u);
    EXPECT_NE(definition.Flags & CCapInfo::FlagSubtotal, 0u);
    EXPECT_EQ(f.sum.GridDst.Count(), 0);
    EXPECT_TRUE(f.sum.ColToggleSubTot_b(1));
    EXPECT_EQ(f.item->Flags & CCapInfo::FlagSubtotal, 0u);
    EXPECT_EQ(definition.Flags & CCapInfo::FlagSubtotal, 0u);
}

TEST(SummarySubTot, CrossNumberChangeDropsTheCrossTable) {
    ShopItems f;
    f.sum.CrossDst.Add(new TStringList);
    f.sum.SetCrossNum(1);  // unchanged
    EXPECT_EQ(f.sum.CrossDst.Count(), 1);
    f.sum.SetCrossNum(2);
    EXPECT_EQ(f.sum.GetCrossNum(), 2);
    EXPECT_EQ(f.sum.CrossDst.Count(), 0);
}

TEST(SummarySubTot, ASummaryProcessLeavesSubtotalRowsOutAndWritesNothing) {
    ShopItems f;
    f.sum.InsertSubTotRows();
    FolderHooks().IsSubTotalRow = &CSummaryMod::GetIsSubTot;
    CRuleFolder folder(nullptr);
    folder.SumCmdName = "印付け";
    folder.SumCmd = "setvalue('金額', '印')";
    folder.SetCommandMode(true);
    EXPECT_TRUE(folder.DoCommand(RfCmdSumMenu, &f.caps, &f.sum.GridDst, 0, nullptr, true));
    FolderHooks().IsSubTotalRow = nullptr;
    EXPECT_EQ(f.Grid(), (std::vector<std::string>{"a|x|印", "a|y|印", "*小計||*5", "b|x|印", "c|x|印", "c|y|印",
                                                  "c|z|印", "*小計||*600", "*総計||*615"}));
}
