// Value ranges: what the merging of comparisons leaves, border rules of intersection and union, and widths.
#include <gtest/gtest.h>

#include <string>

#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/conditions/OxrRange.h"

namespace {

// Checks what ranges are left when comparisons are merged. A list starts from Init as one range
// over everything, Merge narrows or splits it with each comparison, and MergeOr joins ranges
// instead. Merged runs a set of comparisons through a fresh list and Show writes the result as
// intervals such as \"[10,20)\", so the expected cases read like mathematics. The later tests look
// at borders, widths and copies directly.
COxrValue Val(OxrValueType type, const char* text) {
    COxrValue v(type);
    v.FromDisp(type, text);
    return v;
}

// A border as text: "-inf", "+inf", or the value's display text with "[" / "(" for inclusive / exclusive.
std::string Border(const COxrBorderPt& b, bool low) {
    // Infinite ends are written with a round bracket whatever Inclusive says. A lower end of +inf
    // with an upper end of -inf is the form of a range that holds no value.
    if (b.Kind == COxrBorderPt::MinusInf) return low ? "(-inf" : "-inf)";
    if (b.Kind == COxrBorderPt::PlusInf) return low ? "(+inf" : "+inf)";
    std::string t = b.Val.GetType() == OxrTypeString ? b.Val.GetString().str() : b.Val.ToDisp().str();
    return low ? (b.Inclusive ? "[" : "(") + t : t + (b.Inclusive ? "]" : ")");
}

// A list without ranges gives an empty text, which differs from the impossible range
// \"(+inf,-inf)\".
std::string Show(const COxrRangeList& l) {
    std::string out;
    for (int i = 0; i < l.Count(); ++i) {
        if (i) out += " ";
        out += Border(l.Get(i)->Low, true) + "," + Border(l.Get(i)->High, false);
    }
    return out;
}

std::string Merged(OxrValueType type, std::initializer_list<std::pair<int, const char*>> conds) {
    COxrRangeList l;
    l.Init();
    for (auto& c : conds) l.Merge(c.first, Val(type, c.second));
    return Show(l);
}

TEST(OxrRange, ComparisonsLeaveTheExpectedRanges) {
    using namespace oxr;
    struct Case {
        OxrValueType type;
        std::initializer_list<std::pair<int, const char*>> conds;
        const char* want;
    };
    // Bounds that contradict each other, below 3 and above 8, leave no range, while REJ leaves one
    // impossible range. LIKE uses the text before the first wildcard and raises its last byte for
    // the upper border: \"ab\" gives [ab,ac). NOT LIKE may cut that stretch out only if nothing
    // but wildcards follows the prefix. An escaped % is an ordinary character, and the byte after
    // it is &.
    const Case cases[] = {
        {OxrTypeInt, {{OpGrtEql, "10"}, {OpLes, "20"}}, "[10,20)"},
        {OxrTypeInt, {{OpEql, "5"}, {OpNotEql, "5"}}, "[5,5]"},  // equal borders are not narrowed
        {OxrTypeInt, {{OpNotEql, "5"}}, "(-inf,5) (5,+inf)"},
        {OxrTypeInt, {{OpGrt, "5"}, {OpLesEql, "9"}, {OpNotEql, "7"}}, "(5,7) (7,9]"},
        {OxrTypeInt, {{OpLes, "3"}, {OpGrt, "8"}}, ""},
        {OxrTypeInt, {{OpAll, ""}}, "(-inf,+inf)"},
        {OxrTypeInt, {{OpRej, ""}}, "(+inf,-inf)"},
        {OxrTypeInt, {{OpAnd, ""}}, "(+inf,-inf)"},
        {OxrTypeInt, {{OpGrt, "1"}, {OpRej, ""}}, "(+inf,-inf)"},  // holds no value
        {OxrTypeString, {{OpLike, "ab%x"}}, "[ab,ac)"},
        {OxrTypeString, {{OpLike, "%x"}}, "(-inf,+inf)"},  // a leading wildcard scans everything
        {OxrTypeString, {{OpNotLike, "ab%"}}, "(-inf,ab) [ac,+inf)"},
        {OxrTypeString, {{OpNotLike, "%"}}, "(-inf,+inf)"},
        {OxrTypeString, {{OpNotLike, "ab%%"}}, "(-inf,ab) [ac,+inf)"},
        {OxrTypeString, {{OpNotLike, "ab%z"}}, "(-inf,+inf)"},  // "abc" does not match: it must stay
        {OxrTypeString, {{OpNotLike, "ab"}}, "(-inf,+inf)"},
        {OxrTypeString, {{OpLike, "a\\%%"}}, "[a%,a&)"},
        {OxrTypeString, {{OpGrtEql, "b"}, {OpLike, "a%"}}, "[b,b)"},  // touching borders stay
    };
    for (const Case& c : cases) EXPECT_EQ(Merged(c.type, c.conds), c.want) << c.want;
}

TEST(OxrRange, LikePrefixCarriesIntoEarlierBytes) {
    COxrRangeList l;
    l.Init();
    // FF cannot be raised, so it is dropped and the byte before it goes up: the upper border
    // becomes \"b\".
    l.Merge(oxr::OpLike, Val(OxrTypeString, "a\xFF%"));
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Get(0)->High.Val.GetString(), AnsiString("b"));
}

