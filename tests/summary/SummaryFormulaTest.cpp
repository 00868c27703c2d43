// Formula columns of a summary and the summary functions they call: ranks, running totals and shares,
// statistics over ranges of rows (checked against SQLite's window functions), the formula totals of
// total rows, look-up values from summary-table records, and overflow.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "SummaryFormulaFixture.h"

using namespace sumtest;

namespace {

// One viewpoint "店" over shops a, b, c, ... with the amounts given (one record per shop), and formula
// columns after the sum column "売上".
void ShopsWith(FormulaFixture& f, const std::vector<std::string>& amounts,
               const std::vector<std::pair<const char*, const char*>>& formulas) {
    f.Source("店");
    f.Source("売上", 1);
    f.View("店");
    f.Agg("売上", kSum, "売上");
    // Formula columns go in after the viewpoint and the sum, so the first formula fills column 2,
    // the next column 3, and so on in the order given.
    for (const auto& formula : formulas) f.Formula(formula.first, formula.second);
    f.Reset();
    // Shop names run a, b, c in the order of the amounts, so sorting by shop keeps that order and
    // each expected list can be read against the amounts.
    for (size_t i = 0; i < amounts.size(); ++i) f.Add({std::string(1, static_cast<char>('a' + i)), amounts[i]});
    // Sorting and the steps after it must be done before a test reads a formula column.
    f.Finish();
}

// Viewpoints "地域" and "店" over the source columns of the same names, the sum column "売上" after them.
void RegionsAndShops(FormulaFixture& f) {
    // Reset is left to the caller, because formula columns have to be added first. With two
    // viewpoints and the sum in front, they begin at column 3.
    f.Source("地域");
    f.Source("店");
    f.Source("売上", 1);
    f.View("地域");
    f.View("店");
    f.Agg("売上", kSum, "売上");
}

}  // namespace

TEST(SummaryFormula, RanksShareTheBestPlaceAndSkipRowsWithoutNumbers) {
    FormulaFixture f;
    ShopsWith(f, {"30", "90", "60", "90"}, {{"順位", "集計順位('売上')"}, {"最後", "集計順位最後('売上')"}, {"英", "sumrank('売上')"}});
    // The two shops with 90 share place 1, place 2 stays unused, 60 takes 3 and 30 takes 4.
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"4", "1", "3", "1"}));
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"4", "4", "4", "4"}));
    EXPECT_EQ(f.Column(4), f.Column(2));  // the English and the Japanese name are one function

    FormulaFixture g;
    ShopsWith(g, {"50", "x", "80", "20"}, {{"順位", "集計順位('売上')"}, {"最後", "集計順位最後('売上')"}});
    // The amount "x" is no number, so its row gets an empty rank and takes no place: 20 comes
    // third, not fourth, and the last place is 3 as well.
    EXPECT_EQ(g.Column(2), (std::vector<std::string>{"2", "", "1", "3"}));
    EXPECT_EQ(g.Column(3), (std::vector<std::string>{"3", "", "3", "3"}));
}

