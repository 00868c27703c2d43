/*
 * Checks that the function tables and the interpreter agree on what each name does. A call is
 * first looked up in the name table, whose handlers take just the argument list, or among the
 * names bound to the interpreter; a name found in neither goes to the OnFuncExec hook. The tests
 * use that hook as a detector: a built-in name arriving there was not resolved. Others run whole
 * expressions through Eval, or through Compiled with a command list that keeps the resolution
 * between runs. The fixture sets a resolver that knows no name, so the host function asks no
 * network.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <set>
#include <vector>
#include <string>

#include "FuncTestUtil.h"
#include "script/core/MacroFuncTable.h"
#include "script/QvStrMacro.h"

namespace {
// Always reports failure, which makes the outcome of a host lookup the same on every machine.
bool NoNames(uint32_t, AnsiString&) { return false; }

// Calls every name through a fresh interpreter whose hook records what reaches it.
class FuncTable : public ::testing::Test {
protected:
    void SetUp() override { TQvStrMacro::SetResolver(&NoNames); }
    // The resolver is static and would otherwise stay in place for later tests.
    void TearDown() override { TQvStrMacro::SetResolver(nullptr); }

    // The names that reached the hook while name ran with args.
    std::set<std::string> HookedBy(const char* name, std::initializer_list<const char*> args) {
        // A new interpreter per call keeps variables set by one function from changing the next.
        TQvStrMacro m;
        std::set<std::string> hooked;
        m.OnFuncExec = [&](AnsiString&, const AnsiString& n, TStringList*) { hooked.insert(n.str()); };
        TStringList l = ArgList(args);
        m.FuncExec(name, &l, nullptr);
        return hooked;
    }
};
}  // namespace

TEST_F(FuncTable, EveryNameReachesItsHandler) {
    std::set<std::string> names;
    for (int i = 0; i < FuncNameTableCount; ++i) {
        const TQvFuncName& e = FuncNameTable[i];
        SCOPED_TRACE(e.Name);
        ASSERT_NE(e.Handler, nullptr);
        // The second member of the pair is false when the name was already in the set.
        EXPECT_TRUE(names.insert(e.Name).second) << "listed twice";
        EXPECT_EQ(QvFindFuncName(e.Name), e.Handler);  // the binary search finds each name
        for (auto args : {std::initializer_list<const char*>{}, {"x", "-1", "abc", "1e999"}}) {
            std::set<std::string> hooked = HookedBy(e.Name, args);
            // Just the function's own name must stay away from the hook; other names that it
            // passes on do not count.
            EXPECT_EQ(hooked.count(e.Name), 0u);
        }
    }
    // The vocabulary: 122 names of which "秒数時刻" appeared twice; it names sectime.
    EXPECT_EQ(FuncNameTableCount, 121);
    EXPECT_EQ(QvFindFuncName("秒数時刻"), QvFindFuncName("sectime"));
    // This table has no count and ends at an entry whose name is null.
    for (const TQvFuncCode* e = FuncCodeTable; e->Name; ++e) {
        SCOPED_TRACE(e->Name);
        // The same set goes on being filled, so a name listed in both tables fails here as well.
        EXPECT_TRUE(names.insert(e->Name).second);
        EXPECT_TRUE(HookedBy(e->Name, {}).empty());
    }
    EXPECT_EQ(names.size(), 121u + 22u);
}

TEST_F(FuncTable, HandlersTakeExtremeArguments) {
    // Nothing overflows, traps or reads out of bounds whatever the arguments hold.
    std::vector<std::vector<const char*>> lists = {
        {"2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647", "2147483647"},
        {"-2147483648", "-2147483648", "-2147483648", "-2147483648", "-2147483648", "-2147483648"},
        {"-2147483648/-2147483648", "2147483647/12/31", "1e308", "-1e308", "$FFFFFFFF"},
        {"1e999", "-1e999", "DDDDHHHHMMMMSSSS", "\x81", ""},
        {"9999/99/99 99:99:99", "0x7FFFFFFF", "x80000000", "平成2147483647年1月1日"},
        {"\x81", "\x81\x81", "%", "ｶﾞ\x81"},
    };
    for (const auto& l : lists) {
        TStringList args;
        for (const char* a : l) args.Add(a);
        for (int i = 0; i < FuncNameTableCount; ++i) {
            SCOPED_TRACE(FuncNameTable[i].Name);
            // Handlers get a pointer they could write through, so each works on a copy, and its
            // count must come out unchanged. The results are not compared: the point is that every
            // handler returns.
            TStringList copy(args);
            FuncNameTable[i].Handler(&copy);
            EXPECT_EQ(copy.Count(), args.Count());
        }
    }
}

TEST_F(FuncTable, LookupIsExactAndUnknownNamesFallBack) {
    EXPECT_EQ(QvFindFuncName("Date"), nullptr);
    EXPECT_EQ(QvFindFuncName("dat"), nullptr);
    EXPECT_EQ(QvFindFuncName(""), nullptr);
    TQvStrMacro m;
    EXPECT_EQ(Eval(m, "date('2018/4/1')"), "2018/04/01");
    EXPECT_EQ(Eval(m, "日付('2018/4/1')"), "2018/04/01");
    // Lookup is by exact case, so this is an unknown name; without a hook it yields the name with
    // empty brackets and loses its arguments.
    EXPECT_EQ(Eval(m, "Date('2018/4/1')"), "Date()");
    EXPECT_EQ(Eval(m, "foo(1, 2)"), "foo()");
    m.OnFuncExec = [](AnsiString& r, const AnsiString& name, TStringList* args) {
        r = name + ":" + args->CommaText();
    };
    EXPECT_EQ(Eval(m, "Date('2018/4/1')"), "Date:2018/4/1");
    EXPECT_EQ(Eval(m, "date('2018/4/1')"), "2018/04/01");
    EXPECT_EQ(Eval(m, "var(x)"), "");  // interpreter-bound names never reach the hook
}

TEST_F(FuncTable, CompiledCallsKeepTheirResolution) {
    TQvStrMacro m;
    TSmCmdInfoList list;
    EXPECT_EQ(Compiled(m, list, "date('2018/4/1')"), "2018/04/01");
    // Resolve -2 marks a name found in the handler table, with the handler kept in Func.
    EXPECT_EQ(list.Cmd(0)->Resolve, -2);
    EXPECT_EQ(list.Cmd(0)->Func, &TQvStrMacro::FuncDate);
    // An empty text runs the list compiled before.
    EXPECT_EQ(Compiled(m, list, ""), "2018/04/01");
    TSmCmdInfoList bound;
    m.SetColName("価格");
    EXPECT_EQ(Compiled(m, bound, "colname()"), "価格");
    // Resolve -3 marks a name bound to the interpreter. It has no handler pointer, and it reads
    // the state at each run, so the second column name shows up without compiling again.
    EXPECT_EQ(bound.Cmd(0)->Resolve, -3);
    EXPECT_EQ(bound.Cmd(0)->Func, nullptr);
    m.SetColName("数量");
    EXPECT_EQ(Compiled(m, bound, ""), "数量");
}

TEST_F(FuncTable, AcceptanceThroughTheInterpreter) {
    TQvStrMacro m;
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"date('2018-04-01 12:00')", "2018/04/01"},
        {"date('平成30年4月1日')", "2018/04/01"},
        {"date('１８／４／１')", "2018/04/01"},
        {"date('01/APR/2018')", "2018/04/01"},
        {"date(180401)", "2018/04/01"},
        {"nengou('2019/05/01')", "令和 1年 5月 1日"},
        {"曜日('2018/04/01')", "日"},
        {"年度('4/1', '2018/03/31')", "2017"},
        {"四半期('4/1', '2018/03/31')", "4"},
        {"substring('日本語abc', 7)", "abc"},
        {"strlen('日本')", "4"},
        {"strstr('abcabc', 1, 'bc', 2)", "5"},
        {"strsep('a,b,c', ',', -1)", "c"},
        {"restrictstr('ｶﾞｷﾞﾊﾟ')", "ガギパ"},
        {"formatnum('#,##0', 1234567)", "1,234,567"},
        {"numstr('abc-12.5kg')", "-12.5"},
        {"pi()", "3.14159265358979"},
        {"ln(0)", "-INF"},
        {"log(8, 2)", "3"},
        {"int(-3.9)", "-3"},
        {"sqrt(-1)", ""},
        {"log(8, 1)", ""},
        {"int(1e10)", ""},
        {"secdhms(90061, 'D日HH時間MM分SS秒')", "1日01時間01分01秒"},
        {"macstr('$(1+1)', ' x')", "2 x"},
        {"macstr('$(1+1)') + 1", "3"},
    };
    // In the fiscal rows the year starts on 4/1, so 2018/03/31 still belongs to 2017 and to its
    // fourth quarter. The macstr rows show that its result takes part in arithmetic: "2" + 1 is 3.
    for (const Case& c : cases) EXPECT_EQ(Eval(m, c.expr), c.value) << c.expr;
    // A result that is no number becomes -1 and so fails the range test.
    int r = Eval(m, "random(6)").ToIntDef(-1);
    EXPECT_TRUE(r >= 0 && r <= 5);
}

TEST_F(FuncTable, VariablesAndExit) {
    TQvStrMacro m;
    std::vector<std::string> host;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString& name, TStringList* args) {
        host.push_back(name.str() + "(" + args->CommaText().str() + ")");
        r = "host";
    };
    // Names are passed as texts: a bare x would pass the variable's value.
    EXPECT_EQ(Eval(m, "var('x')"), "");
    // After var the interpreter owns x, so set stores it without asking the host.
    EXPECT_EQ(Eval(m, "set('x', 5)"), "");
    EXPECT_EQ(Eval(m, "x"), "5");
    EXPECT_TRUE(host.empty());
    // y was never declared, so the whole call goes to the host as "setvalue" with both pairs,
    // although x also gets its new value here.
    EXPECT_EQ(Eval(m, "set('x', 1, 'y', 2)"), "host");
    EXPECT_EQ(Eval(m, "x"), "1");
    EXPECT_EQ(host, (std::vector<std::string>{"setvalue(x,1,y,2)"}));
    EXPECT_EQ(Eval(m, "var('x')"), "");
    EXPECT_EQ(Eval(m, "x"), "1");  // a second var keeps the value
    host.clear();
    // Undeclared names stand for their own text, so p and q arrive as names; they receive items 2
    // and 3.
    EXPECT_EQ(Eval(m, "csvdec('a,b,c', 2, p, q)"), "b");
    EXPECT_EQ(host, (std::vector<std::string>{"set(p,b,q,c)"}));

    TQvStrMacro plain;
    EXPECT_EQ(Eval(plain, "set('y', 5)"), "");  // without a hook an unknown name is dropped
    EXPECT_EQ(Eval(plain, "y"), "y");
    AnsiString v;
    int length;
    EXPECT_TRUE(plain.GetMacroExpr_y("exit('done'); set('z', 1)", length, v));
    // exit ends the evaluation with its argument as the value, whatever follows it.
    EXPECT_EQ(v, "done");
    TQvStrMacro::SetUserName("山田");
    plain.SetFolName("f");
    plain.SetTabName("t");
    plain.SetInFileName("in.csv");
    EXPECT_EQ(Eval(plain, "username() + folname() + tabname() + infilename()"), "山田ftin.csv");
    // The special forms come first in expressions; direct calls reach the plain functions.
    TStringList none;
    EXPECT_EQ(plain.FuncExec("反復", &none, nullptr), "");
    TStringList ifArgs = ArgList({"0", "a", "b"});
    EXPECT_EQ(plain.FuncExec("if", &ifArgs, nullptr), "b");
    // The user name is static, unlike the folder, tab and file names, so it is cleared for the
    // tests that follow.
    TQvStrMacro::SetUserName("");
}
