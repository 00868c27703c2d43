// The system's comma text and the one-line escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recfile/values/CommaText.h"
#include "recfile/values/EscapeStr.h"

namespace {
TStringList Make(const std::vector<std::string>& items) {
    TStringList list;
    for (const std::string& s : items) list.Add(AnsiString(s));
    return list;
}

std::vector<std::string> Read(const AnsiString& text) {
    TStringList list;
    CommaText2List(text, list);
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i].str());
    return out;
}

const char Hyo[] = "\x95\x5C";  // 表: its second byte is '\'
}  // namespace

TEST(CommaText, WritesQuotingOnlyWhereNeeded) {
    struct Case {
        std::vector<std::string> items;
        const char* text;
        const char* forced;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{""}, "", "\"\""},
        {{"", ""}, ",", "\"\",\"\""},
        {{"a,b", "c"}, "\"a,b\",c", "\"a,b\",\"c\""},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {{"it's"}, "\"it's\"", "\"it's\""},
        {{"a b", "x\ry", "x\ny", "x\ty"}, "\"a b\",\"x\ry\",\"x\ny\",\"x\ty\"", nullptr},
        {{"plain", "a;b|c"}, "plain,a;b|c", nullptr},
        {{std::string(Hyo) + "\"" + Hyo}, "\"\x95\x5C\"\"\x95\x5C\"", nullptr},
        {{std::string("\x81\x2C")}, "\x81\x2C", nullptr},  // a trail byte ',' passes unexamined
        {{std::string("ab\x95")}, "ab", nullptr},          // a lone lead byte at the end is dropped
        {{std::string("ab\x95"), "c"}, "ab,c", nullptr},   // and takes no comma for its second byte
        {{std::string("a\0b", 3)}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TStringList list = Make(c.items);
        if (c.text) {
            EXPECT_EQ(List2CommaText(list).str(), c.text);
        }
        if (c.forced) {
            EXPECT_EQ(List2CommaText_a(list, true).str(), c.forced);
        }
    }
    // A NUL byte calls for quotes too.
    EXPECT_EQ(List2CommaText(Make({std::string("a\0b", 3)})).str(), std::string("\"a\0b\"", 5));
    // A lead byte before a NUL, where the reading ends the field, is dropped like one at the end.
    EXPECT_EQ(List2CommaText(Make({std::string("a\x95\0", 3)})).str(), std::string("\"a\0\"", 4));
}

TEST(CommaText, RoundTrips) {
    const std::vector<std::vector<std::string>> lists = {
        {"a,b", "c"},
        {"\"", "'", "''", "\"\"", ",", " ", "  lead", "trail  ", " both ", "in  side"},
        {"CR\rLF\nTAB\t", "\r\n", ""},
        {Hyo, std::string(Hyo) + "," + Hyo, std::string("'") + Hyo + "'", std::string(Hyo) + "\\\"", "\\"},
        {"", "x", ""},
        {"a", "", ""},
    };
    for (const auto& items : lists) {
        TStringList list = Make(items);
        AnsiString text = List2CommaText(list);
        SCOPED_TRACE(text.str());
        EXPECT_EQ(Read(text), items);
        EXPECT_EQ(Read(List2CommaText_a(list, true)), items);
    }
    // The one list that does not come back: one empty item is written as nothing, which reads as no item.
    EXPECT_TRUE(Read(List2CommaText(Make({""}))).empty());
    EXPECT_EQ(Read(List2CommaText_a(Make({""}), true)), std::vector<std::string>{""});
}

TEST(CommaText, ReadsFields) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"a,,b", {"a", "", "b"}},
        {"a\r\nb", {"a", "", "b"}},                   // CR ends a field, the LF reads as an empty one
        {"  one  two  ,x", {"one  two", "x"}},         // outer spaces cut, inner kept
        {"\"  kept  \"  ", {"  kept  "}},             // quoted spaces kept, unquoted trailing cut
        {"\"ab\"cd", {"abcd"}},
        {"x\"a,b\"y'c,d'z", {"xa,byc,dz"}},            // several quoted sections in one field
        {"'it''s'", {"it's"}},                         // an apostrophe quotes and doubles like a quote
        {"\"a'b\",'a\"b'", {"a'b", "a\"b"}},          // the other quote is an ordinary character
        {"\"unterminated, still", {"unterminated, still"}},
        {"\"a\r\nb\"", {"a\r\nb"}},
        {"\x95\x5C,\x95\x5C\x95\x5C", {Hyo, std::string(Hyo) + Hyo}},
        {"\"\x95\x5C\"\"\"", {std::string(Hyo) + "\""}},
        {"\x81\"x", {"\x81\"x"}},                      // a trail byte '"' opens nothing
        {"ab\x95", {"ab"}},                            // a lead byte before the end is dropped
        {"\t a", {"\t a"}},                            // only spaces are skipped at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text), c.items);
    }
    // The list is appended to, not cleared.
    TStringList list = Make({"old"});
    CommaText2List("new", list);
    EXPECT_EQ(list.Count(), 2);
}

TEST(CommaText, GetCsvColumnReportsConsumedBytes) {
    AnsiString out("pre:");
    EXPECT_EQ(GetCsvColumn("  ab  ,cd", out), 6);
    EXPECT_EQ(out, "pre:ab");
    AnsiString q;
    EXPECT_EQ(GetCsvColumn("\"a,b\"\r", q), 5);
    EXPECT_EQ(q, "a,b");
    AnsiString e;
    EXPECT_EQ(GetCsvColumn("", e), 0);
    EXPECT_EQ(GetCsvColumn("ab\x95", e), 3);
    EXPECT_EQ(e, "ab");
}

TEST(EscapeStr, EscapesAndUnescapes) {
    EXPECT_EQ(EscapeStr("a%b\r\nc"), "a%pb%r%nc");
    EXPECT_EQ(UnescapeStr("a%pb%r%nc"), "a%b\r\nc");
    EXPECT_EQ(UnescapeStr("%x"), "");
    EXPECT_EQ(UnescapeStr("100%"), "100");
    EXPECT_EQ(UnescapeStr("a%%pb"), "apb");
    const std::string texts[] = {"", "%", "%%n", "\r\r\n\n", std::string(Hyo) + "%\n" + Hyo, "%p%n%r"};
    for (const std::string& t : texts) EXPECT_EQ(UnescapeStr(EscapeStr(AnsiString(t))).str(), t);
    std::string withNul("a\0%", 3);
    EXPECT_EQ(EscapeStr(AnsiString(withNul)).str(), std::string("a\0%p", 4));
}
