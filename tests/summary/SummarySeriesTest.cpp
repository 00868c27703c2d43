// Summary functions along a series of rows: moving sums and averages, change rates and change counts of
// a group's series, and the values of other rows (getrelval, getsumval, sumspace, setvalue), checked on
// hand-computed series.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SummaryFormulaFixture.h"
#include "rtl/FormatFloat.h"

using namespace sumtest;

namespace {

typedef std::vector<std::string> SummarySeriesTexts;

// The period of the i-th value (from 0): p01, p02, ...
std::string Period(size_t i) {
    char period[8];
    std::snprintf(period, sizeof period, "p%02d", static_cast<int>(i + 1));
    return period;
}

// Viewpoints over the source columns named (the last one the periods), the sum column "売上" after them,
// then one formula column per formula.
void Define(FormulaFixture& f, const std::vector<const char*>& viewpoints, const SummarySeriesTexts& formulas) {
    for (const char* name : viewpoints) f.Source(name);
    f.Source("売上", 1);
    for (const char* name : viewpoints) f.View(name);
    f.Agg("売上", kSum, "売上");
    for (size_t i = 0; i < formulas.size(); ++i) f.Formula(("式" + std::to_string(i)).c_str(), formulas[i].c_str());
    f.Reset();
}

// Viewpoints "群" (the group) and "期" (the periods in order) over one record per value. groups: each
// group's series, oldest first; "" leaves a period without record.
void Series(FormulaFixture& f, const std::vector<SummarySeriesTexts>& groups, const SummarySeriesTexts& formulas) {
    Define(f, {"群", "期"}, formulas);
    for (size_t g = 0; g < groups.size(); ++g)
        for (size_t i = 0; i < groups[g].size(); ++i)
            if (!groups[g][i].empty()) f.Add({"g" + std::to_string(g), Period(i), groups[g][i]});
    f.Finish();
}

// One viewpoint "期" (a single range: no second viewpoint to the left of the column) over the values.
void OneRange(FormulaFixture& f, const SummarySeriesTexts& values, const SummarySeriesTexts& formulas) {
    Define(f, {"期"}, formulas);
    for (size_t i = 0; i < values.size(); ++i) f.Add({Period(i), values[i]});
    f.Finish();
}

// Rates are written with 18 digits after the decimal point.
const char* const kRate = "0.000000000000000000";
std::string Fixed(const char* whole) { return std::string(whole) + "." + std::string(18, '0'); }

}  // namespace

TEST(SummarySeries, MovingSumsAndAveragesOverOneRange) {
    struct Case {
        SummarySeriesTexts values;
        const char* formula;
        SummarySeriesTexts expected;
    };
    const Case cases[] = {
        {{"2", "4", "6", "8"}, "movingsum('売上', 3)", {"2", "6", "12", "18"}},
        {{"2", "4", "6", "8"}, "移動平均('売上', 3)", {"2", "3", "4", "6"}},
        {{"1", "2", "3", "4"}, "移動累計('売上', 2)", {"1", "3", "5", "7"}},
        {{"1", "2", "3", "4"}, "movingave('売上', 2)", {"1", "1.5", "2.5", "3.5"}},
        // The flag leaves the rows before a full window empty.
        {{"1", "2", "3", "4"}, "movingsum('売上', 2, 1)", {"", "3", "5", "7"}},
        {{"2", "4", "6", "8"}, "movingave('売上', 3, 1)", {"", "", "4", "6"}},
        // A row without a readable value shows nothing but keeps its place in the windows after it; the
        // average divides by the values read.
        {{"2", "x", "6", "8"}, "movingsum('売上', 2)", {"2", "", "6", "14"}},
        {{"2", "x", "6", "8"}, "movingave('売上', 3)", {"2", "", "4", "7"}},
        // A window length that is no number is 1; one below 1 keeps nothing.
        {{"2", "4"}, "movingsum('売上', 'x')", {"2", "4"}},
        {{"2", "4"}, "movingsum('売上')", {"2", "4"}},
        {{"2", "4"}, "movingsum('売上', 0)", {"", ""}},
        {{"2", "4"}, "movingsum('売上', -3)", {"", ""}},
        // Unknown or viewpoint headings, no argument: empty.
        {{"2", "4"}, "movingsum('無い', 2)", {"", ""}},
        {{"2", "4"}, "movingsum('期', 2)", {"", ""}},
        {{"2", "4"}, "movingsum()", {"", ""}},
    };
    for (const Case& c : cases) {
        FormulaFixture f;
        OneRange(f, c.values, {c.formula});
        EXPECT_EQ(f.Column(2), c.expected) << c.formula;
    }
}

