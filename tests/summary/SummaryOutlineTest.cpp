// Change classes across the blocks of a plural summary: percentage classes with their bounds, a base of
// zero, counting mode, rows of one group examined once, what is accumulated, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "SummaryTestUtil.h"

using namespace sumtest;

namespace {
// Shops (店) with the amount's sum (売上), one block per month folder.
struct Months : Fixture {
    Months() {
        Source("店");
        Source("金額", 1);
        View("店");
        Agg("金額", kSum, "売上");
    }
    // One block per entry of blocks: shop name to amount ("" leaves the shop out of that block).
    void Blocks(const std::vector<std::vector<std::pair<std::string, std::string>>>& blocks) {
        int n = 0;
        for (const auto& block : blocks) {
            if (n == 0) {
                sum.SetName("1月");
                Reset();
            } else {
                sum.AppendSum(AnsiString((std::to_string(n + 1) + "月").c_str()));
            }
            for (const auto& entry : block)
                if (!entry.second.empty()) Add({entry.first, entry.second});
            ++n;
        }
        sum.Sort();
        sum.PostSort();
    }
};
}  // namespace

TEST(SummaryOutline, PercentageClassesAgainstThePreviousBlock) {
    Months f;
    f.Blocks({{{"a", "200"}, {"b", "200"}, {"c", "200"}, {"d", "200"}, {"e", "0"}},
              {{"a", "260"}, {"b", "200"}, {"c", "80"}, {"d", "900"}, {"e", "5"}, {"f", "1"}}});
    double classes[16];
    double totals[3];
    std::vector<std::tuple<int, int, int>> reports;
    const int n = f.sum.GetOutline(60, -60, 30, 0, 0, 0, 0, 0, 3, 0, classes, totals,
                                   [&](int row, int cls, int state) { reports.emplace_back(row, cls, state); });
    EXPECT_EQ(n, 6);
    // Classes of 30 %: 0 is 60 % and more, 1 30..59 %, 2 0..29 %, 4 -60..-31 %; a base of 0 with a rise
    // goes to class 0; f had no earlier value.
    EXPECT_EQ(std::vector<double>(classes, classes + 7), (std::vector<double>{2, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(totals[0], 0);
    EXPECT_EQ(totals[1], 1);
    EXPECT_EQ(totals[2], 6);
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[5], std::make_tuple(5, -1, 1));

    // Summing the changes instead of counting rows.
    f.sum.GetOutline(60, -60, 30, 0, 0, 0, 2, 0, 3, 0, classes, totals, nullptr);
    EXPECT_EQ(classes[1], 60);
    EXPECT_EQ(classes[4], -120);
    EXPECT_EQ(classes[0], 700 + 5);
}

TEST(SummaryOutline, CountingModeCountsRunsOfRisesAndFalls) {
    Months f;
    f.Blocks({{{"a", "100"}, {"b", "100"}, {"c", "100"}},
              {{"a", "110"}, {"b", "90"}, {"c", "100"}},
              {{"a", "120"}, {"b", "100"}, {"c", "100"}},
              {{"a", "130"}, {"b", "80"}, {"c", "100"}}});
    double classes[12];
    double totals[3];
    std::vector<int> got;
    f.sum.GetOutline(100, -100, 0, 1, 0, 0, 0, 1, 3, 0, classes, totals,
                     [&](int, int cls, int) { got.push_back(cls); });
    // a: three rises (class 2); b: one fall (class 5); c: no change (class 10).
    EXPECT_EQ(got, (std::vector<int>{2, 5, 10}));
    EXPECT_EQ(classes[2] + classes[5] + classes[10], 3);
}

TEST(SummaryOutline, RefusalsLeaveTheOutputsZeroed) {
    BoxCapture boxes;
    double classes[8];
    double totals[3];
    Months single;
    single.Blocks({{{"a", "1"}}});
    EXPECT_EQ(single.sum.GetOutline(60, -60, 30, 0, 0, 0, 0, 0, 3, 0, classes, totals, nullptr), -1);  // no plural
    Months one;
    one.Blocks({{{"a", "1"}}, {{"a", "2"}}});
    EXPECT_EQ(one.sum.GetOutline(60, -60, 30, 0, 0, 5, 0, 0, 3, 0, classes, totals, nullptr), -1);
    EXPECT_EQ(one.sum.GetOutline(60, -60, 30, 0, 3, 0, 0, 0, 3, 0, classes, totals, nullptr), -1);
    // A block column with no second block beside it.
    single.sum.Caps->Get(1)->Origin = single.caps.Get(1);
    EXPECT_EQ(single.sum.GetOutline(60, -60, 30, 0, 0, 0, 0, 0, 3, 0, classes, totals, nullptr), -1);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"変化の集計|対象となる集計がありません",
                                                 "変化の集計|対象となる視点がありません",
                                                 "変化の集計|比較する集計値がありません"}));
    EXPECT_EQ(classes[0], 0);
    EXPECT_EQ(totals[2], 0);
}

TEST(SummaryOutline, ViewpointKeyJoinsWithAt) {
    Fixture f;
    f.Source("a");
    f.Source("b");
    f.Source("n", 1);
    f.View("a");
    f.View("b");
    f.Agg("n", kSum);
    f.Reset();
    TStringList row;
    for (const char* cell : {"", "x", "9"}) row.Add(cell);
    EXPECT_EQ(f.sum.GetViewStrFull(&row, 1).str(), "x");
    row.Put(0, "w");
    EXPECT_EQ(f.sum.GetViewStrFull(&row, 1).str(), "w@x");
    EXPECT_EQ(f.sum.GetViewStrFull(&row, 0).str(), "w");
}
