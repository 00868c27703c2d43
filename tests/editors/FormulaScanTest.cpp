// The formula helpers without windows: caret units, the catalogue, the call rebuilt from boxes, the three
// parse-only scans (call under the caret, condition part under the caret, syntax check) and the button
// frames of layout lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/formula/CaretUnits.h"
#include "editors/formula/FormulaSources.h"
#include "editors/formula/FuncCallText.h"
#include "editors/formula/FuncCatalog.h"
#include "editors/formula/QvStrMacro_c.h"
#include "editors/formula/QvStrMacro_d.h"
#include "editors/formula/QvStrMacro_f.h"
#include "rtl/CodePage.h"

namespace {

// Runs the call scan at a byte offset and returns the last call reported, since each report
// overwrites the one before. With no report the result stays default-constructed; `count` receives
// the scanner's return value, which tells the two cases apart.
TFuncCallFound ScanCall(const AnsiString& text, int caret, int* count = nullptr) {
    TFuncCallFound found;
    TQvStrMacro_c scan;
    int n = scan.ScanExpr([&](const TFuncCallFound& call) { found = call; }, text.c_str(), caret, 0);
    if (count) *count = n;
    return found;
}

// Counts bytes, not characters, as the scanners expect. A part that is not in the text gives -1.
int ByteOffset(const AnsiString& text, const char* part) { return static_cast<int>(text.str().find(part)); }

}  // namespace

TEST(CaretUnits, ConvertsBytesAndUnits) {
    UnicodeString wide = u"a表\n\U0002000Bb";  // a character outside Shift_JIS, a surrogate pair
    // One byte for a and two for 表 make 3 bytes, which are 2 UTF-16 units.
    EXPECT_EQ(Utf16LengthOfSjis("a表\nb", 3), 2);
    EXPECT_EQ(Utf16LengthOfSjis("a表\nb", 2), 1) << "a cut double-byte character is not counted";
    // A length past the end counts the whole text: a, 表, the line break and b.
    EXPECT_EQ(Utf16LengthOfSjis("a表\nb", 99), 4);
    EXPECT_EQ(SjisLengthOfUtf16(wide, 2), 3);
    // Four units are a, 表, the line break and half of the pair; the first three take 1 + 2 + 1
    // bytes.
    EXPECT_EQ(SjisLengthOfUtf16(wide, 4), 4) << "a surrogate pair cut in half is not counted";
    // Position 4 lies before d with one line break ahead of it, and that break is two characters
    // in a memo, hence 5.
    EXPECT_EQ(MemoPosOfLfPos(u"ab\ncd\ne", 4), 5);
    EXPECT_EQ(LfPosOfMemoPos(u"ab\ncd\ne", 5), 4);
    EXPECT_EQ(LfPosOfMemoPos(u"ab\ncd\ne", 3), 2) << "between CR and LF: the line break";
    EXPECT_EQ(CrLfText(u"a\nb"), u"a\r\nb");
    EXPECT_EQ(FirstUnencodableChar(u"表ab"), u"");
    EXPECT_EQ(FirstUnencodableChar(u"表a\U0002000Bb"), u"\U0002000B");
    EXPECT_EQ(FirstUnencodableChar(u"x\uD55C"), u"\uD55C");
}

TEST(FuncCatalog, TablesAsListed) {
    EXPECT_STREQ(func_tab[0].name1, "関数名１");
    EXPECT_STREQ(func_tab[0].alias, "別名");
    EXPECT_STREQ(func_tab[15].alias, "exceldatetime([n])");
    EXPECT_STREQ(func_tab[15].name2, "exceldatetime");
    EXPECT_STREQ(func_tab[17].name2, "") << "年([s]) has an empty second name";
    EXPECT_EQ(func_tab[63].name2, nullptr) << "sin(val) has none";
    EXPECT_STREQ(func_tab[99].param[7], "[値]");
    // The parameter list ends with a null pointer, here after eight entries.
    EXPECT_EQ(func_tab[99].param[8], nullptr);
    EXPECT_STREQ(func_tab[100].func, "gget(変数名 [,デフォルト値])");
    EXPECT_STREQ(cmd_tab[37].name2, "csv取込");
    EXPECT_STREQ(sum_tab[21].func, "最大集計回数()");
    EXPECT_NE(std::strstr(func_tab[1].descrip, "YYYY/MM/DD で返します\r\nd, m, y"), nullptr);
    for (const auto* tab : {func_tab, cmd_tab, sum_tab}) {
        int count = tab == func_tab ? FuncTabCount : tab == cmd_tab ? CmdTabCount : SumTabCount;
        for (int i = 0; i < count; ++i) {
            const func_tab_st& r = tab[i];
            // Checked first and fatally, because the lines below read these strings and use `func`
            // in their messages; only the index is sure to be printable here.
            ASSERT_TRUE(r.func && r.alias && r.descrip && r.name1) << i;
            EXPECT_NE(r.descrip[0], '\0') << r.func;
            // Row 0 of the function table holds the column titles, not a function.
            if (tab == func_tab && i == 0) continue;
            std::string func = r.func;
            // The first name must equal the text before the parenthesis, as gget does for gget(変数名
            // [,デフォルト値]). Searching by byte works because a Shift_JIS trail byte is never the code
            // of a parenthesis.
            EXPECT_EQ(func.substr(0, func.find('(')), r.name1) << r.func;
            // Row 15 is the exception: its alias shows the parameter list as well, while its
            // second name is the bare exceldatetime. Elsewhere a null second name and an empty one
            // both go with an empty alias.
            if (!(tab == func_tab && i == 15)) {
                EXPECT_STREQ(r.alias, r.name2 ? r.name2 : "") << r.func;
            }
        }
    }
}