TEST(SummarySeries, MovingWindowRestartsWhereTheRangeChanges) {
    FormulaFixture f;
    // Ranges g0 (2, 4) and g1 (6, 8): the third row's window holds that row alone.
    Series(f, {{"2", "4"}, {"6", "8"}},
           {"movingsum('売上', 3)", "movingave('売上', 3)", "movingsum('売上', 3, 0, '群')", "movingsum('売上', 2, 1)",
            "movingsum('売上', 3, 0, '無い')"});
    EXPECT_EQ(f.Column(3), (SummarySeriesTexts{"2", "6", "6", "14"}));
    EXPECT_EQ(f.Column(4), (SummarySeriesTexts{"2", "3", "6", "7"}));
    EXPECT_EQ(f.Column(5), f.Column(3));
    EXPECT_EQ(f.Column(6), (SummarySeriesTexts{"", "6", "", "14"}));
    EXPECT_EQ(f.Column(7), f.Column(3));  // an unknown range heading: the automatic choice

    // The range heading given as the inner viewpoint: every row is its own range.
    FormulaFixture g;
    Series(g, {{"2", "4"}, {"6", "8"}}, {"movingsum('売上', 3, 0, '期')"});
    EXPECT_EQ(g.Column(3), (SummarySeriesTexts{"2", "4", "6", "8"}));
}

TEST(SummarySeries, MovingWindowFollowsTheShownOrder) {
    FormulaFixture f;
    f.Source("期");
    f.Source("売上", 1);
    f.View("期");
    CCapInfo* amount = f.Agg("売上", kSum, "売上");
    amount->SortOrder = 1;
    amount->SortAsc = false;
    f.Formula("移", "movingsum('売上', 2)");
    f.Reset();
    f.Add({"p01", "2"});
    f.Add({"p02", "8"});
    f.Add({"p03", "4"});
    f.Add({"p04", "6"});
    f.Finish();
    EXPECT_EQ(f.Column(1), (SummarySeriesTexts{"8", "6", "4", "2"}));
    EXPECT_EQ(f.Column(2), (SummarySeriesTexts{"8", "14", "10", "6"}));
}

TEST(SummarySeries, MovingResultsComeFromTheFirstRowsComputation) {
    FormulaFixture f;
    OneRange(f, {"2", "4", "6"}, {"movingsum('売上', 2)"});
    Context c(f.sum, 2);
    EXPECT_EQ(c.Eval("movingsum('売上', 2)", 0), "2");
    // A value changed after the first row was evaluated is not seen by the later rows of the pass.
    f.sum.GetDstSumVal(1, 2)->Num->Sum = 100;
    EXPECT_EQ(c.Eval("movingsum('売上', 2)", 2), "10");
    // A new pass from the first row computes again.
    EXPECT_EQ(c.Eval("movingsum('売上', 2)", 0), "2");
    EXPECT_EQ(c.Eval("movingsum('売上', 2)", 2), "104");
}

