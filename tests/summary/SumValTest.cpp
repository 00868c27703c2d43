// CSumVal: accumulation, the texts and numbers of every aggregate method, merging into group heads,
// overflow reports and what-if changes.
#include "summary/values/SumVal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "summary/values/SumValList.h"
#include "SummaryTestUtil.h"

using sumtest::BoxCapture;
using sumtest::Boxes;

namespace {
using namespace sumtest;

std::unique_ptr<CCapInfo> Cap(int method, int type = CCapInfo::TypeReal, int declared = 2) {
    auto cap = std::make_unique<CCapInfo>();
    cap->SumType = method;
    cap->Type = type;
    cap->SrcType = declared;
    return cap;
}

// The cell text of method over values, for a caption of the given value and declared types.
std::string Text(int method, const std::vector<const char*>& values, int type = CCapInfo::TypeReal, int declared = 2) {
    auto cap = Cap(method, type, declared);
    CSumVal val(cap.get());
    for (const char* v : values) val.Add(v);
    AnsiString text("(none)");
    val.GetString(cap.get(), text);
    return text.str();
}
}  // namespace

TEST(SumVal, TextsOfEveryMethod) {
    const std::vector<const char*> mixed = {"4", "x", "8"};
    struct Case {
        int method;
        std::vector<const char*> values;
        int type, declared;
        std::string expect;
    } cases[] = {
        {kCount, mixed, 2, 0, "3"},          // declared string: every value counts
        {kCount, mixed, 2, 1, "2"},          // declared integer: the values holding a number
        {kSum, mixed, 2, 2, "12"},
        {kMin, mixed, 2, 2, "4"},
        {kMax, mixed, 2, 2, "8"},
        {kAverage, mixed, 2, 2, "6"},        // over the numbers
        {kAverage, {"10", "15"}, 1, 1, "12"},     // integer columns cut, not round
        {kAverage, {"10", "15"}, 2, 1, "12.5"},
        {kVariance, {"1", "3"}, 2, 2, "1"},
        {kVariance, {"2", "4", "4", "4", "5", "5", "7", "9"}, 2, 2, "4"},
        {kStdDev, {"2", "4", "4", "4", "5", "5", "7", "9"}, 2, 2, "2"},
        {kDistinct, {"p", "q", "p"}, 2, 0, "2"},
        {kDistinct, {"a", "A", "a"}, 2, 0, "2"},  // case-sensitive
        {kRange, {"5"}, 2, 2, "5"},
        {kRange, {"7", "3", "5"}, 2, 2, "3 ～ 7"},
        {kRange, {"b"}, 0, 0, "b"},
        {kRange, {"b", "c", "a"}, 0, 0, "a ～ c"},
        {kMin, {"b", "東京", "a"}, 0, 0, "a"},     // texts by bytes
        {kMax, {"b", "東京", "a"}, 0, 0, "東京"},
        {kMin, {"1,234", "５"}, 2, 2, "5"},        // numbers inside texts, full-width folded
        {kMax, {"1,234", "５"}, 2, 2, "1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " expect " + c.expect);
        EXPECT_EQ(Text(c.method, c.values, c.type, c.declared), c.expect);
    }
}

TEST(SumVal, NumbersAndTheEmptyValueText) {
    auto avg = Cap(kAverage);
    CSumVal val(avg.get());
    for (const char* v : {"10", "abc", "30"}) val.Add(v);
    EXPECT_EQ(val.Count, 3);
    ASSERT_TRUE(val.Num);
    EXPECT_EQ(val.Num->Count, 2);
    EXPECT_EQ(val.Num->Sum, 40);
    AnsiString text;
    ASSERT_TRUE(val.GetString(avg.get(), text));
    EXPECT_EQ(text.str(), "20");
    EXPECT_EQ(val.Value, 20);
    EXPECT_TRUE(val.Flags & CSumVal::FlagValueSet);
    double d = 0;
    ASSERT_TRUE(val.GetDouble(avg.get(), d));
    EXPECT_DOUBLE_EQ(d, 40.0 / 3);  // GetDouble divides by every value

    // A column of texts only: the numeric methods show the empty-value text and have no number.
    auto sum = Cap(kSum);
    sum->NonNumMark = "-";
    CSumVal texts(sum.get());
    texts.Add("abc");
    ASSERT_TRUE(texts.GetString(sum.get(), text));
    EXPECT_EQ(text.str(), "-");
    EXPECT_TRUE(std::isnan(texts.Value));
    EXPECT_FALSE(texts.GetDouble(sum.get(), d));

    // Nothing received: nothing to show, the text untouched.
    CSumVal empty(sum.get());
    text = "kept";
    EXPECT_FALSE(empty.GetString(sum.get(), text));
    EXPECT_EQ(text.str(), "kept");
    EXPECT_FALSE(empty.GetDouble(sum.get(), d));
}

TEST(SumVal, FormulaColumnsShowTheirTotalKindOrTheValueSetFromOutside) {
    auto formula = Cap(kFormula);
    formula->Flags |= CCapInfo::FlagSumExtension;
    formula->Flags2 = CCapInfo::Flag2TotalSum;
    CSumVal val(formula.get());
    ASSERT_TRUE(val.Num && val.Text);  // a formula column has both parts
    val.Add("2");
    val.Add("5");
    AnsiString text;
    ASSERT_TRUE(val.GetString(formula.get(), text));
    EXPECT_EQ(text.str(), "7");
    formula->Flags2 = CCapInfo::Flag2TotalFormula;  // evaluated elsewhere: no text of its own
    EXPECT_FALSE(val.GetString(formula.get(), text));

    // A derived caption follows its parent links to the method of its root.
    auto derived = Cap(-9990);  // a derived method (10) stored minus 10000
    CSumVal shown(derived.get());
    shown.Add("1");
    EXPECT_FALSE(shown.GetString(derived.get(), text));
    shown.Flags |= CSumVal::FlagValueSet;
    shown.Value = 2.5;
    ASSERT_TRUE(shown.GetString(derived.get(), text));
    EXPECT_EQ(text.str(), "2.5");
    auto child = Cap(kCount);
    child->Origin = formula.get();
    formula->Flags2 = CCapInfo::Flag2TotalMax;
    ASSERT_TRUE(val.GetString(child.get(), text));
    EXPECT_EQ(text.str(), "5");
}

TEST(SumVal, GroupHeadsMergeAndRestore) {
    auto sum = Cap(kSum);
    auto dist = Cap(kDistinct);
    CSumVal a(sum.get()), b(sum.get()), c(sum.get());
    a.Add("1");
    b.Add("10");
    c.Add("100");
    a.Sum(&b);
    b.Sum(&c);  // b is merged: c goes to its head a
    EXPECT_EQ(b.MergedInto, &a);
    EXPECT_EQ(c.MergedInto, &a);
    AnsiString text;
    ASSERT_TRUE(c.GetString(sum.get(), text));
    EXPECT_EQ(text.str(), "111");  // a merged accumulator reports its group
    EXPECT_EQ(a.Count, 3);
    ASSERT_TRUE(a.Saved);
    a.Assign(a.Saved.get());  // the head's own state comes back
    EXPECT_EQ(a.Num->Sum, 1);
    EXPECT_EQ(a.Count, 1);

    // Merging distinct sets joins the texts; merging a merged accumulator again does nothing.
    CSumVal p(dist.get()), q(dist.get());
    p.Add("x");
    q.Add("x");
    q.Add("y");
    p.Sum(&q);
    p.Add(&q);
    ASSERT_TRUE(p.GetString(dist.get(), text));
    EXPECT_EQ(text.str(), "2");
    EXPECT_EQ(p.Count, 3);

    // Variance merges the number arrays.
    auto var = Cap(kVariance);
    CSumVal v1(var.get()), v2(var.get());
    v1.Add("1");
    v2.Add("3");
    v1.Sum(&v2);
    ASSERT_TRUE(v2.GetString(var.get(), text));
    EXPECT_EQ(text.str(), "1");
}

TEST(SumVal, OverflowIsReportedAndIntakeGoesOn) {
    BoxCapture capture;
    auto sum = Cap(kSum);
    const AnsiString big(("1" + std::string(308, '0')).c_str());  // 1E308
    CSumVal val(sum.get());
    val.Add(big);
    val.Add(big);  // the sum overflows: counted, the sum stays
    val.Add("1");
    EXPECT_EQ(val.Count, 3);
    EXPECT_EQ(val.Num->Count, 3);
    EXPECT_EQ(val.Num->Sum, 1e308 + 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::string("EOverflow|CSumVal::Add():オーバーフロー例外が発生しました"));

    CSumVal other(sum.get());
    other.Add(big);
    val.Sum(&other);  // the merge overflows: other stays unmerged
    EXPECT_EQ(other.MergedInto, nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], std::string("EOverflow|CSumVal::Sum():オーバーフロー例外が発生しました"));
}