TEST(SummaryFormula, NamesAreCaseSensitiveAndUnknownOnesAnswerEmpty) {
    FormulaFixture f;
    // The eight formulas fill columns 2 to 9 in this order. The last one has an unclosed bracket
    // on purpose.
    ShopsWith(f, {"10", "20"},
              {{"大", "SUMRANK('売上')"}, {"数", "maxcount()"}, {"回", "sumcount()"}, {"最大", "maxsumcount()"},
               {"無", "集計順位('ない')"}, {"視", "部分合計('店')"}, {"値", "売上 * 2"}, {"壊", "(1 +"}});
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"2", "2"}));
    // Each shop has a single record, so the count per row and the largest such count are both 1,
    // while maxcount gives the 2 rows.
    EXPECT_EQ(f.Column(4), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(f.Column(5), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(f.Column(6), (std::vector<std::string>{"", ""}));  // unknown heading
    EXPECT_EQ(f.Column(7), (std::vector<std::string>{"", ""}));  // a viewpoint is no argument column
    EXPECT_EQ(f.Column(8), (std::vector<std::string>{"20", "40"}));
    // A formula that does not evaluate leaves its cell as it was.
    f.sum.CurDst->Get(0)->Put(9, "前");
    // The pass is run again by itself, so the text just put into row 0 is there when the broken
    // formula is tried. Row 1 was never filled and stays empty.
    f.sum.EvalFreeCols();
    EXPECT_EQ(f.Column(9), (std::vector<std::string>{"前", ""}));
}

TEST(SummaryFormula, RunningTotalsAndShares) {
    FormulaFixture f;
    ShopsWith(f, {"5", "15", "20"}, {{"累計", "集計累計('売上')"}, {"構成比", "集計構成比('売上')"}, {"累計比", "集計累計比('売上')"}});
    // The total grows down the rows in view: 5, then 5 + 15 = 20, then 20 + 20 = 40.
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"5", "20", "40"}));
    FormulaFixture g;
    // The amounts add up to 100, so each share in percent equals its amount, and the running share
    // is 20, 20 + 30 = 50, 50 + 50 = 100.
    ShopsWith(g, {"20", "30", "50"}, {{"構成比", "集計構成比('売上')"}, {"累計比", "accsumrate('売上')"}});
    EXPECT_EQ(g.Column(2), (std::vector<std::string>{"20", "30", "50"}));
    EXPECT_EQ(g.Column(3), (std::vector<std::string>{"20", "50", "100"}));
    // A range whose total is 0 has no shares, and the pass goes on.
    FormulaFixture z;
    ShopsWith(z, {"0", "0"}, {{"構成比", "集計構成比('売上')"}, {"累計", "集計累計('売上')"}});
    EXPECT_EQ(z.Column(2), (std::vector<std::string>{"", ""}));
    // The running total stands after the share column that has no value, and it is still computed.
    EXPECT_EQ(z.Column(3), (std::vector<std::string>{"0", "0"}));
}

TEST(SummaryFormula, RunningTotalStartsAgainInEachRange) {
    FormulaFixture f;
    RegionsAndShops(f);
    f.Formula("累計", "集計累計('売上', '地域')");
    f.Formula("累計sw", "集計累計('売上', '地域', 1)");
    f.Formula("全体", "集計累計('売上')");
    f.Reset();
    f.Add({"東", "a", "5"});
    f.Add({"東", "b", "15"});
    f.Add({"西", "c", "20"});
    f.Finish();
    ASSERT_EQ(f.Rows().size(), 3u);
    // Running totals follow the sorted rows, not the order of adding: 西 was added last but comes
    // first.
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"西", "東", "東"}));
    // With 地域 as the range, the total restarts at 東: 西 gives 20, then 東 gives 5 and 5 + 15 = 20.
    // Without a range, column 5 carries on from 20 to 25 and 40.
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"20", "5", "20"}));
    EXPECT_EQ(f.Column(4), (std::vector<std::string>{"20", "5", "20"}));
    EXPECT_EQ(f.Column(5), (std::vector<std::string>{"20", "25", "40"}));
}

TEST(SummaryFormula, VarianceCorrelationAndRegression) {
    FormulaFixture f;
    ShopsWith(f, {"3", "7"}, {{"分散", "分散('売上')"}, {"偏差", "stdevp('売上')"}, {"自己", "回帰係数('売上', '売上')"}});
    // The mean of 3 and 7 is 5 and both squared distances are 4. The sum 8 is divided by the 2
    // rows, not by one less, which gives 4 and a deviation of 2.
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"4", "4"}));
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(f.Column(4), (std::vector<std::string>{"1", "1"}));

    FormulaFixture g;
    ShopsWith(g, {"2", "4", "6"}, {{"相関", "correl('売上')"}, {"傾き", "regression('売上')"}});
    EXPECT_EQ(g.Column(2), (std::vector<std::string>{"1", "1", "1"}));
    // With a single column as argument, the slope is taken against a step of one per row: 2, 4, 6
    // rises by 2 each time and lies on a straight line, hence the correlation 1.
    EXPECT_EQ(g.Column(3), (std::vector<std::string>{"2", "2", "2"}));

    // All y equal: the correlation has no value and answers empty.
    FormulaFixture h;
    ShopsWith(h, {"5", "5"}, {{"相関", "相関係数('売上')"}, {"後", "maxcount()"}});
    EXPECT_EQ(h.Column(2), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(h.Column(3), (std::vector<std::string>{"2", "2"}));
}