TEST(SummarySeries, ChangeRatesAndCountsOfAGroupsSeries) {
    struct Case {
        SummarySeriesTexts series;  // oldest first
        const char* formula;
        std::string expected;  // every row of the group
    };
    const std::string rate36 = FormatFloat(kRate, 100.0 * (150 - 110) / 110).str();
    const Case cases[] = {
        {{"10", "20", "30", "36"}, "incdecrate('売上', 1, 0)", Fixed("20")},
        {{"10", "20", "30", "36"}, "増減比率('売上', 3, 0)", Fixed("260")},
        {{"10", "20", "30", "36"}, "incdecfreq('売上', 1, 0)", "3"},
        {{"60", "45", "30"}, "増減回数('売上', 1, 0)", "-2"},
        {{"0", "50"}, "incdecrate('売上', 1, 0)", ""},
        {{"100", "120", "150"}, "incdecrate('売上', 1, 0)", Fixed("25")},
        {{"100", "120", "150"}, "incdecrate('売上', 3, 0)", Fixed("50")},
        {{"100", "120", "150"}, "incdecrate('売上', 2, 0)", rate36},
        {{"100", "120", "150"}, "incdecrate('売上', 4, 0)", Fixed("50")},
        {{"100", "120", "150"}, "incdecfreq('売上', 1, 0)", "2"},
        {{"150", "120", "100"}, "incdecfreq('売上', 1, 0)", "-2"},
        {{"150", "120", "100"}, "incdecrate('売上', 1, 0)", FormatFloat(kRate, 100.0 * (100 - 120) / 120).str()},
        // A negative comparison value is divided by its size.
        {{"-50", "50"}, "incdecrate('売上', 1, 0)", Fixed("200")},
        // Within the threshold a step is level, but a level step in the run's direction continues it.
        {{"100", "101", "150"}, "incdecfreq('売上', 1, 5)", "2"},
        {{"102", "101", "150"}, "incdecfreq('売上', 1, 5)", "1"},
        // Small steps before the trend is known join the first real change in their direction.
        {{"100", "150", "152", "153"}, "incdecfreq('売上', 1, 5)", "3"},
        {{"100", "150", "154", "153"}, "incdecfreq('売上', 1, 5)", "2"},
        // A run of equal values ends at the first real change against it.
        {{"10", "30", "20", "20"}, "incdecfreq('売上', 1, 0)", "-1"},
        // The count over averages: 10, 15, 20 against 36.
        {{"10", "20", "30", "36"}, "incdecfreq('売上', 2, 0)", "3"},
        // Rows without a record keep no place in the series.
        {{"10", "", "30", "36"}, "incdecfreq('売上', 1, 0)", "2"},
        // The fallback: positive without an earlier value, negative when the last value cannot be read.
        {{"100"}, "incdecrate('売上', 1, 0, 100)", "100"},
        {{"100"}, "incdecfreq('売上', 1, 0)", ""},
        {{"10", "x"}, "incdecrate('売上', 1, 0, 100)", "-100"},
        {{"10", "x"}, "incdecfreq('売上', 1, 0)", ""},
        {{"x", "10"}, "incdecrate('売上', 1, 0, 7)", "7"},
        // Too few arguments, unknown or viewpoint headings.
        {{"10", "20"}, "incdecrate('売上', 1)", ""},
        {{"10", "20"}, "incdecrate('無い', 1, 0)", ""},
        {{"10", "20"}, "incdecrate('期', 1, 0)", ""},
    };
    for (const Case& c : cases) {
        FormulaFixture f;
        Series(f, {c.series}, {c.formula});
        for (const std::string& got : f.Column(3)) EXPECT_EQ(got, c.expected) << c.formula;
    }
}

TEST(SummarySeries, EveryGroupAnswersItsOwnSeries) {
    FormulaFixture f;
    Series(f, {{"10", "20", "30", "36"}, {"60", "45", "30"}}, {"incdecfreq('売上', 1, 0)", "incdecrate('売上', 1, 0)"});
    EXPECT_EQ(f.Column(3), (SummarySeriesTexts{"3", "3", "3", "3", "-2", "-2", "-2"}));
    const std::string up = Fixed("20"), down = FormatFloat(kRate, -100.0 * 15 / 45).str();
    EXPECT_EQ(f.Column(4), (SummarySeriesTexts{up, up, up, up, down, down, down}));

    // With fewer than two viewpoints left of the column there is no group: empty.
    FormulaFixture g;
    OneRange(g, {"10", "20"}, {"incdecfreq('売上', 1, 0)"});
    EXPECT_EQ(g.Column(2), (SummarySeriesTexts{"", ""}));
}

