// Column names, default headings, name variants of derived columns, multi-row headings and date buckets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"

namespace {

// The descriptor comes from the heap and nothing here frees it, so the caller must put it into an
// owning list. The origin is only pointed at and stays the caller's.
CCapInfo* Derived(CCapInfo* origin, std::initializer_list<const char*> rows) {
    CCapInfo* c = new CCapInfo;
    c->Origin = origin;
    c->RowNames = std::make_unique<TStringList>();
    for (const char* r : rows) c->RowNames->Add(r);
    return c;
}

// ConvertDate returns UTF-16 while the tables hold narrow CP932 text, so expected values are
// converted before they are compared.
UnicodeString U(const char* cp932) { return Cp932ToUtf16(cp932); }

}  // namespace

TEST(CapInfoNames, StoredNames) {
    EXPECT_EQ(CCapInfo::TableName(".x"), "");
    EXPECT_EQ(CCapInfo::ColumnName(".x"), "x");
    EXPECT_EQ(CCapInfo::TableName("a.b.c"), "a");
    EXPECT_EQ(CCapInfo::ColumnName("a.b.c"), "b.c");

    // A space or hyphen turns into an underscore. A leading digit is overwritten, not prefixed, so
    // "2018" keeps its length as "_018", while "or" and "Unlike" gain a trailing underscore.
    struct Case {
        const char* heading;
        const char* name;
    } cases[] = {
        {"売上 金額", "売上_金額"}, {"2018", "_018"}, {"or", "or_"}, {"Unlike", "Unlike_"},
        {"a-b", "a_b"},           {"ｶﾅ_1", "ｶﾅ_1"}, {"", ""},      {"表示", "表示"},  // the trail byte of 表 is 0x5C
    };
    for (const Case& k : cases) EXPECT_EQ(CCapInfo::DbNameStr(k.heading), k.name) << k.heading;

    // An empty table and an empty heading are each replaced by "_空_", so the stored name still has
    // a part on both sides of the dot.
    CCapInfo c;
    c.MakeDbName("");
    EXPECT_EQ(c.DbName, "_空_._空_");
    c.Name = "単価(円)";
    c.MakeDbName("受注 表");
    EXPECT_EQ(c.DbName, "受注_表.単価_円_");
}

TEST(CapInfoNames, DefaultHeadings) {
    // Viewpoint decides how SumType is read: 0 gives the bare count heading without it, but the
    // plain column name with it. Types 6 and 12 share one general heading, and bucket 112 adds no
    // suffix.
    struct Case {
        bool viewpoint;
        int sumType;
        const char* heading;
    } cases[] = {
        {false, 0, "件数"},       {false, 4, "日付の合計"}, {false, 9, "日付の標準偏差"}, {false, 6, "日付の集計"},
        {false, 12, "日付の集計"}, {true, 101, "日付の年"},  {true, 108, "日付の四半期"},  {true, 112, "日付"},
        {true, 0, "日付"},
    };
    for (const Case& k : cases) {
        CCapInfo c;
        c.DbName = "受注.日付";
        c.Viewpoint = k.viewpoint;
        c.SumType = k.sumType;
        c.SetNameDef("");
        EXPECT_EQ(c.Name, k.heading) << k.sumType;
        // A heading passed in replaces the computed one, whatever the type.
        c.SetNameDef("見出し");
        EXPECT_EQ(c.Name, "見出し");
    }

    CCapInfo c;
    EXPECT_EQ(c.GetSumTypeStr(), u"件数");
    c.SumType = 6;
    EXPECT_EQ(c.GetSumTypeStr(), u"式");
    c.SumType = 12;
    EXPECT_EQ(c.GetSumTypeStr(), u"比率");
    c.SumType = 13;
    EXPECT_EQ(c.GetSumTypeStr(), u"");
    // A position in this list is not a SumType: entry 6 is "空白", whereas SumType 6 reads "式"
    // above.
    TStringList names;
    CCapInfo::SumTypeStrings(&names);
    EXPECT_EQ(names.Count(), 7);
    EXPECT_EQ(names.Strings(6), "空白");
}

TEST(CapInfoNames, NameVariantsOfDerivedColumns) {
    CCapInfo origin;
    // Slots below the index are padded with "0" and a set slot carries the prefix "1", hence
    // "0,0,0,1x". Clearing slot 3 leaves only unset slots, which are trimmed away until the list
    // is empty.
    origin.SetSumName("x", 3);
    ASSERT_NE(origin.SumNames, nullptr);
    EXPECT_EQ(origin.SumNames->CommaText(), "0,0,0,1x");
    origin.SetSumName("", 3);
    EXPECT_EQ(origin.SumNames->Count(), 0);
    // An index of 200 is clamped to 127, the last slot, which makes 128 entries.
    origin.SetSumName("上限", 200);
    EXPECT_EQ(origin.SumNames->Count(), 128);
    AnsiString out = "unchanged";
    EXPECT_TRUE(origin.GetSumName(out, 127));
    EXPECT_EQ(out, "上限");
    // An unset slot and an index past the end both return false and leave the output argument
    // alone, so a caller can preset a fallback in it.
    out = "unchanged";
    EXPECT_FALSE(origin.GetSumName(out, 5));
    EXPECT_FALSE(origin.GetSumName(out, 128));
    EXPECT_EQ(out, "unchanged");

    CCapInfo derived;
    derived.Origin = &origin;
    derived.DefName = "既定";
    derived.SumNameIndex = 127;
    derived.ChangeSumName();
    EXPECT_EQ(derived.Name, "上限");
    derived.SumNameIndex = 4;  // the origin has no variant for it
    derived.ChangeSumName();
    EXPECT_EQ(derived.Name, "既定");
}

