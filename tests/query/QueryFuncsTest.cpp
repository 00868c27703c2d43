// The functions a query adds to the formula language: lookups through the nested query and the cell style
// escapes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "TermHarness.h"
#include "rtl/ErrorReport.h"
#include "script/QvStrMacro.h"

namespace {

// Runs the lookup functions against a small table and the style escapes without one. Call hands a
// function name and its arguments straight to the query's QvFuncExec, while Eval sends formula
// text through the macro object of that same query. The fixture prepares the query on table P
// before a test body starts, and tests that need other rows add a table of their own to the
// harness. The style functions are static members and need none of this.
TStringList Args(std::initializer_list<const char*> items) {
    TStringList list;
    for (const char* item : items) list.Add(item);
    return list;
}

class QueryFuncs : public ::testing::Test {
protected:
    qtest::TermHarness h_;
    void SetUp() override {
        SilentPrintErr = true;
        h_.AddTable("P", {{"code", OxrTypeInt}, {"name", OxrTypeString}, {"price", OxrTypeReal}},
                    {{"1", "apple", "1.5"}, {"2", "pear", "2"}, {"3", "plum", "x"}, {"4", "kiwi", "0.25"}});
        // The query is prepared but not fetched, so a test that evaluates column names has to
        // fetch a row first.
        ASSERT_TRUE(h_.query->Set("P.code", "P", ""));
    }
    void TearDown() override { SilentPrintErr = false; }
    AnsiString Call(const char* name, TStringList args) { return h_.query->QvFuncExec(name, &args); }
    AnsiString Eval(const char* formula) {
        AnsiString value;
        int consumed = 0;
        h_.query->GetQvStrMacro()->GetMacroExpr(formula, consumed, value);
        return value;
    }
};

}  // namespace

// A hex colour is read as red, green, blue and written in reverse: FF0000 after C1 becomes 0000FF.
// Eight digits, or a word that is neither hex nor a cl name, give an empty text, but an unknown cl
// name still gives an escape.
TEST(CellStyle, ColourAndStyleEscapes) {
    const struct {
        const char* code;
        const char* arg;
        const char* escape;
    } cases[] = {
        {"C1", "FF0000", "\x1b!C10000FF!"}, {"C1", "clRed", "\x1b!C10000FF!"}, {"C2", "00FF00", "\x1b!C200FF00!"},
        {"C2", "0x0000ff", "\x1b!C2FF0000!"}, {"C1", "FFFFFFFF", ""},        {"C1", "xyz", ""},
        {"C1", "clNavy", "\x1b!C1800000!"},  {"C1", "clUnknown", "\x1b!C10C0000!"},
    };
    for (const auto& c : cases) {
        TStringList args = Args({c.arg});
        EXPECT_EQ(CRecSelect::QvFuncColorCom(&args, c.code), c.escape) << c.arg;
    }
    TStringList none;
    EXPECT_EQ(CRecSelect::QvFuncFontColor(&none), "");
    for (const char* bad : {"0", "-1", "abc"}) {
        TStringList args = Args({bad});
        EXPECT_EQ(CRecSelect::QvFuncFontStyle(&args), "") << bad;
    }
    // The style number is padded to two digits behind the code C3.
    EXPECT_EQ(CRecSelect::FontStyle(5), "\x1b!C305!");
    TStringList args = Args({"00FF00"});
    EXPECT_EQ(CRecSelect::QvFuncBgColor(&args), "\x1b!C200FF00!");
}