TEST(SummarySeries, GroupAnswerIsComputedOnceAtItsFirstRow) {
    FormulaFixture f;
    Series(f, {{"10", "20", "30"}, {"5", "1"}}, {"incdecfreq('売上', 1, 0)"});
    Context c(f.sum, 3);
    const char* formula = "incdecfreq('売上', 1, 0)";
    EXPECT_EQ(c.Eval(formula, 0), "2");
    // The group's later rows answer from the first row's walk, even when their values changed since.
    f.sum.GetDstSumVal(2, 1)->Num->Sum = 40;
    EXPECT_EQ(c.Eval(formula, 1), "2");
    EXPECT_EQ(c.Eval(formula, 2), "2");
    // The next group walks on its own first row.
    EXPECT_EQ(c.Eval(formula, 3), "-1");
    EXPECT_EQ(c.Eval(formula, 4), "-1");
    // A new pass walks again and sees the change: 10, 40, 30 falls once.
    EXPECT_EQ(c.Eval(formula, 0), "-1");
}

TEST(SummarySeries, WalkAndChangeStepKinds) {
    // The walk over a series given as lists; the level step kinds 0 (ends the run) and 1 (continues it).
    struct Case {
        std::vector<double> series;
        double tol;
        int type;
        int run, looked, start;
    };
    const Case cases[] = {
        {{10, 20, 30, 36}, 0, 3, 3, 3, 0},
        {{100, 95, 110}, 0.1, 0, 1, 2, 1},   // 95 -> 110 is a rise; 100 -> 95 is level and ends the run
        {{100, 104, 110}, 0.1, 0, 0, 1, 1},  // 104 -> 110 is level: the run ends before any change
        {{96, 100, 104, 130}, 0.1, 1, 3, 3, 0},
        {{108, 100, 104, 130}, 0.1, 1, 3, 3, 0},  // a level fall continues a rise under kind 1
        {{108, 100, 104, 130}, 0.1, 3, 2, 3, 1},  // but not under kind 3
        {{50}, 0, 3, 0, 0, -1},
    };
    for (const Case& c : cases) {
        CCapInfo sumCap;
        sumCap.Type = CCapInfo::TypeReal;
        sumCap.SumType = kSum;
        CCapInfo* cap = &sumCap;
        std::vector<std::unique_ptr<CSumVal>> vals;
        TList accs, caps;
        for (double v : c.series) {
            vals.push_back(std::make_unique<CSumVal>(cap));
            vals.back()->Add(FloatToStr(v));
            accs.Add(vals.back().get());
            caps.Add(cap);
        }
        double out = 0;
        int run = 99, start = 99;
        const int looked = CSummaryMod::CountKaisu(&accs, &caps, c.tol, c.series.back(), out, c.type, 0, run, start);
        EXPECT_EQ(run, c.run) << c.series.size() << " " << c.type;
        EXPECT_EQ(looked, c.looked);
        EXPECT_EQ(start, c.start);
    }
}

TEST(SummarySeries, ValuesOfOtherRows) {
    FormulaFixture f;
    f.Source("店");
    f.Source("売上", 1);
    f.Source("担当");
    f.View("店");
    f.Agg("売上", kSum, "売上");
    f.Formula("前", "getrelval('売上', -1, 'なし')");
    f.Formula("次", "前後カラム値('売上', 1)");
    f.Formula("今", "getrelval('売上', 'x')");
    f.Formula("人", "getrelval('担当', 0, '-')", CCapInfo::TypeText);
    f.Formula("二", "getrelval('売上')");
    f.Reset();
    f.Add({"a", "3", "山田"});
    f.Add({"b", "5", "佐藤"});
    f.Add({"c", "7", "鈴木"});
    f.Finish();
    EXPECT_EQ(f.Column(2), (SummarySeriesTexts{"なし", "3", "5"}));
    EXPECT_EQ(f.Column(3), (SummarySeriesTexts{"5", "7", ""}));
    EXPECT_EQ(f.Column(4), (SummarySeriesTexts{"3", "5", "7"}));
    // A name that is no summary column goes to the folder's getrelval, which reads the row's source record.
    EXPECT_EQ(f.Column(5)[0], "山田");
    EXPECT_EQ(f.Column(6), (SummarySeriesTexts{"", "", ""}));
}

