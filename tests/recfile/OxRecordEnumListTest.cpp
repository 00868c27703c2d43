// The distinct texts of a column straight from its string dictionary: cut marks at a maximum length on
// single- and double-byte text, the 200-byte limit, keyword words, the abort flag and the callback stop,
// and the older layout's fixed-width keys.
#include <map>
#include <string>

#include "OxRecordTestUtil.h"
#include "recfile/table/OxrEnumAbort.h"
#include "recfile/table/OxrEnumCut.h"
#include "rtl/ErrorReport.h"

namespace {

using oxrtest::Texts;

// text -> cut mark of every item.
std::map<std::string, int> OxRecordEnumListItems(const TStringList& list) {
    std::map<std::string, int> items;
    for (int i = 0; i < list.Count(); ++i) items[list[i].str()] = static_cast<int>(list.Tag(i));
    return items;
}

class OxRecordEnumList : public ::testing::Test {
protected:
    OxRecordEnumList() { SilentPrintErr = true; }
    ~OxRecordEnumList() override {
        SilentPrintErr = false;
        OxrEnumAbort = 0;
    }
    std::unique_ptr<COxRecord> Table(const Texts& strings, const Texts& keywords = {}) {
        auto t = oxrtest::MakeTable(dir_.File("e" + std::to_string(++n_) + ".oxr"));
        for (size_t i = 0; i < std::max(strings.size(), keywords.size()); ++i)
            oxrtest::Insert(*t, {"1", "1", i < strings.size() ? strings[i] : "", "1",
                                 i < keywords.size() ? keywords[i] : ""});
        return t;
    }
    oxtest::TempDir dir_;
    int n_ = 0;
};

TEST(OxrEnumCut, CutsAtCharacterBoundaries) {
    struct Case {
        const char* text;
        int max;
        bool atMax;
        const char* out;
        bool cut;
    } cases[] = {
        {"abcd", 4, false, "abcd", false},  {"abcd", 4, true, "abcd", true},   {"abcdef", 4, false, "abcd", true},
        {"abc", 4, true, "abc", false},     {"アイウエ", 3, false, "アイ", true}, {"アイウエ", 4, false, "アイ", true},
        {"アイウエ", 5, false, "アイウ", true}, {"aアイ", 2, false, "aア", true},  {"aアイ", 3, false, "aア", true},
    };
    for (const Case& c : cases) {
        AnsiString text(c.text);
        EXPECT_EQ(oxr::EnumCut(text, c.max, c.atMax), c.cut) << c.text << " " << c.max;
        EXPECT_EQ(text, c.out) << c.text << " " << c.max;
    }
}

TEST_F(OxRecordEnumList, ShortMaximumMarksCutTextsAndMergesThem) {
    auto t = Table({"abc", "abcd", "abcdef", "アイウエ", "アイウオ", "アイ", "x", "x"});
    TStringList out;
    ASSERT_TRUE(t->EnumList2(out, "s", 4, nullptr));
    // "abcd" reaches the maximum and counts as cut; "abcdef" cuts to the same text. Double-byte texts cut
    // after whole characters: byte 4 is the trail byte of イ.
    EXPECT_EQ(OxRecordEnumListItems(out), (std::map<std::string, int>{{"abc", 0}, {"abcd", 1}, {"アイ", 1}, {"x", 0}}));
    out.Clear();
    ASSERT_TRUE(t->EnumList2(out, "s", 5, nullptr));
    // Byte 5 is the lead byte of ウ: the character stays whole.
    EXPECT_EQ(OxRecordEnumListItems(out), (std::map<std::string, int>{{"abc", 0}, {"abcd", 0}, {"abcde", 1}, {"アイウ", 1},
                                                      {"アイ", 0}, {"x", 0}}));
}

TEST_F(OxRecordEnumList, LimitOf200BytesAndKeywordWords) {
    const std::string exact(200, 'e'), longer(250, 'l'), shorter(199, 's');
    // Byte 200 is the lead byte of ア: the dictionary keeps 201 bytes and the cut keeps the character.
    const std::string split = std::string(199, 'm') + "アイ";
    auto t = Table({exact, longer, shorter, split}, {"赤,青", "青,緑"});
    for (int max : {0, -3, 201, 200}) {
        TStringList out;
        ASSERT_TRUE(t->EnumList2(out, "s", max, nullptr));
        EXPECT_EQ(OxRecordEnumListItems(out), (std::map<std::string, int>{{exact, 1},
                                                          {longer.substr(0, 200), 1},
                                                          {shorter, 0},
                                                          {std::string(199, 'm') + "ア", 1}}))
            << max;
    }
    TStringList words;
    ASSERT_TRUE(t->EnumList2(words, "k", 0, nullptr));
    EXPECT_EQ(OxRecordEnumListItems(words), (std::map<std::string, int>{{"", 0}, {"赤", 0}, {"青", 0}, {"緑", 0}}));
}

TEST_F(OxRecordEnumList, WrongColumnsAndTheAbortFlag) {
    auto t = Table({"a", "b", "c", "d", "e"});
    TStringList out;
    EXPECT_FALSE(t->EnumList2(out, "i", 0, nullptr));
    EXPECT_FALSE(t->EnumList2(out, "none", 0, nullptr));
    OxrEnumAbort = 1;
    EXPECT_FALSE(t->EnumList2(out, "s", 0, nullptr));
    EXPECT_EQ(out.Count(), 0);
    OxrEnumAbort = 0;
    // An abort raised during the walk and a callback that stops it: what was found stays in the list, and
    // the listing is not reported complete.
    static int abortAt;
    abortAt = 2;
    auto raise = [](int count) {
        if (count >= abortAt) OxrEnumAbort = 1;
        return 0;
    };
    EXPECT_FALSE(t->EnumList2(out, "s", 0, raise));
    EXPECT_EQ(out.Count(), 2);
    OxrEnumAbort = 0;
    out.Clear();
    EXPECT_FALSE(t->EnumList2(out, "s", 0, [](int count) { return count >= 3 ? -1 : 0; }));
    EXPECT_EQ(out.Count(), 3);
    out.Clear();
    EXPECT_TRUE(t->EnumList2(out, "s", 0, [](int) { return 0; }));
    EXPECT_EQ(out.Count(), 5);
}

TEST_F(OxRecordEnumList, OlderLayoutKeysShortMaximumAndLongTexts) {
    std::string name = dir_.File("old.oxr");
    oxrtest::MakeOldLayoutFile(name, true);
    COxRecord t;
    t.SetFileName(AnsiString(name));
    ASSERT_TRUE(t.AddColumn("s", OxrTypeString, 0));  // key length 20: 16 text bytes
    // The last two do not fit their keys and are read back from their records.
    for (const char* s : {"abc", "abcdef", "abcdxy", "アイウエ", "abcdefghijklmnopqrst", "abcdefghijklmnopXYZ"})
        ASSERT_TRUE(t.Insert(oxrtest::List({"s"}), oxrtest::List({s})));
    TStringList out;
    ASSERT_TRUE(t.EnumList2(out, "s", 0, nullptr));
    EXPECT_EQ(OxRecordEnumListItems(out), (std::map<std::string, int>{{"abc", 0},
                                                      {"abcdef", 0},
                                                      {"abcdxy", 0},
                                                      {"アイウエ", 0},
                                                      {"abcdefghijklmnopqrst", 0},
                                                      {"abcdefghijklmnopXYZ", 0}}));
    out.Clear();
    ASSERT_TRUE(t.EnumList2(out, "s", 4, nullptr));
    // Cut at the first character boundary at or after 4 bytes; keys sharing a cut text are jumped over.
    EXPECT_EQ(OxRecordEnumListItems(out), (std::map<std::string, int>{{"abc", 0}, {"abcd", 1}, {"アイ", 1}}));
    out.Clear();
    ASSERT_TRUE(t.EnumList(out, "s"));
    EXPECT_EQ(out.Count(), 6);
    auto v110 = Table({"a"});
    EXPECT_FALSE(v110->EnumList(out, "s"));
}

}  // namespace