TEST(SumVal, AssignCopiesStateAndStructure) {
    auto var = Cap(kVariance);
    CSumVal src(var.get());
    for (const char* v : {"1", "2", "6"}) src.Add(v);
    src.Rank = 2;
    CSumVal copy;
    EXPECT_FALSE(copy.Num);
    copy.Assign2(&src);
    EXPECT_EQ(copy.Cap, var.get());
    ASSERT_TRUE(copy.Num && copy.Numbers);
    EXPECT_EQ(*copy.Numbers, *src.Numbers);
    EXPECT_EQ(copy.Rank, 2);
    AnsiString a, b;
    src.GetVariance(a);
    copy.GetVariance(b);
    EXPECT_EQ(a.str(), b.str());
    copy.GetRank(a);
    EXPECT_EQ(a.str(), "2");
    copy.GetLastRank(a);
    EXPECT_EQ(a.str(), "");

    // Assign fills only the parts that exist.
    auto text = Cap(kMin, CCapInfo::TypeText, 0);
    CSumVal textOnly(text.get());
    textOnly.Assign(&src);
    EXPECT_EQ(textOnly.Count, 3);
    EXPECT_FALSE(textOnly.Num);

    // A row's list clones its accumulators without sharing them.
    CSumValList list;
    list.TList::Add(new CSumVal(var.get()));
    list.TList::Add(nullptr);
    list.Get(0)->Add("5");
    TStringList record;
    list.SrcList.Add(&record);
    list.Level = 2;
    std::unique_ptr<CSumValList> clone(list.Clone());
    ASSERT_EQ(clone->Count(), 2);
    EXPECT_NE(clone->Get(0), list.Get(0));
    EXPECT_EQ(clone->Get(0)->Count, 1);
    EXPECT_EQ(clone->Get(1), nullptr);
    EXPECT_EQ(clone->SrcList.Items(0), &record);
    EXPECT_EQ(clone->Level, 2);
}