TEST(CapInfoNames, MultiRowHeadings) {
    // In row 0 the two adjacent "A" cells merge: the first reports span 2 and the covered one 0.
    // In row 1 the "x" of columns 0 and 2 stay apart because "y" lies between them.
    CCapInfo origin;
    CCapInfoList list(true);
    list.Add(Derived(&origin, {"A", "x"}));
    list.Add(Derived(&origin, {"A", "y"}));
    list.Add(Derived(&origin, {"B", "x"}));
    CCapInfo* plain = new CCapInfo;
    plain->Name = "件数";
    list.Add(plain);
    std::vector<int> row0, row1;
    for (int i = 0; i < 4; ++i) {
        row0.push_back(list.GetColSpan(i, 0));
        row1.push_back(list.GetColSpan(i, 1));
    }
    EXPECT_EQ(row0, (std::vector<int>{2, 0, 1, 1}));
    EXPECT_EQ(row1, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(list.GetColSpan(9, 0), 1);
    EXPECT_EQ(list.GetColSpan(0, 2), 1);
    EXPECT_EQ(list.GetRowCount(), 2);

    CCapInfo* a = list.Get(0);
    EXPECT_EQ(a->GetRowName(1), "x");
    EXPECT_EQ(a->GetRowName(5), "x");  // the last row beyond them
    EXPECT_EQ(a->GetRowName(-1), "");
    EXPECT_EQ(plain->GetRowName(0), "件数");
    // The argument is a starting row: two rows remain from row 0, one from row 1.
    EXPECT_EQ(a->GetRowCount(0), 2);
    EXPECT_EQ(a->GetRowCount(1), 1);
    EXPECT_EQ(plain->GetRowCount(0), 1);
    EXPECT_EQ(a->CntDif(list.Get(1)), 1);
    EXPECT_EQ(a->CntDif(plain), 2);
    EXPECT_EQ(plain->CntDif(a), 2);
    EXPECT_EQ(plain->CntDif(plain), 0);
    EXPECT_EQ(a->GetTransName(list.Get(1)), u"x");  // only the rows that differ from the sibling
    EXPECT_EQ(a->GetTransName(nullptr), u"A - x");
    EXPECT_EQ(plain->GetTransName(a), u"件数");
}

TEST(CapInfoNames, DateBuckets) {
    // With the year starting on 4/1, April 15 lies 14 days in, and 14 / 7 + 1 gives week 03. April
    // is likewise month 01, in the first quarter and first half.
    struct Case {
        int bucket;
        const char* text;
    } cases[] = {
        {101, "2018"},      {102, "04"},          {103, "15"},          {104, "日"},
        {105, "201804"},    {106, "2018年度"},    {107, "1H"},          {108, "1Q"},
        {109, "2018年度1H"}, {110, "2018年度1Q"}, {111, "2018年度01M"}, {112, "2018年度03W"},
    };
    for (const Case& k : cases) {
        CCapInfo c;
        c.Viewpoint = true;
        c.SumType = k.bucket;
        c.Flags = CCapInfo::FlagSortDomain;
        EXPECT_EQ(c.ConvertDate(u"2018/04/15", u"4/1"), U(k.text)) << k.bucket;
        EXPECT_EQ(c.Flags & CCapInfo::FlagSortKindMask,
                  k.bucket == 104 ? CCapInfo::FlagSortWeekday : 0u) << k.bucket;
    }
    CCapInfo c;
    c.Viewpoint = true;
    c.SumType = 110;
    // January 10 comes before 4/1, so it still belongs to fiscal 2018. It is the tenth month, and
    // (10 - 1) / 3 + 1 gives quarter 4.
    EXPECT_EQ(c.ConvertDate(u"2019/01/10", u"4/1"), U("2018年度4Q"));
    EXPECT_EQ(c.ConvertDate(u"ｘｙｚ", u"4/1"), u"ｘｙｚ");  // no date
    c.SumType = 113;
    EXPECT_EQ(c.ConvertDate(u"2018/04/15", u"4/1"), u"2018/04/15");
    c.SumType = 101;
    c.Viewpoint = false;
    EXPECT_EQ(c.ConvertDate(u"2018/04/15", u"4/1"), u"2018/04/15");
}