TEST(SummaryFormula, GroupRankLeavesRowsWithoutValuesOut) {
    FormulaFixture f;
    ShopsWith(f, {"5", "3", "x", "5"}, {{"順位", "prank('売上')"}, {"件数", "部分件数('売上')"}});
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"1", "3", "", "1"}));
    // The row with "x" is not counted, yet it still shows the count 3 of its range.
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"3", "3", "3", "3"}));
}

TEST(SummaryFormula, GroupStatisticsEqualSqliteWindowFunctions) {
    FormulaFixture f;
    RegionsAndShops(f);
    f.Formula("合計", "部分合計('売上')");
    f.Formula("平均", "pave('売上')");
    f.Formula("最大", "pmax('売上')");
    f.Formula("最小", "部分最小('売上')");
    f.Formula("件数", "部分件数('売上')");
    f.Formula("順位", "部分順位('売上')");
    f.Formula("全順位", "集計順位('売上')");
    f.Reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(region TEXT, shop TEXT, amount INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert, nullptr);
    // The fixed seed gives the same records on every run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    // 12 regions by 40 shops make at most 480 groups, so 5000 records put several into most
    // groups. Amounts run from -200 to 799, which also brings negative values into the sums and
    // ranks.
    for (int i = 0; i < 5000; ++i) {
        const std::string region = "地域" + std::to_string(random() % 12);
        const std::string shop = "店" + std::to_string(random() % 40);
        const int amount = static_cast<int>(random() % 1000) - 200;
        f.Add({region, shop, std::to_string(amount)});
        // SQLITE_TRANSIENT makes SQLite copy the text. The bindings stay on the statement after
        // the reset, longer than the strings of this turn of the loop live.
        sqlite3_bind_text(insert, 1, region.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, shop.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, amount);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // The statement must be reset before the next turn, since SQLite refuses to bind to one
        // that has been stepped and not reset.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    f.Finish();

    std::map<std::string, std::vector<std::string>> expected;
    sqlite3_stmt* query = nullptr;
    // The inner query first sums the records per region and shop, as the summary does, and the
    // window functions then work on those sums. The 部分 functions correspond to the partition by
    // region, 集計順位 to the rank over all rows.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "WITH g AS (SELECT region, shop, SUM(amount) AS s FROM t GROUP BY 1, 2) "
                                 "SELECT region, shop, SUM(s) OVER w, AVG(s) OVER w, MAX(s) OVER w, MIN(s) OVER w, "
                                 "COUNT(s) OVER w, RANK() OVER (PARTITION BY region ORDER BY s DESC), "
                                 "RANK() OVER (ORDER BY s DESC) FROM g WINDOW w AS (PARTITION BY region)",
                                 -1, &query, nullptr),
              SQLITE_OK);
    while (sqlite3_step(query) == SQLITE_ROW) {
        const std::string key = std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) + "|" +
                                reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
        // The values stand in the order of columns 3 to 9. Sum and mean go through FloatToStr so
        // that their text is formed by the same library routine and can be compared as strings.
        expected[key] = {FloatToStr(static_cast<double>(sqlite3_column_int64(query, 2))).str(),
                         FloatToStr(sqlite3_column_double(query, 3)).str(),
                         std::to_string(sqlite3_column_int64(query, 4)),
                         std::to_string(sqlite3_column_int64(query, 5)),
                         std::to_string(sqlite3_column_int(query, 6)),
                         std::to_string(sqlite3_column_int(query, 7)),
                         std::to_string(sqlite3_column_int(query, 8))};
    }
    sqlite3_finalize(query);
    sqlite3_close(db);

    ASSERT_EQ(f.sum.CurDst->Count(), static_cast<int>(expected.size()));
    // Rows are looked up by region and shop, so their order does not matter. The equal counts
    // checked before, with each key found, show that no group is missing.
    for (int r = 0; r < f.sum.CurDst->Count(); ++r) {
        const TStringList* row = f.sum.CurDst->Get(r);
        const std::string key = row->Strings(0).str() + "|" + row->Strings(1).str();
        // The key is checked first because operator[] would quietly add an empty entry for an
        // unknown one.
        ASSERT_TRUE(expected.count(key)) << key;
        std::vector<std::string> got;
        for (int c = 3; c <= 9; ++c) got.push_back(row->Strings(c).str());
        EXPECT_EQ(got, expected[key]) << key;
    }
}

