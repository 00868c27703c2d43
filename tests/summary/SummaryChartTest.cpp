// Chart data of a summary: category and series labels over the key viewpoints, values with rows and
// columns exchanged, the ratio view's values and titles, mark texts, and the lookup that stops after the
// first run of a category.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {
typedef std::vector<std::string> SummaryChartTexts;

SummaryChartTexts ToTexts(const TStringList& list) {
    SummaryChartTexts out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i).str());
    return out;
}

// Regions (地域) by month (月) with the amount's sum (売上) and count (件数).
struct Sales : Fixture {
    Sales() {
        Source("地域");
        Source("月");
        Source("金額", 1);
        View("地域");
        View("月");
        Agg("金額", kSum, "売上");
        Agg("金額", kCount, "件数");
        Reset();
        Add({"東", "02", "10"});
        Add({"東", "01", "1"});
        Add({"東", "01", "2"});
        Add({"西", "01", "100"});
        Add({"西", "03", "300"});
        sum.Sort();
        sum.PostSort();
    }
    SummaryChartTexts Views() {
        TStringList list;
        sum.GetViewStrings(&list);
        return ToTexts(list);
    }
    SummaryChartTexts Series() {
        TStringList list;
        sum.GetSumStrings(&list);
        return ToTexts(list);
    }
    // The value as text, "-" when there is none.
    std::string Val(int series, int point) {
        bool ok = false;
        const double v = sum.GetGraphVal(series, point, ok);
        return ok ? std::to_string(static_cast<long long>(std::llround(v))) : "-";
    }
};
}  // namespace

TEST(SummaryChart, PluralSeriesPerMonthAndExchangedRowsAndColumns) {
    Sales f;
    f.sum.SetHukusuu(true);
    f.sum.SetGraphParam(0, 0, 0);
    EXPECT_EQ(f.sum.GraphIdx[0], 0);
    EXPECT_EQ(f.sum.GraphIdx[1], 2);
    // Rows sort by their bytes: 西 before 東.
    EXPECT_EQ(f.Views(), (SummaryChartTexts{"西", "東"}));
    EXPECT_EQ(f.Series(), (SummaryChartTexts{"01_売上", "01_件数", "02_売上", "02_件数", "03_売上", "03_件数"}));
    EXPECT_EQ(f.sum.GraphSumNum, 2);
    // Series 2k is 売上 of the k-th month; a month a region lacks has no value.
    EXPECT_EQ(f.Val(0, 1), "3");
    EXPECT_EQ(f.Val(1, 1), "2");
    EXPECT_EQ(f.Val(2, 1), "10");
    EXPECT_EQ(f.Val(2, 0), "-");
    EXPECT_EQ(f.Val(4, 0), "300");
    EXPECT_EQ(f.Val(0, 9), "-");
    f.sum.SetExchRowCol(true);
    EXPECT_EQ(f.Views().size(), 6u);
    EXPECT_EQ(f.Series(), (SummaryChartTexts{"西", "東"}));
    EXPECT_EQ(f.Val(0, 4), "300");
    EXPECT_EQ(f.Val(1, 2), "10");
    double both[2];
    bool ok = false;
    f.sum.GetGraphVal(2, 1, both, ok);  // never exchanged
    EXPECT_TRUE(ok);
    EXPECT_EQ(both[0], 10);
    EXPECT_EQ(both[1], 10);  // both axes on the same column
}

TEST(SummaryChart, ConstantLeadingViewpointIsLeftOutAndPlainColumnHasOneSeries) {
    Sales f;
    // Only 東 rows: 地域 is constant before the category 月.
    TStringList keys;
    keys.Add("東");
    f.sum.SetFilter(&keys);
    f.sum.SetGraphParam(1, 0, 1);
    EXPECT_EQ(f.sum.ViewEnumCols, (std::vector<int>{1}));
    EXPECT_EQ(f.Views(), (SummaryChartTexts{"01", "02"}));
    // One series with an empty key: named by its value column, in both directions.
    EXPECT_EQ(f.Series(), (SummaryChartTexts{"売上"}));
    EXPECT_EQ(f.Val(0, 1), "10");
    EXPECT_EQ(f.sum.GetGraphTitle().str(), "月");
    EXPECT_EQ(f.sum.GetLeftAxisTitle().str(), "売上");
    EXPECT_EQ(f.sum.GetRightAxisTitle().str(), "件数");
    // The category is the last viewpoint: nothing to drill into.
    EXPECT_FALSE(f.sum.CanFilter());
    f.sum.SetExchRowCol(true);
    EXPECT_EQ(f.Views(), (SummaryChartTexts{"売上"}));
}

TEST(SummaryChart, CategoryRunsThatRecurAreNotSearchedAgain) {
    Fixture f;
    f.Source("月");
    f.Source("店");
    f.Source("金額", 1);
    f.View("月");
    f.View("店");
    f.Agg("金額", kSum, "売上");
    f.Reset();
    for (auto rec : {SummaryChartTexts{"01", "a", "1"}, SummaryChartTexts{"02", "a", "2"}, SummaryChartTexts{"01", "b", "3"}}) f.Add(rec);
    f.sum.Sort();
    f.sum.PostSort();
    // Put the rows out of category order: 01/a, 02/a, 01/b.
    TList* rows = f.sum.CurDst;
    void* second = rows->Items(1);
    rows->SetItem(1, rows->Items(2));
    rows->SetItem(2, second);
    f.sum.SetGraphParam(0, 0, 0);
    TStringList series;
    f.sum.GetSumStrings(&series);
    ASSERT_EQ(ToTexts(series), (SummaryChartTexts{"a", "b"}));
    bool ok = true;
    // 01 first runs over the first row only; its b row further down is not found.
    EXPECT_EQ(f.sum.GetGraphVal(0, 0, ok), 1);
    EXPECT_TRUE(ok);
    f.sum.GetGraphVal(1, 0, ok);
    EXPECT_FALSE(ok);
}

TEST(SummaryChart, RatioTitlesMarksAndNumbering) {
    Sales f;
    CCapInfo* amount = f.sum.Caps->Get(2);
    amount->Name = "売上#12";
    f.sum.SetGraphParam(0, 0, 0);
    EXPECT_EQ(f.sum.GetLeftAxisTitle().str(), "売上");
    f.sum.FlagRatio = true;
    EXPECT_EQ(f.sum.GetLeftAxisTitle().str(), "売上の比率");
    amount->Name = "#12";
    EXPECT_EQ(f.sum.GetLeftAxisTitle().str(), "#12の比率");
    // Without a comparison column every ratio is 1.
    f.sum.SetHukusuu(false);
    TStringList labels;
    f.sum.GetSumStrings(&labels);
    bool ok = false;
    EXPECT_EQ(f.sum.GetGraphVal(0, 0, ok), 1.0);
    EXPECT_TRUE(ok);
    f.sum.FlagRatio = false;
    amount->Format = "0.00";
    amount->Flags |= CCapInfo::FlagComma;
    EXPECT_EQ(f.sum.FormatSumVal(1234.5).str(), "1,234.50");
    EXPECT_EQ(f.sum.FormatSumValComm(2.5, 99).str(), "2.5");
    f.sum.SetExchRowCol(true);
    EXPECT_EQ(f.sum.GetBottomAxisTitle().str(), "合計");
}
