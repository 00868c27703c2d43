// Highest and least values of a column, the increment rules of automatic numbering and the record count
// of a text.
#include <string>

#include "OxRecordTestUtil.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/ErrorReport.h"

namespace {

using oxrtest::Texts;

// Silences printed error reports while a test runs, since several tests provoke failures on
// purpose. The setting is a process-wide global, so the destructor has to switch it back for the
// tests that follow.
class OxRecordHighest : public ::testing::Test {
protected:
    OxRecordHighest() { SilentPrintErr = true; }
    ~OxRecordHighest() override { SilentPrintErr = false; }
    oxtest::TempDir dir_;
};

TEST(OxRecordNumbering, StrIncrementCarriesOverDigitsAndLetters) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"A09", "A10"}, {"AZ9", "BA0"}, {"", "000"},     {"Z-9", "Z-9-000"}, {"99", "99-000"},
        {"a8", "a9"},   {"az", "ba"},   {"x.9", "y.0"}, {"ア9", "ア9-000"},  {"7表", "8表"},
    };
    // The increment works from the right: 9 wraps to 0, Z to A and z to a, each passing a carry to
    // the left. In "AZ9" the carry runs through Z into A and gives "BA0"; in "x.9" it steps over
    // the dot. When no digit or letter is left to take the carry, as in "Z-9" or "99", the text
    // stays as it was and "-000" is appended. An empty text becomes "000" without the dash.
    for (const Case& c : cases) {
        AnsiString text(c.in);
        COxRecord::StrIncrement(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(OxRecordNumbering, NumIncrementAddsOneOrSaysError) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"7", "8"}, {"40", "41"}, {"1.5", "2.5"}, {"-1", "0"}, {"abc", "ERROR"}, {"", "ERROR"}};
    for (const Case& c : cases) {
        // The text is changed in place, and input that is no number is replaced by the word ERROR,
        // so a caller must compare the result rather than wait for a failure code.
        AnsiString text(c.in);
        COxRecord::NumIncrement(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(OxRecordHighest, HighestAndLeastOfEveryType) {
    auto t = oxrtest::MakeTable(dir_.File("h.oxr"));
    AnsiString out;
    // A column without entries has neither.
    EXPECT_FALSE(t->GetHighest("s", out));
    EXPECT_FALSE(t->GetLeast("i", out));
    EXPECT_FALSE(t->GetHighest("nope", out));
    EXPECT_FALSE(t->GetHighest("S", out));  // names are case-sensitive
    // The values are chosen so that comparing numbers as text would fail: "5" would beat "12" in
    // i, and "2" would stand above "10". In k each word counts by itself, so "x,b" and "y,a" give
    // the highest y and the least a.
    oxrtest::Insert(*t, {"5", "7", "A09", "1.5", "x,b"});
    oxrtest::Insert(*t, {"-3", "2", "A10", "-2.25", "y,a"});
    oxrtest::Insert(*t, {"12", "9", "B", "10", "c"});
    struct Case {
        const char* column;
        const char* highest;
        const char* least;
    } cases[] = {{"i", "12", "-3"}, {"u", "9", "2"}, {"s", "B", "A09"}, {"r", "10", "-2.25"}, {"k", "y", "a"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(t->GetHighest(c.column, out)) << c.column;
        EXPECT_EQ(out, c.highest) << c.column;
        ASSERT_TRUE(t->GetLeast(c.column, out)) << c.column;
        EXPECT_EQ(out, c.least) << c.column;
    }
}

TEST_F(OxRecordHighest, TextsSharingTheirKeyPrefixAreComparedInFull) {
    auto t = oxrtest::MakeTable(dir_.File("p.oxr"));
    // The same first 15 bytes; the sixteenth decides. The greater text is inserted first, so its string id
    // (and key) is the lower one.
    const std::string base = "ABCDEFGHIJKLMNO";
    oxrtest::Insert(*t, {"1", "1", base + "Z", "1", ""});
    oxrtest::Insert(*t, {"1", "1", base + "A", "1", ""});
    // Long texts share the whole 24-byte key prefix.
    const std::string longBase(30, 'q');
    oxrtest::Insert(*t, {"1", "1", longBase + "b", "1", ""});
    oxrtest::Insert(*t, {"1", "1", longBase + "a", "1", ""});
    AnsiString out;
    ASSERT_TRUE(t->GetHighest("s", out));
    // The two long texts differ only at byte 31. They also outrank the base texts, because 'q'
    // sorts after 'A', so the highest comes from one pair and the least from the other.
    EXPECT_EQ(out, AnsiString(longBase + "b"));
    ASSERT_TRUE(t->GetLeast("s", out));
    EXPECT_EQ(out, AnsiString(base + "A"));
}

TEST_F(OxRecordHighest, IdNumberRuleNumbersFromTheHighestText) {
    auto t = oxrtest::MakeTable(dir_.File("n.oxr"));
    oxrtest::Insert(*t, {"1", "1", "A09", "1", ""});
    oxrtest::Insert(*t, {"1", "1", "A10", "1", ""});
    // Position 3 is s, because the list starts with __REC__ID__; in the row texts read below,
    // which leave the id out, s is at 2.
    t->GetColInfoList()->Get(3)->Flags = oxr::kDefIdNumber;
    ASSERT_TRUE(t->WriteColInfoList());
    // The empty s makes the rule apply: the highest text, "A10", is incremented to "A11".
    uint32_t id = oxrtest::Insert(*t, {"1", "1", "", "1", ""});
    EXPECT_EQ(oxrtest::Row(*t, id)[2], "A11");
}

TEST_F(OxRecordHighest, OlderLayoutHasNoHighestButCountsKeys) {
    std::string name = dir_.File("old.oxr");
    oxrtest::MakeOldLayoutFile(name, true);
    COxRecord t;
    t.SetFileName(AnsiString(name));
    ASSERT_TRUE(t.AddColumn("s", OxrTypeString, 0));
    ASSERT_TRUE(t.AddColumn("i", OxrTypeInt, 0));
    ASSERT_EQ(t.GetVersion(), 0);
    ASSERT_TRUE(t.Insert(oxrtest::List({"s", "i"}), oxrtest::List({"x", "4"})));
    ASSERT_TRUE(t.Insert(oxrtest::List({"s", "i"}), oxrtest::List({"x", "5"})));
    AnsiString out;
    EXPECT_FALSE(t.GetHighest("s", out));
    EXPECT_FALSE(t.GetLeast("i", out));
    int count = 0;
    ASSERT_TRUE(t.GetKeyCount("s", "x", count));
    EXPECT_EQ(count, 2);
    // A text that no row holds gives false, not a count of zero.
    EXPECT_FALSE(t.GetKeyCount("s", "y", count));
}

TEST_F(OxRecordHighest, KeyCountOfTextsAndWords) {
    auto t = oxrtest::MakeTable(dir_.File("c.oxr"));
    oxrtest::Insert(*t, {"1", "1", "東京", "1", "赤,青"});
    oxrtest::Insert(*t, {"2", "1", "東京", "1", "青"});
    oxrtest::Insert(*t, {"3", "1", "大阪", "1", ""});
    struct Case {
        const char* column;
        const char* text;
        bool found;
        int count;
    } cases[] = {{"s", "東京", true, 2}, {"s", "大阪", true, 1}, {"s", "京都", false, 0}, {"k", "青", true, 2},
                 {"k", "赤", true, 1},   {"i", "1", false, 0},    {"zz", "x", false, 0}};
    for (const Case& c : cases) {
        // Starting at -1 shows that a successful call really sets the count. Words are counted
        // separately, so 青 is found in both "赤,青" and "青". Column i gives false although a row
        // holds 1.
        int count = -1;
        EXPECT_EQ(t->GetKeyCount(c.column, c.text, count), c.found) << c.column << " " << c.text;
        if (c.found) {
            EXPECT_EQ(count, c.count) << c.text;
        }
    }
}

}  // namespace
