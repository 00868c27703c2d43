// The change-class tables: labels and rows of both schemes, shares of an empty "全て", the rows a
// selection keeps, the condition of selected classes, and the change column with its caption quoted.
#include <gtest/gtest.h>

#include "SummaryTestUtil.h"
#include "summary/analyses/ChangeClasses.h"

using namespace ChangeClasses;

TEST(ChangeClasses, LabelsOfBothSchemes) {
    std::vector<std::string> labels;
    for (int c = 0; c < ClassCount(100, -100, 20, 0); ++c) labels.push_back(ClassLabel(100, -100, 20, 0, c).str());
    EXPECT_EQ(labels, (std::vector<std::string>{"+100以上", "+80", "+60", "+40", "+20", "+0", "-20", "-40", "-60",
                                                "-80", "-100", "-100未満"}));
    // The count is the range over the step plus the two open ends: 200 / 20 + 2 = 12 above, 200 /
    // 5 + 2 = 42 here and 200 / 25 + 2 = 10 next.
    EXPECT_EQ(ClassCount(100, -100, 5, 0), 42);
    EXPECT_EQ(ClassCount(100, -100, 25, 0), 10);
    // In the run-count scheme five rising and five falling classes come first, and the unchanged
    // class is last, at 10.
    EXPECT_EQ(ClassLabel(100, -100, 0, 1, 10), "増減なし");
    EXPECT_EQ(ClassLabel(100, -100, 0, 1, 9), "5回以上減少");
}

TEST(ChangeClasses, TableRowsWithSubtotalsStatusRowsAndEmptyShares) {
    double classes[12] = {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 5};
    double status[3] = {7, 8, 15};
    std::vector<TRow> rows = TableRows(100, -100, 20, 0, 0, classes, status);
    ASSERT_EQ(rows.size(), 15u);  // 12 classes and three status rows
    EXPECT_EQ(rows[0].Value, "1");
    EXPECT_EQ(rows[5].Label, "+0");
    // Each sum stands where the two sides meet: 1 + 2 + 3 on the last rising class and 4 + 5 on
    // the first falling one.
    EXPECT_EQ(rows[5].Sub, "6");   // increases: +100以上 .. +0
    EXPECT_EQ(rows[6].Sub, "9");   // decreases, -100未満 among them
    EXPECT_TRUE(rows[11].Marked);
    EXPECT_EQ(rows[12].Label, "前回から消滅");
    EXPECT_EQ(rows[12].Value, "7");
    EXPECT_EQ(rows[13].Sub, "8");
    EXPECT_EQ(rows[14].Sub, "15");
    EXPECT_FALSE(rows[14].Marked);

    rows = TableRows(100, -100, 20, 3, 0, classes, status);  // 件数(%)
    // 4 of the 15 in status[2], the 全て row, is 26.67 percent, shown with one decimal.
    EXPECT_EQ(rows[6].Value, "26.7");
    // A total of 0 allows no share, so the value and the subtotal become empty texts instead of a
    // division by zero.
    status[2] = 0;
    rows = TableRows(100, -100, 20, 3, 0, classes, status);
    EXPECT_EQ(rows[0].Value, "");
    EXPECT_FALSE(rows[0].Marked);
    EXPECT_EQ(rows[5].Sub, "");

    // Run counts: 増減なし shows its value in the subtotal column and belongs to neither sum.
    double runs[12] = {1, 0, 0, 0, 2, 3, 0, 0, 0, 0, 9};
    double all[3] = {0, 0, 15};
    rows = TableRows(100, -100, 0, 0, 1, runs, all);
    // This scheme has 11 classes, so the last element of runs has no row, and three status rows
    // make 14.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[10].Value, "");
    EXPECT_EQ(rows[10].Sub, "9");
    EXPECT_EQ(rows[4].Sub, "3");
    EXPECT_EQ(rows[5].Sub, "3");
}