TEST(OxrRange, UnionJoinsTouchingRangesUnlessBothBordersAreExclusive) {
    COxrRange a, b;
    a.SetRange(0, Val(OxrTypeInt, "1"), true, 0, Val(OxrTypeInt, "5"), false);
    b.SetRange(0, Val(OxrTypeInt, "5"), false, 0, Val(OxrTypeInt, "9"), true);
    COxrRange c = a;
    // [1,5) and (5,9] both leave out 5, so joining them would add a value that neither holds. Once
    // one side includes 5, the union is [1,9].
    EXPECT_FALSE(c.MergeOr(b));
    b.Low.Inclusive = true;
    EXPECT_TRUE(c.MergeOr(b));
    EXPECT_EQ(c.High.Val.GetInt(), 9);
    EXPECT_TRUE(c.High.Inclusive);
    EXPECT_TRUE(c.RangeCheck(Val(OxrTypeInt, "5")));
    EXPECT_FALSE(c.RangeCheck(Val(OxrTypeInt, "10")));

    // A range offered to no range that absorbs it goes before the first with a greater low border.
    COxrRangeList l;
    COxrRange r1, r2, r3;
    r1.SetRange(0, Val(OxrTypeInt, "10"), true, 0, Val(OxrTypeInt, "12"), true);
    r2.SetRange(0, Val(OxrTypeInt, "1"), true, 0, Val(OxrTypeInt, "2"), true);
    r3.SetRange(0, Val(OxrTypeInt, "11"), true, 0, Val(OxrTypeInt, "20"), true);
    // [10,12] goes in first, [1,2] is placed before it, and [11,20] overlaps the former and
    // stretches it to [10,20].
    l.MergeOr(r1);
    l.MergeOr(r2);
    l.MergeOr(r3);
    EXPECT_EQ(Show(l), "[1,2] [10,20]");
}

TEST(OxrRange, WidthsOrderConditionsBySelectivity) {
    COxrRangeList full, eq, range, ne;
    full.Init();
    eq.Init();
    eq.Merge(oxr::OpEql, Val(OxrTypeInt, "7"));
    range.Init();
    range.Merge(oxr::OpGrtEql, Val(OxrTypeInt, "100"));
    range.Merge(oxr::OpLes, Val(OxrTypeInt, "200"));
    ne.Init();
    ne.Merge(oxr::OpNotEql, Val(OxrTypeInt, "7"));
    EXPECT_EQ(full.GetRangeWidth(), 0xFFFFFFFFu);
    // The smaller the width, the fewer values a condition can match, so an equality has 0 and the
    // full range the maximum.
    EXPECT_EQ(eq.GetRangeWidth(), 0u);
    EXPECT_EQ(range.GetRangeWidth(), 100u);
    EXPECT_EQ(ne.GetRangeWidth(), 0xFFFFFFFFu);  // saturates
    COxrRangeList s;
    s.Init();
    s.Merge(oxr::OpLike, Val(OxrTypeString, "ab%"));  // "ab\0\0" .. "ac\0\0"
    // The first four bytes of each border are read as a number: 0x61630000 - 0x61620000 = 0x10000.
    EXPECT_EQ(s.GetRangeWidth(), 0x10000u);
}

TEST(OxrRange, CloneIsDeep) {
    COxrRangeList l;
    l.Init();
    l.Merge(oxr::OpNotEql, Val(OxrTypeString, "m"));
    std::unique_ptr<COxrRangeList> c(l.Clone());
    // Changes the original after the copy was made; shared ranges would make the copy show the
    // impossible range as well.
    l.Merge(oxr::OpRej, COxrValue());
    EXPECT_EQ(Show(*c), "(-inf,m) (m,+inf)");
    // The copy has two ranges, so index 2 is past the end and gives null.
    EXPECT_EQ(c->Get(2), nullptr);
}

}  // namespace
