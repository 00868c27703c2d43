// Condition-text helpers of rule folders: quoting, LIKE escapes, one comparison written and read back,
// shown and stored column names.
#include <gtest/gtest.h>

#include "folders/defs/RuleFolder.h"
#include "query/conditions/Lexer.h"

namespace {

// "表" is 0x95 0x5C and "ソ" 0x83 0x5C: their second byte is the code of the backslash.
const char* const Kanji5C = "表ソ";

TEST(RuleFolderCondText, QuotesAndLikeEscapes) {
    EXPECT_EQ(CRuleFolder::escape("abc"), "abc");
    EXPECT_EQ(CRuleFolder::escape("''"), "''''");
    EXPECT_EQ(CRuleFolder::escape("O'Neil"), "O''Neil");
    EXPECT_EQ(CRuleFolder::unescape("''''"), "''");
    EXPECT_EQ(CRuleFolder::unescape("'"), "'");
    EXPECT_EQ(CRuleFolder::like_escape("100%"), "100\\%");
    EXPECT_EQ(CRuleFolder::like_escape("a\\b_c"), "a\\\\b_c");
    EXPECT_EQ(CRuleFolder::like_unescape("a\\b"), "ab");
    EXPECT_EQ(CRuleFolder::like_unescape("ab\\"), "ab");
    // Double-byte characters pass whole through all four, also with 0x5C as second byte.
    for (auto f : {CRuleFolder::escape, CRuleFolder::unescape, CRuleFolder::like_escape, CRuleFolder::like_unescape})
        EXPECT_EQ(f(Kanji5C), Kanji5C);
    // A lead byte at the very end has no partner: a value keeps it (the condition lexer reads it alone before
    // the closing quote), a LIKE pattern's prefix drops it.
    EXPECT_EQ(CRuleFolder::escape(AnsiString("a\x95")), "a\x95");
    EXPECT_EQ(CRuleFolder::like_escape(AnsiString("a\x95")), "a");
    // A value's "$(" is escaped, so that it is never run as a formula.
    EXPECT_EQ(CRuleFolder::escape("$(1+1)"), "$$(1+1)");
    EXPECT_EQ(CRuleFolder::unescape("$$(1+1)"), "$(1+1)");
}

TEST(RuleFolderCondText, ComparisonsWrittenAndReadBack) {
    for (const char* value : {"it's 50% 表", "$(1+1) $$("}) {
        for (int code = 0; code <= 9; ++code) {
            const AnsiString text = CRuleFolder::mk_condstr("T.a", code, value);
            AnsiString column, read;
            int readCode = -1;
            EXPECT_EQ(CRuleFolder::analize_cond(text, column, readCode, read), TK_STR) << text.c_str();
            EXPECT_EQ(column, "T.a");
            EXPECT_EQ(readCode, code) << text.c_str();
            EXPECT_EQ(read, value) << text.c_str();
        }
    }
    EXPECT_EQ(CRuleFolder::mk_condstr("a", 2, "it's 5%"), "a LIKE '%it''s 5\\%%'");
    EXPECT_EQ(CRuleFolder::mk_condstr("a", 12, "x"), "a LIKE 'x%'");
    EXPECT_EQ(CRuleFolder::mk_condstr("a", -1, "x"), "a LIKE 'x%'");
    EXPECT_EQ(CRuleFolder::mk_condstr("", 1, "x"), "");
    // An empty begins-with pattern is a lone "%", which reads back as contains.
    AnsiString column, value2;
    int code = -1;
    CRuleFolder::analize_cond(CRuleFolder::mk_condstr("a", 0, ""), column, code, value2);
    EXPECT_EQ(code, CRuleFolder::CondContains);
    EXPECT_EQ(value2, "");
}

TEST(RuleFolderCondText, AnalyseEdges) {
    struct Case {
        const char* text;
        int32_t kind;
        const char* column;
        int code;
        const char* value;
    } cases[] = {
        {"a = b", TK_NAME, "a", 1, "b"},
        {"T.n >= 10 AND x = 1", TK_NUM, "T.n", 3, "10"},
        {"a != 'x'", TK_STR, "a", 8, "x"},
        {"a <> 'x'", TK_STR, "a", 8, "x"},
        {"a < 'x'", TK_STR, "a", 6, "x"},
        // A LIKE without any wildcard keeps its whole literal; only a real trailing "%" is taken off.
        {"a LIKE 'abc'", TK_STR, "a", 0, "abc"},
        {"a LIKE 'abc\\%'", TK_STR, "a", 0, "abc%"},
        {"a LIKE 'abc\\%%'", TK_STR, "a", 0, "abc%"},
        // The operator is recognised in any letter case, the negation too.
        {"a unlike 'x%'", TK_STR, "a", 7, "x"},
        {"a Unlike '%x%'", TK_STR, "a", 9, "x"},
        {"a like '%x%'", TK_STR, "a", 2, "x"},
        {"a LIKE ''", TK_STR, "a", 0, ""},
        {"a = __list('x', 'y')", TK_LIST, "a", 1, "リスト(x,・・・)"},
        {"a = __list + 1", TK_LIST, "a", 1, "__list"},
        {"(a = 1)", CRuleFolder::CondKindNone, "", 0, ""},
        {"'a' = 1", CRuleFolder::CondKindNone, "", 0, ""},
        {"a AND b", CRuleFolder::CondKindNone, "a", 0, ""},
        {"a = (", CRuleFolder::CondKindNone, "a", 0, ""},
    };
    for (const Case& c : cases) {
        AnsiString column = "?", value = "?";
        int code = -1;
        EXPECT_EQ(CRuleFolder::analize_cond(c.text, column, code, value), c.kind) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(RuleFolderCondText, ColumnNames) {
    EXPECT_EQ(CRuleFolder::disp_name("受付", "受付.受付者"), "受付者");
    EXPECT_EQ(CRuleFolder::disp_name("受付", "検査.受付者"), "検査.受付者");
    EXPECT_EQ(CRuleFolder::db_name("受付", "受付者"), "受付.受付者");
    EXPECT_EQ(CRuleFolder::db_name("受付", "検査.x"), "検査.x");
    EXPECT_EQ(CRuleFolder::db_name("受付", ""), "");
    EXPECT_EQ(CRuleFolder::db_name("T", ".x"), "T..x");
    EXPECT_EQ(CRuleFolder::ColFromCond("T.a = 1"), "T.a");
    EXPECT_EQ(CRuleFolder::ColFromCond("(T.a = 1)"), "");
    EXPECT_EQ(CRuleFolder::ColFromCond(""), "");
}

}  // namespace