TEST(FuncCallText, RebuildsWithTheCallsOwnSeparators) {
    AnsiString src = "x = 日付(7, 2) + 1";
    int caret = ByteOffset(src, "日付");
    TFuncCallFound call = ScanCall(src, caret);
    ASSERT_EQ(call.Name, "日付");
    ASSERT_EQ(call.Positions.size(), 7u);
    ASSERT_EQ(call.Args.Count(), 2);
    EXPECT_EQ(call.Args[0], "7");
    EXPECT_EQ(call.Args[1], "2");
    struct Case {
        std::vector<AnsiString> boxes;
        const char* expected;
    } cases[] = {
        {{"7", "2", ""}, "日付(7, 2)"},
        {{"", "2", ""}, "日付(, 2)"},
        {{"7", "2", "3"}, "日付(7, 2,3)"},
        {{"", "", ""}, "日付()"},
    };
    // Separators are copied from the source, so the space after the first comma survives, while a
    // third argument the source never had gets a plain comma. Trailing empty boxes are dropped,
    // but an empty box before a filled one keeps its comma, as in 日付(, 2).
    for (const Case& c : cases) EXPECT_EQ(BuildFuncCall("日付", c.boxes, call.Positions, src), c.expected);
    EXPECT_EQ(BuildFuncCall("date", {"1"}, {}, ""), "date(1)") << "no call found: plain separators";

    AnsiString none = "時刻()";
    TFuncCallFound empty = ScanCall(none, 0);
    EXPECT_EQ(empty.Positions.size(), 4u);
    EXPECT_EQ(BuildFuncCall("時刻", {}, empty.Positions, none), "時刻()");

    AnsiString sub = "部分文字列(名前, 2)";
    // Byte 2 lies just after the first double-byte character, so it is inside the function name.
    TFuncCallFound s = ScanCall(sub, 2);
    EXPECT_EQ(BuildFuncCall("部分文字列", {"名前", "2", "4"}, s.Positions, sub), "部分文字列(名前, 2,4)");
}

TEST(CaretScan, ReportsOnlyCallsWhoseNameHoldsTheCaret) {
    AnsiString src = "文字列長(部分文字列(名前, 2))";
    int count = 0;
    EXPECT_EQ(ScanCall(src, ByteOffset(src, "部分")).Name, "部分文字列");
    // This is the offset of the opening parenthesis, directly behind the last byte of 文字列長.
    EXPECT_EQ(ScanCall(src, ByteOffset(src, "(部分")).Name, "文字列長") << "the end of the name counts";
    // The caret is inside the parentheses of both calls but on neither name, so nothing is
    // reported.
    ScanCall(src, ByteOffset(src, "名前"), &count);
    EXPECT_EQ(count, 0);
}

TEST(CondScan, FindsTheLiteralOrExpressionAtTheCaret) {
    AnsiString src = "検索件数('在庫.数量 < 10 AND 在庫.区分 = ''A''')";
    TCondPartFound part;
    bool found = TQvStrMacro_d().ScanExpr([&](const TCondPartFound& p) { part = p; }, src.c_str(),
                                          ByteOffset(src, "区分"));
    ASSERT_TRUE(found);
    EXPECT_EQ(part.Quote, '\'');
    // Text is the content with doubled quotes undone, while Start and Length cover the literal as
    // written, outer quotes included. Whoever replaces that range has to quote the new text again.
    EXPECT_EQ(part.Text, "在庫.数量 < 10 AND 在庫.区分 = 'A'");
    EXPECT_EQ(AnsiString(src.c_str() + part.Start, part.Length), "'在庫.数量 < 10 AND 在庫.区分 = ''A'''");

    // Two strings joined by an operator begin and end with a quote but are an expression, not a literal.
    AnsiString joined = "if('a' + 'b', 1, 2)";
    found = TQvStrMacro_d().ScanExpr([&](const TCondPartFound& p) { part = p; }, joined.c_str(),
                                     ByteOffset(joined, " +"));
    // Fatal, because `part` is reused and would still hold the previous result if nothing were
    // reported.
    ASSERT_TRUE(found);
    EXPECT_EQ(part.Quote, 0);
    EXPECT_EQ(part.Text, "'a' + 'b'");

    AnsiString cmp = "分岐(数量 > 5, 1, 2)";
    found = TQvStrMacro_d().ScanExpr([&](const TCondPartFound& p) { part = p; }, cmp.c_str(), ByteOffset(cmp, ">"));
    ASSERT_TRUE(found);
    // With the caret on the operator, the whole comparison is taken but not the arguments beside
    // it.
    EXPECT_EQ(part.Text, "数量 > 5");
}