TEST(SummaryFormula, TotalRowEvaluatesItsFormula) {
    FormulaFixture f;
    f.Source("店");
    f.Source("売上", 1);
    f.View("店");
    f.Agg("売上", kSum, "売上");
    CCapInfo* twice = f.Formula("倍", "売上 * 2");
    // The bits that choose the kind of total are cleared before the formula kind is set, so no
    // former choice is left mixed in.
    twice->Flags2 = (twice->Flags2 & ~CCapInfo::Flag2TotalMask) | CCapInfo::Flag2TotalFormula;
    f.Reset();
    f.Add({"a", "3"});
    f.Add({"b", "4"});
    f.Finish();
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"6", "8"}));
    ASSERT_GT(f.sum.InsertSubTotRows(), 0);
    const TStringList* total = f.sum.GridDst.Get(f.sum.GridDst.Count() - 1);
    // The total row applies the formula to its own sum, (3 + 4) * 2 = 14. StripES takes off the
    // display codes before the comparison.
    EXPECT_EQ(CCapInfo::StripES(total->Strings(2)).str(), "14");
}

TEST(SummaryFormula, SourceRecordsGiveLookUpValuesAndColumns) {
    FormulaFixture f;
    f.folder.CapInfoList = std::make_unique<CCapInfoList>();
    f.folder.SumCapInfoList = std::make_unique<CCapInfoList>();
    f.Source("店");
    f.Source("売上", 1);
    f.Source("担当");
    CCapInfo* lookup = f.Source("x");
    // This name ties the source column to the formula column 値, whose cells can then come from the
    // record instead of the formula.
    lookup->DbName = "__集計表__.値";
    f.View("店");
    f.Agg("売上", kSum, "売上");
    f.Formula("値", "売上 + 1");
    f.Formula("人", "担当", CCapInfo::TypeText);
    CCapInfo* derived = f.Formula("派生", "1");
    derived->Flags |= CCapInfo::FlagDerived;
    f.Reset();
    f.Add({"a", "3", "山田", "99"});
    f.Add({"b", "4", "佐藤", ""});
    f.Finish();
    // Shop a takes 99 from its record in place of 3 + 1. Shop b has an empty look-up value, so the
    // formula answers 4 + 1 = 5.
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"99", "5"}));
    // 担当 is no column of the summary, so its value can only come from the source record.
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"山田", "佐藤"}));
    EXPECT_EQ(f.Column(4), (std::vector<std::string>{"", ""}));  // derived columns are not evaluated

    // Records the listing gave up are not read: the rows run without a record.
    f.sum.SetSrcListValid(false);
    f.sum.EvalFreeCols();
    // Without records the look-up value 99 is gone and the formula gives 3 + 1 = 4, while 担当 has
    // nothing to read and turns empty.
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"", ""}));
}

TEST(SummaryFormula, OverflowEndsThePassKeepingTheCellsComputed) {
    FormulaFixture f;
    f.Source("店");
    f.Source("売上", 2);
    f.View("店");
    f.Agg("売上", kMax, "売上");
    f.Formula("写", "売上");
    f.Formula("和", "部分合計('売上')");
    f.Reset();
    // This is 1E308. It fits a double, whose largest value is about 1.8E308, but the sum of two
    // such amounts does not.
    const std::string huge = "1" + std::string(308, '0');
    f.Add({"a", huge});
    f.Add({"b", huge});
    // The capture must exist before Finish, because the formula pass reports the overflow in a
    // message box.
    BoxCapture boxes;
    f.Finish();
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"1E308", "1E308"}));
    EXPECT_EQ(f.Column(3), (std::vector<std::string>{"", ""}));
    // One box for two rows: the pass stops at the first overflow instead of reporting each row.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"EOverflow|EvalFreeCols():オーバーフロー例外が発生しました"}));
}

