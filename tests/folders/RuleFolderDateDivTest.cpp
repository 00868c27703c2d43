// Period division and past-year search folders: their texts, their ranges, the fiscal start they use and
// the completion of partial dates.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/runtime/DbFolder.h"
#include "script/QvStrMacro.h"

namespace {

// Expands a date folder below a fake table folder and compares the names and conditions of the
// run-time nodes that result. The tests write DateDivInfo through SetDateDivInfo or
// SetDateDivInfo2, or directly, and root.UpdateChildren then builds nodes from it. The same field
// holds a plain fiscal start such as 4/1 in other folders, which SearchNendoMD looks up.
// TQvStrMacro also keeps a fiscal start for the whole process, so a test that sets it must put it
// back.
struct DateTree {
    DateTree() {
        folder = table.CreateChild();
        folder->Name = "売上";
        folder->EnumCol = "受付日";
        root.RuleFolder = &table;
    }
    // Declared before root, which points to it, so that root is destroyed first.
    FakeTableFolder table{nullptr, "受付"};
    CRuleFolder* folder;
    CDbFolder root{nullptr};
};

// The last period ends on the base date and earlier ones are counted back from it, listed oldest
// first. With base 2024/03/31, 7 days and 2 periods, they are 03/18 to 03/24 and 03/25 to 03/31.
TEST(RuleFolderDateDiv, PeriodDivision) {
    DateTree t;
    t.folder->Type = CRuleFolder::TypePeriod;
    t.folder->SetDateDivInfo("2024/03/31", 7, 2);
    EXPECT_EQ(t.folder->DateDivInfo, "-1|2024/03/31|7|2|");
    EXPECT_EQ(t.folder->GetEnumInfoType(), -1);
    t.root.UpdateChildren();
    ASSERT_EQ(t.root.Children.Count(), 2);
    EXPECT_EQ(t.root.Children.Get(0)->Name, "2024/03/18～");
    EXPECT_EQ(t.root.Children.Get(0)->Cond, "受付日 >= '2024/03/18' AND 受付日 <= '2024/03/24'");
    EXPECT_EQ(t.root.Children.Get(1)->Name, "2024/03/25～");
    EXPECT_EQ(t.root.Children.Get(1)->Cond, "受付日 >= '2024/03/25' AND 受付日 <= '2024/03/31'");
    EXPECT_TRUE(t.root.Children.Get(1)->Leaf);

    // Defaults, escaped base texts, and texts that give no node.
    AnsiString base = "?";
    int days = 0, count = 0;
    t.folder->DateDivInfo = "-1|2024/03/31||";
    t.folder->GetDateDivInfo(base, days, count);
    EXPECT_EQ(base, "2024/03/31");
    EXPECT_EQ(days, 7);
    EXPECT_EQ(count, 5);
    // The base text contains the field separator itself, so it must be escaped when stored for the
    // days after it to be read correctly.
    t.folder->SetDateDivInfo("a|b%,", 3, 1);
    t.folder->GetDateDivInfo(base, days, count);
    EXPECT_EQ(base, "a|b%,");
    EXPECT_EQ(days, 3);
    // In order: no text, a plain fiscal start, a first field that is not a number, and a count of
    // zero.
    for (const char* text : {"", "4/1", "x|2024/03/31|7|2|", "-1|2024/03/31|7|0|"}) {
        DateTree n;
        n.folder->Type = CRuleFolder::TypePeriod;
        n.folder->DateDivInfo = text;
        n.root.UpdateChildren();
        EXPECT_EQ(n.root.Children.Count(), 0) << text;
    }
    // The type is the number that begins the text: 4 for this fiscal start, -1 for a period
    // division and 0 for an empty text.
    t.folder->DateDivInfo = "4/1";
    EXPECT_EQ(t.folder->GetEnumInfoType(), 4);
    t.folder->DateDivInfo = "";
    EXPECT_EQ(t.folder->GetEnumInfoType(), 0);
}

TEST(RuleFolderDateDiv, PastYears) {
    struct Case {
        int unit;
        const char* cond;
    } cases[] = {
        {CRuleFolder::PastUnitQuarter,
         "受付日 >= '2024/07/01' AND 受付日 <= '2024/08/15' OR 受付日 >= '2023/07/01' AND 受付日 <= '2023/08/15'"},
        {CRuleFolder::PastUnitHalf,
         "受付日 >= '2024/04/01' AND 受付日 <= '2024/08/15' OR 受付日 >= '2023/04/01' AND 受付日 <= '2023/08/15'"},
        {CRuleFolder::PastUnitMonth,
         "受付日 >= '2024/08/01' AND 受付日 <= '2024/08/15' OR 受付日 >= '2023/08/01' AND 受付日 <= '2023/08/15'"},
        {CRuleFolder::PastUnitYear,
         "受付日 >= '2024/04/01' AND 受付日 <= '2024/08/15' OR 受付日 >= '2023/04/01' AND 受付日 <= '2023/08/15'"},
        {7,
         "受付日 >= '2024/04/01' AND 受付日 <= '2024/08/15' OR 受付日 >= '2023/04/01' AND 受付日 <= '2023/08/15'"},
    };
    // Each range runs from the start of the unit containing the base date up to that date, then
    // repeats one year earlier. With a 4/1 start, 2024/08/15 lies in the quarter from 07/01. The
    // half and the year both begin on 04/01, and the unknown unit 7 is treated as a year.
    for (const Case& c : cases) {
        DateTree t;
        t.folder->Type = CRuleFolder::TypePastYear;
        t.folder->SetDateDivInfo2("4/1", "2024/08/15", 0, c.unit, 2);
        t.root.UpdateChildren();
        ASSERT_EQ(t.root.Children.Count(), 1);
        EXPECT_EQ(t.root.Children.Get(0)->Name, "売上");
        EXPECT_EQ(t.root.Children.Get(0)->Cond, c.cond) << c.unit;
    }
    // The base date may hold expressions; a count of 0 gives an empty condition.
    DateTree e;
    e.folder->Type = CRuleFolder::TypePastYear;
    e.folder->SetDateDivInfo2("1/1", "$(date('2024/08/15', 1))", 0, CRuleFolder::PastUnitMonth, 1);
    e.root.UpdateChildren();
    EXPECT_EQ(e.root.Children.Get(0)->Cond, "受付日 >= '2024/08/01' AND 受付日 <= '2024/08/16'");
    // Unlike a period division, which gives no node for a count of zero, this folder still gives
    // one.
    e.folder->SetDateDivInfo2("1/1", "2024/08/15", 0, 0, 0);
    e.root.UpdateChildren();
    EXPECT_EQ(e.root.Children.Get(0)->Cond, "");
}

TEST(RuleFolderDateDiv, PastYearNameIsMadeUnique) {
    DateTree t;
    t.folder->Type = CRuleFolder::TypePastYear;
    t.folder->SetDateDivInfo2("4/1", "2024/08/15", 0, 0, 1);
    // ExpandType5 is called directly so that the list can already hold siblings. The folder's own
    // name and its #1 form are taken, so the new node, appended third, gets #2.
    CDbFolderList out;
    for (const char* taken : {"売上", "売上#1"}) {
        auto* n = new CDbFolder(&t.root);
        n->Name = taken;
        out.Add(n);
    }
    t.folder->ExpandType5(&t.root, &out);
    EXPECT_EQ(out.Get(2)->Name, "売上#2");
}

// For 2024/08/15 a start of 7/1 gives 2024/07/01, and with none above the folder falls back to
// 4/1. Taking the leftover 10/1 would begin the range in 2023 instead.
TEST(RuleFolderDateDiv, FiscalStartOfAnEmptyPastYearFolder) {
    // An earlier expansion leaves 10/1 in the process; the folder must not take it.
    for (const char* above : {"7/1", ""}) {
        DateTree t;
        t.table.DateDivInfo = above;
        t.folder->Type = CRuleFolder::TypePastYear;
        t.folder->SetDateDivInfo2("", "2024/08/15", 0, CRuleFolder::PastUnitYear, 1);
        TQvStrMacro::SetNendoMD("10/1");
        t.root.UpdateChildren();
        const char* start = *above ? "2024/07/01" : "2024/04/01";
        EXPECT_EQ(t.root.Children.Get(0)->Cond,
                  AnsiString("受付日 >= '") + start + "' AND 受付日 <= '2024/08/15'") << above;
    }
    // The value outlives this test, so it is reset for whatever runs later in the process.
    TQvStrMacro::SetNendoMD("1/1");
}

// Without any start the search answers 1/1, not the 4/1 used by an empty past-year folder. A
// period folder's own text is passed over in favour of its parent's, but this depends on Type
// alone: once the type is a condition folder, the same period text is returned as it stands.
TEST(RuleFolderDateDiv, FiscalStartSearch) {
    DateTree t;
    EXPECT_EQ(t.folder->SearchNendoMD(), "1/1");
    t.table.DateDivInfo = "4/1";
    EXPECT_EQ(t.folder->SearchNendoMD(), "4/1");
    t.folder->Type = CRuleFolder::TypePeriod;
    t.folder->SetDateDivInfo("2024/03/31", 7, 2);
    EXPECT_EQ(t.folder->SearchNendoMD(), "4/1");
    t.folder->Type = CRuleFolder::TypeCondition;
    EXPECT_EQ(t.folder->SearchNendoMD(), "-1|2024/03/31|7|2|");
}

// Missing months and days become 01, and anything after the day is dropped. A day already present
// is not padded, so 2023/4/15 stays as it is. Without slashes a single digit is padded: 20234
// becomes 20230401. A text with no leading year gives an empty result.
TEST(RuleFolderDateDiv, PartialDates) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"2023", "2023/01/01"},   {"2023/", "2023/01/01"},      {"2023/04", "2023/04/01"},
        {"2023/04/", "2023/04/01"}, {"2023/4/15/x", "2023/4/15"}, {"20230401", "20230401"},
        {"2023年4月", "2023/01/01"}, {"/04/01", ""},              {"", ""},
        {"202304", "20230401"},   {"20234", "20230401"},        {"2023041", "20230401"},
    };
    for (const Case& c : cases) EXPECT_EQ(CRuleFolder::DateStr(c.in), c.out) << c.in;
}

}  // namespace