TEST(ChangeClasses, ASelectionKeepsRowsByClassOrStatus) {
    // Rows 0 to 11 are classes and the last three the status rows. RowKept takes the class, -1 for
    // none, then the status, 0 for vanished and 1 for a first appearance, and asks the given
    // function which rows are selected.
    const int n = 15;
    auto only = [](int row) { return [row](int r) { return r == row; }; };
    EXPECT_TRUE(RowKept(2, 2, n, only(2)));
    EXPECT_FALSE(RowKept(3, 2, n, only(2)));
    EXPECT_TRUE(RowKept(-1, 0, n, only(12)));   // 前回から消滅
    EXPECT_TRUE(RowKept(-1, 1, n, only(13)));   // 初登場
    EXPECT_TRUE(RowKept(-1, 1, n, only(14)));   // a first appearance belongs to 全て too
    EXPECT_TRUE(RowKept(4, 2, n, only(14)));
    // What has vanished is not part of 全て, so selecting that row alone does not keep it.
    EXPECT_FALSE(RowKept(-1, 0, n, only(14)));
}

TEST(ChangeClasses, ConditionsOfSelectedClasses) {
    std::vector<AnsiString> percent;
    for (int c = 0; c < 12; ++c) percent.push_back(ClassLabel(100, -100, 20, 0, c));
    for (const char* s : {"前回から消滅", "初登場", "全て"}) percent.push_back(s);
    std::vector<AnsiString> runs;
    for (int c = 0; c < 11; ++c) runs.push_back(ClassLabel(100, -100, 0, 1, c));
    struct Case {
        int mode;
        std::vector<int> rows;
        const char* cond;
    };
    // Adjacent classes merge into one interval: 3 and 4 (+40, +20) give 20 up to below 60, and 10
    // and 11 give everything below -80. Selecting all classes, none or just status rows leaves no
    // condition.
    const Case cases[] = {
        {0, {1, 2}, "X < 100 AND X >= 60"},
        {0, {0}, "X >= 100"},
        {0, {11}, "X < -100"},
        {0, {0, 3, 4, 10, 11}, "X >= 100 OR X < 60 AND X >= 20 OR X < -80"},
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, ""},
        {0, {}, ""},
        {0, {12, 14}, ""},
        {1, {5}, "X < 0 AND X >= -1"},
        {1, {0, 1}, "X >= 4"},
        {1, {8, 9}, "X < -3"},
        {1, {4, 5}, "X < 2 AND X >= -1"},
    };
    for (const Case& c : cases) {
        const std::vector<AnsiString>& labels = c.mode ? runs : percent;
        std::vector<bool> selected(labels.size(), false);
        for (int r : c.rows) selected[static_cast<size_t>(r)] = true;
        EXPECT_EQ(Condition(labels, selected, c.mode, "X").str(), c.cond) << c.mode << " " << c.rows.size();
    }
}

TEST(ChangeClasses, TheChangeColumnQuotesItsCaption) {
    sumtest::Fixture f;
    f.Source("店");
    f.Source("金額", 1);
    f.View("店");
    f.Agg("金額", sumtest::kSum, "売上'$(x)");
    f.Reset();
    f.Add({"a", "1"});
    f.sum.Sort();
    std::unique_ptr<CCapInfo> ratio(f.sum.MakeZougenCap(5, 0, 0, 0, 1));
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->Name, "売上'$(x)の増減比率");
    // The name keeps the caption as typed. Inside the formula's quoted literal its quote is
    // doubled and its "$(" escaped, so the caption neither ends the literal nor runs as a macro.
    EXPECT_EQ(ratio->Formula, "増減比率('売上''$$(x)',2,5)");
    EXPECT_EQ(ratio->Format, "0.0");
    std::unique_ptr<CCapInfo> count(f.sum.MakeZougenCap(0, 0, 0, 1, 0));
    EXPECT_EQ(count->Formula, "増減回数('売上''$$(x)',1,0)");
    // These arguments yield no change column, and the result is null.
    EXPECT_EQ(f.sum.MakeZougenCap(0, 0, 3, 0, 0), nullptr);
}