TEST(SummaryFormula, CrossColumnsSeeTheirViewpointValueAndTheirOwnAggregate) {
    FormulaFixture f;
    f.Source("店");
    f.Source("期");
    f.Source("金額", 1);
    f.View("店");
    // The viewpoint's heading now differs from its source column 期, so the formula 四半期 has to be
    // resolved through the summary's own heading.
    f.View("期")->Name = "四半期";
    f.Agg("金額", kSum, "金額");
    f.Formula("倍", "金額 * 2");
    f.Formula("名", "四半期", CCapInfo::TypeText);
    f.Reset();
    f.Add({"a", "Q1", "1"});
    f.Add({"a", "Q2", "2"});
    f.Add({"b", "Q1", "10"});
    f.Add({"b", "Q2", "20"});
    f.Finish();
    // One viewpoint moves into the columns: the shops stay as the two rows, and the quarters Q1
    // and Q2 spread each aggregate and formula.
    f.sum.CrossNum = 1;
    f.sum.SetFlagCross(1);
    CStringsList* rows = f.sum.GetCrossVisible();
    ASSERT_EQ(rows->Count(), 2);
    std::map<std::string, std::vector<std::string>> byHeading;
    for (int c = 0; c < f.sum.CrossCaps.Count(); ++c) {
        const CCapInfo* cap = f.sum.CrossCaps.Get(c);
        // A column under a quarter carries that quarter as its second row name. Others may have no
        // list or a shorter one and get an empty part in the key.
        const std::string rowName = cap->RowNames && cap->RowNames->Count() > 1 ? cap->RowNames->Strings(1).str() : "";
        for (int r = 0; r < rows->Count(); ++r)
            byHeading[cap->Name.str() + "/" + rowName].push_back(CCapInfo::StripES(rows->Get(r)->Strings(c)).str());
    }
    // Each formula reads the amount of its own quarter: 1 * 2 and 10 * 2 under Q1, 2 * 2 and 20 *
    // 2 under Q2.
    EXPECT_EQ(byHeading["倍/Q1"], (std::vector<std::string>{"2", "20"}));
    EXPECT_EQ(byHeading["倍/Q2"], (std::vector<std::string>{"4", "40"}));
    EXPECT_EQ(byHeading["名/Q2"], (std::vector<std::string>{"Q2", "Q2"}));
}

TEST(SummaryFormula, EqualHeadingsResolveToTheNearestWithoutViewpointBetween) {
    FormulaFixture f;
    f.Source("a");
    f.Source("b");
    f.Source("v", 1);
    f.Agg("v", kSum, "X");      // 0
    f.View("a");                // 1
    f.Agg("v", kCount, "Y");    // 2
    f.Agg("v", kMax, "Z");      // 3
    f.View("b");                // 4
    f.Agg("v", kMin, "Z");      // 5
    f.Reset();
    // Headings made unique by the summary are put back for the resolution test.
    CCapInfoList* caps = f.sum.Caps;
    // With both names set, the headings from 0 to 5 are Y, a, Y, Z, b, Z, where a and b are the
    // viewpoints.
    caps->Get(5)->Name = "Z";
    caps->Get(0)->Name = "Y";
    CSumMacro m(&f.sum);
    m.SetSmCaps(caps);
    m.CurCap = caps->Get(3);
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "Z", 0), 3);  // the current column itself
    // From 3, Y at 2 is one back; Y at 0 lies behind a viewpoint.
    m.CurCap = caps->Get(3);
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "Y", 0), 2);
    m.CurCap = caps->Get(1);
    // From the viewpoint at 1: Y at 0 lies back past the viewpoint itself, Y at 2 forward past none.
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "Y", 0), 2);
    m.CurCap = caps->Get(4);
    // Likewise from the viewpoint b: Z at 5 is not separated from it, Z at 3 is.
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "Z", 0), 5);
    // X at 0 and X at 5 seen from 2: both past one viewpoint, the nearer one wins.
    caps->Get(0)->Name = "X";
    caps->Get(5)->Name = "X";
    m.CurCap = caps->Get(2);
    // Column 0 is two steps away from 2 and column 5 three steps.
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "X", 0), 0);
    m.CurCap = nullptr;
    // With no current column there is no distance to measure, and of the columns headed Z, 3 and
    // not 5 is the answer expected here.
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "Z", 0), 3);
    EXPECT_EQ(CSummaryMod::SmGetColmIndex_a(&m, "ない", 0), -1);
}