TEST(SumVal, WhatIfChanges) {
    struct Case {
        int method, mode;
        double value;
        int count;
        double sum;
    } cases[] = {
        {kSum, 0, 30, 4, 30},      // only the sum
        {kSum, 2, 30, 6, 30},      // the average 5 stays: 6 values
        {kAverage, 0, 10, 2, 20},  // the sum stays as near as whole counts allow
        {kAverage, 1, 10, 4, 40},  // the count stays
        {kCount, 3, 8, 8, 40},     // mode above 2 keeps the average
        {kCount, 1, 8, 8, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " mode " + std::to_string(c.mode));
        auto cap = Cap(c.method);
        CSumVal val(cap.get());
        for (const char* v : {"2", "4", "6", "8"}) val.Add(v);
        val.Modify(cap.get(), c.value, c.mode);
        EXPECT_EQ(val.Num->Count, c.count);
        EXPECT_EQ(val.Num->Sum, c.sum);
    }
    // Scaling a shown value: a sum shown as 20 scaled to 40 doubles the sum.
    auto sum = Cap(kSum);
    CSumVal val(sum.get());
    for (const char* v : {"2", "4", "6", "8"}) val.Add(v);
    val.Modify(sum.get(), 20, 40, 0);
    EXPECT_EQ(val.Num->Sum, 40);
    // A merged head goes back to its own state first.
    CSumVal head(sum.get()), member(sum.get());
    head.Add("1");
    member.Add("2");
    head.Sum(&member);
    head.Modify(sum.get(), 9, 0);
    EXPECT_FALSE(head.Saved);
    EXPECT_EQ(head.Num->Sum, 9);
    EXPECT_EQ(head.Count, 1);
}

TEST(SumVal, DumpsKeepCountsExtremesAndTexts) {
    auto sum = Cap(kSum);
    CSumVal numbers(sum.get());
    for (const char* v : {"1", "5", "3"}) numbers.Add(v);
    const UnicodeString dump = numbers.GetDump();
    EXPECT_EQ(dump, u"1|3|1|5|9|");
    CSumVal back;
    back.SetDump(dump);
    ASSERT_TRUE(back.Num);
    EXPECT_FALSE(back.Text);
    EXPECT_EQ(back.Count, 3);
    EXPECT_EQ(back.Num->Count, 3);  // restored equal to the count
    EXPECT_EQ(back.Num->Min, 1);
    EXPECT_EQ(back.Num->Max, 5);
    EXPECT_EQ(back.Num->Sum, 9);

    auto text = Cap(kMin, CCapInfo::TypeText, 0);
    CSumVal texts(text.get());
    texts.Add("a|b");
    texts.Add("ポ\r\n");
    back.SetDump(texts.GetDump());
    EXPECT_FALSE(back.Num);
    ASSERT_TRUE(back.Text);
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Text->Min.str(), "a|b");
    EXPECT_EQ(back.Text->Max.str(), "ポ\r\n");

    CSumVal none;
    none.Count = 4;
    EXPECT_EQ(none.GetDump(), u"0|4|");
    back.SetDump(u"1|x|2|");  // an unreadable count stays; missing fields leave zeros
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Num->Min, 2);
    EXPECT_EQ(back.Num->Sum, 0);
}

// A cell read once for all accumulators of its column reads as the general reading does.
TEST(SumVal, ParseReadsAsTheGeneralReading) {
    for (const char* text : {"0", "-0", "7", "007", "-42", "123456789012345", "1234567890123456", "-", "", "1,234",
                             "12.5", "-3.25", "1e3", "￥1,000", "１２", "12円", "abc", " 5", "5 ", "+5", "--5"}) {
        double general = 0;
        const bool number = CCapInfo::Str2Double(&general, text);
        const CSumVal::TParsed parsed = CSumVal::Parse(text);
        EXPECT_EQ(parsed.number, number) << text;
        if (number) {
            EXPECT_EQ(parsed.value, general) << text;
            EXPECT_EQ(std::signbit(parsed.value), std::signbit(general)) << text;
        }
    }
}