TEST(SyntaxCheck, PointsAtTheFailingTokenAndEndsOnBadInput) {
    AnsiString err;
    int offset = -1;
    EXPECT_TRUE(TQvStrMacro_f().ScanExpr("未知の関数(1, 2)\r\nx = 1", offset, err)) << "only the grammar counts";
    AnsiString text = "表示\r\nx = 1\r\n日付(1, 2";
    EXPECT_FALSE(TQvStrMacro_f().ScanExpr(text, offset, err));
    // The missing parenthesis is noticed only at the end, so the offset equals the byte length of
    // the text.
    EXPECT_EQ(offset, text.Length());
    text = "a = (1 + )";
    EXPECT_FALSE(TQvStrMacro_f().ScanExpr(text, offset, err));
    EXPECT_EQ(offset, ByteOffset(text, ")"));
    // Broken literals, among them one with a lead byte directly before its closing quote, and a
    // parenthesis that nothing opened.
    for (const char* bad : {"'unclosed", "x = \"a''", "a = '\x82'", ")"})
        EXPECT_FALSE(TQvStrMacro_f().ScanExpr(bad, offset, err)) << bad;
    EXPECT_FALSE(TQvStrMacro_f().ScanExpr("a = 1 + 'open", offset, err));
    // Offset 8 is the opening quote of the literal, not the end of the text where the closing one
    // is missed.
    EXPECT_EQ(offset, 8) << "an unclosed literal is the error";
    // Results are ignored here: the scan only has to return when a lead byte is the last byte or
    // is followed by a quote.
    for (const char* odd : {"\x81", "a = \x82\x22", "\xfc\xfc\xfc"}) TQvStrMacro_f().ScanExpr(odd, offset, err);
    std::string big;
    for (int i = 0; i < 100000; ++i) big += "x = 分岐(a > 1, 'b', c)\r\n";
    EXPECT_TRUE(TQvStrMacro_f().ScanExpr(AnsiString(big), offset, err));
    // One open parenthesis behind 100000 valid lines must turn the result around, which proves
    // that the scan reads to the very end.
    big += "(";
    EXPECT_FALSE(TQvStrMacro_f().ScanExpr(AnsiString(big), offset, err));
}

TEST(FormulaSources, RowOrderAndButtonLines) {
    using V = std::vector<AnsiString>;
    // With true the first name moves to just before the last one: p, q, r, s becomes q, r, p, s,
    // and two names stay as they are. With false it moves to the end.
    EXPECT_EQ(CFormulaSources::RowOrder(V{"p", "q", "r", "s"}, true), (V{"q", "r", "p", "s"}));
    EXPECT_EQ(CFormulaSources::RowOrder(V{"a", "b", "c"}, true), (V{"b", "a", "c"}));
    EXPECT_EQ(CFormulaSources::RowOrder(V{"a", "b"}, true), (V{"a", "b"}));
    EXPECT_EQ(CFormulaSources::RowOrder(V{"id", "x", "y"}, false), (V{"x", "y", "id"}));
    AnsiString caption, script;
    // In the text field %r%n is a line break and %c a comma. The first line becomes the caption
    // and what follows it the script.
    EXPECT_TRUE(CFormulaSources::ButtonFromLayoutLine("Memo|1|2|3|4||保存%r%nsetvalue(a%c 1)|65|0|0|0", caption, script));
    EXPECT_EQ(caption, "保存");
    EXPECT_EQ(script, "setvalue(a, 1)");
    EXPECT_FALSE(CFormulaSources::ButtonFromLayoutLine("Memo|1|2|3|4||保存|65|0|0|0", caption, script)) << "one line";
    // Has two lines like the accepted one, but the field after the text is 1 instead of 65.
    EXPECT_FALSE(CFormulaSources::ButtonFromLayoutLine("Memo|1|2|3|4||a%r%nb|1|0|0|0", caption, script)) << "text mode";
    EXPECT_FALSE(CFormulaSources::ButtonFromLayoutLine("Memo|1|2|3|4|a%r%nb", caption, script)) << "six fields";
    EXPECT_FALSE(CFormulaSources::ButtonFromLayoutLine("Label|1|2|3|4||a%r%nb|64|0|0|0", caption, script));
}