TEST(SummarySeries, GetSumValReadsAnotherBlockOfAPluralSummary) {
    FormulaFixture f;
    f.Source("店");
    f.Source("売上", 1);
    f.View("店");
    f.Agg("売上", kSum, "売上");
    f.Agg("売上", kMax, "売上");
    f.Formula("値", "0");
    f.Reset();
    f.Add({"a", "3"});
    f.Add({"a", "4"});
    f.Add({"b", "10"});
    f.Finish();
    // Two blocks of the aggregate "売上" side by side, and a formula column in the first block.
    CCapInfo amount, formula;
    amount.Name = "売上";
    formula.Name = "値";
    CCapInfoList* caps = f.sum.Caps;
    caps->Get(1)->Origin = &amount;
    caps->Get(1)->SumNameIndex = 0;
    caps->Get(2)->Origin = &amount;
    caps->Get(2)->SumNameIndex = 1;
    caps->Get(3)->Origin = &formula;
    struct Case {
        const char* formula;
        SummarySeriesTexts expected;
    };
    const Case cases[] = {
        {"getsumval('売上', 2)", {"4", "10"}},
        {"集計カラム値('売上', 1)", {"7", "10"}},
        {"getsumval('売上')", {"7", "10"}},
        {"getsumval('売上', 2, 2)", {"10", "10"}},
        {"getsumval('売上', 2, 5, 'なし')", {"なし", "なし"}},
        {"getsumval('無い', 1, 1, 'なし')", {"なし", "なし"}},
        {"sumspace('売上', 2)", {"0", "0"}},
        {"集計空白('無い')", {"1", "1"}},
        {"getsumval()", {"", ""}},
    };
    for (const Case& c : cases) {
        caps->Get(3)->Formula = c.formula;
        f.sum.EvalFreeCols();
        EXPECT_EQ(f.Column(3), c.expected) << c.formula;
    }
}

TEST(SummarySeries, GroupTotalsReadTheirHeadAndAreNoOwnValue) {
    FormulaFixture f;
    RegionTotals(f);
    f.Formula("読", "getrelval('地域計', 0)");
    f.Formula("空", "sumspace('地域計')");
    f.Reset();
    f.Add({"東", "a", "3"});
    f.Add({"東", "b", "4"});
    f.Finish();
    EXPECT_EQ(f.Column(4), (SummarySeriesTexts{"7", "7"}));
    // The first row holds the group's own computed value; the second reads it from the head.
    EXPECT_EQ(f.Column(5), (SummarySeriesTexts{"0", "1"}));
}

TEST(SummarySeries, SetValueWritesCellsAndFolderVariables) {
    FormulaFixture f;
    f.Source("店");
    f.Source("売上", 1);
    f.View("店");
    f.Agg("売上", kSum, "売上");
    f.Formula("設", "setvalue('売上', 売上 * 10, 'メモ', 'ok')");
    f.Formula("読", "売上 + 1");
    f.Formula("変", "メモ", CCapInfo::TypeText);
    f.Formula("一", "setvalue('売上')");
    f.Reset();
    f.Add({"a", "3"});
    f.Add({"b", "5"});
    f.Finish();
    EXPECT_EQ(f.Column(1), (SummarySeriesTexts{"30", "50"}));
    EXPECT_EQ(f.Column(2), (SummarySeriesTexts{"", ""}));
    EXPECT_EQ(f.Column(3), (SummarySeriesTexts{"31", "51"}));
    EXPECT_EQ(f.Column(4), (SummarySeriesTexts{"ok", "ok"}));
    EXPECT_EQ(f.Column(5), (SummarySeriesTexts{"", ""}));
    CSumVal* val = f.sum.GetDstSumVal(1, 0);
    ASSERT_NE(val, nullptr);
    EXPECT_TRUE(val->Flags & CSumVal::FlagValueSet);
    EXPECT_EQ(val->Value, 30);
}

TEST(SummarySeries, SetValueOnAGroupHeadKeepsTheMergedRowsValid) {
    FormulaFixture f;
    RegionTotals(f);
    f.Formula("式", "0");
    f.Reset();
    f.Add({"東", "a", "3"});
    f.Add({"東", "b", "4"});
    f.Finish();
    CSumVal* merged = f.sum.GetDstSumVal(1, 1);
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged->MergedInto, nullptr);
    Context c(f.sum, 4);
    EXPECT_EQ(c.Eval("setvalue('地域計', 99)", 0), "");
    // The second row still reads the group's head, which now holds the value set.
    EXPECT_EQ(c.Eval("getrelval('地域計', 0)", 1), "99");
    EXPECT_EQ(merged->Head()->Value, 99);
}