TEST_F(QueryFuncs, Lookups) {
    // Two arguments leave no default value, so the usage text comes back instead of a result.
    EXPECT_EQ(Call("search", Args({"P.code = 2", "P.name"})), "検索(条件,取得カラム,デフォルト値)");
    EXPECT_EQ(Call("検索", Args({"P.code = 2", "P.name", "P.price", "none"})), "pear,2");
    // The default comes back quoted, so the comma inside it cannot be taken for a break between
    // two columns.
    EXPECT_EQ(Call("search", Args({"P.code = 9", "P.name", "a,b"})), "\"a,b\"");
    EXPECT_EQ(Call("search", Args({"", "P.name", "d"})), "d");
    // 1.5 + 2 + 0.25 = 3.75: the price "x" adds nothing.
    EXPECT_EQ(Call("searchsum", Args({"P.code > 0", "P.price"})), "3.75");
    EXPECT_EQ(Call("searchcnt", Args({"P.code > 1"})), "3");
    // An empty condition counts nothing here, not all four rows.
    EXPECT_EQ(Call("searchcnt", Args({""})), "0");
    EXPECT_EQ(Call("searchcnt", Args({"Q.code > 1"})), "0");
    EXPECT_EQ(PrintErrStr(), "テーブル Q がありません。");
    // This form takes the column, operator and value apart instead of a finished condition.
    EXPECT_EQ(Call("検索Ａ", Args({"P.name", "=", "plum", "P.code", "0"})), "3");
    EXPECT_EQ(Call("searcha", Args({"P.name", "=", "it's", "P.code", "0"})), "0");
    EXPECT_EQ(Call("maxsearch", Args({"P.code < 4", "P.code", "P.name", "-"})), "3,plum");
    EXPECT_EQ(Call("最小検索", Args({"P.code > 1", "P.code", "P.name", "-"})), "2,pear");
    EXPECT_EQ(Call("searchmax", Args({"P.code", "<", "4", "P.name", "-"})), "plum");
    EXPECT_EQ(Call("検索最小", Args({"P.code", ">=", "1", "P.code", "-"})), "1");
    // The two rows may come in either order. Each ends in CRLF, while the default below comes back
    // without one.
    const std::string many = Call("searchmul", Args({"P.code <= 2", "P.name", "P.code", "-"})).str();
    EXPECT_TRUE(many == "apple,1\r\npear,2\r\n" || many == "pear,2\r\napple,1\r\n") << many;
    EXPECT_EQ(Call("searchmul", Args({"P.code > 9", "P.name", "-"})), "-");
    EXPECT_EQ(Call("unknown", Args({})), "unknown");
    EXPECT_GT(st_RecSelect_ar[0], 0);
}

TEST_F(QueryFuncs, FormulasReachColumnsAndFunctions) {
    TStringList row;
    ASSERT_TRUE(h_.query->Fetch(&row));
    EXPECT_EQ(Eval("P.name"), "apple");
    EXPECT_EQ(Eval("name"), "apple");  // the first table's column
    EXPECT_EQ(Eval("nothere"), "");
    EXPECT_EQ(Eval("search(\"P.code = 4\", \"P.name\", \"-\")"), "kiwi");
    EXPECT_EQ(Eval("novel(1)"), "novel");
}

TEST_F(QueryFuncs, ManyRowsStopAt999) {
    qtest::Rows rows;
    for (int i = 0; i < 1000; ++i) rows.push_back({std::to_string(i)});
    h_.AddTable("M", {{"v", OxrTypeInt}}, rows);
    // Unlike in search and searchcnt, an empty condition takes rows here, up to the limit.
    const AnsiString lines = Call("検索複数", Args({"", "M.v", "-"}));
    int count = 0;
    for (int i = 1; i <= lines.Length(); ++i) count += lines[i] == '\n';
    EXPECT_EQ(count, 999);
}

TEST_F(QueryFuncs, LookedUpValuesAreMatchedAsTheyAre) {
    // Every lookup quotes the value it is given (and, in a chain, the value it found) into the next
    // condition: a value that reads like a formula finds its own row, and nothing in it runs.
    const std::string names[] = {"$(1+1)", "$(gset('k','v'))", "$(for(i,1,1e9,i))", "2", "it's", "a\x83", "r\r\n",
                                 std::string(10000, 'x') + "$(1)"};
    qtest::Rows rows;
    // Were the first name evaluated, it would read 2, which is the name of row 4, and the lookup
    // would give 4 instead of 1. The lone \x83 is a Shift-JIS lead byte that could swallow the
    // closing quote.
    for (size_t i = 0; i < std::size(names); ++i) rows.push_back({std::to_string(i + 1), names[i]});
    h_.AddTable("V", {{"code", OxrTypeInt}, {"name", OxrTypeString}}, rows);
    TQvStrMacro::MakeGlobalList();
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::string code = std::to_string(i + 1);
        const char* name = names[i].c_str();
        EXPECT_EQ(Call("searcha", Args({"V.name", "=", name, "V.code", "-"})).str(), code) << i;
        EXPECT_EQ(Call("searchmin", Args({"V.name", "=", name, "V.code", "-"})).str(), code) << i;
        // The row itself meets <=, and no matching name can be greater, so the maximum is the name
        // looked up.
        EXPECT_EQ(Call("searchmax", Args({"V.name", "<=", name, "V.name", "-"})).str(), names[i]) << i;
    }
    AnsiString k;
    // A gset that ran during a lookup would have left k behind.
    EXPECT_FALSE(TQvStrMacro::GlobalGet("k", k));
    TQvStrMacro::DeleteGlobalList();
}
