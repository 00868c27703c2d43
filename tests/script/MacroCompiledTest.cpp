// The compiled form: shapes of compiled lists, running them per record, the specified differences from
// direct evaluation, the exit flag and the resolution of calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MacroTestUtil.h"

namespace {
std::vector<int32_t> Kinds(const TSmCmdInfoList& list) {
    std::vector<int32_t> r;
    for (int i = 0; i < list.Count(); ++i) r.push_back(list.Cmd(i)->Kind);
    return r;
}

// An interpreter with a column table, an exit function and a function "num" returning its argument.
class Bound : public TQvStrMacro {
public:
    std::map<std::string, std::string> cols;
    std::vector<std::string> calls;
    Bound() {
        OnColmValue = [this](AnsiString& r, const AnsiString& name) {
            auto it = cols.find(name.str());
            r = it == cols.end() ? name : AnsiString(it->second);
        };
        OnFuncExec = [this](AnsiString& r, const AnsiString& name, TStringList* args) {
            calls.push_back(name.str());
            AnsiString first = args->Count() ? args->Strings(0) : AnsiString();
            if (name == "exit") {
                ScanOnly = true;
                SetFlagExit(true);
            } else if (name == "inc") {
                AnsiString v;
                LocalVars().Find(first, v);
                LocalVars().Set(first, IntToStr(v.ToIntDef(0) + 1));
                return;
            } else if (name == "argc") {
                r = IntToStr(args->Count());
                return;
            }
            r = first;
        };
    }
};
}  // namespace

TEST(MacroCompiled, Shapes) {
    TQvStrMacro m;
    TSmCmdInfoList list;
    AnsiString v;
    int length = 0;
    ASSERT_TRUE(m.GetMacroExpr_pre("a+1 ,", length, v, &list));
    EXPECT_EQ(v, "a+1 ");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(Kinds(list), (std::vector<int32_t>{LexName, LexNumber, '+'}));
    EXPECT_EQ(list.Cmd(1)->Number, 1.0);

    TSmCmdInfoList ifList;
    ASSERT_TRUE(m.GetMacroExpr_pre("IF(x, 'a', 'b')", length, v, &ifList));
    ASSERT_EQ(ifList.Count(), 1);
    EXPECT_EQ(ifList.Cmd(0)->Kind, CmdIf);
    EXPECT_EQ(ifList.Cmd(0)->ArgLists->Count(), 3);

    TSmCmdInfoList logic;
    ASSERT_TRUE(m.GetMacroExpr_pre("NOT a = -b OR c AND d", length, v, &logic));
    EXPECT_EQ(Kinds(logic), (std::vector<int32_t>{LexName, LexName, LexNumber, '*', LexCompare, LexNot, LexOr}));
    EXPECT_EQ(logic.Cmd(4)->Text, "=");
    TSmCmdInfoList& orSub = *logic.Cmd(6)->ArgLists->List(0);
    EXPECT_EQ(Kinds(orSub), (std::vector<int32_t>{LexName, LexAnd}));

    TSmCmdInfoList calls;
    ASSERT_TRUE(m.GetMacroExpr_pre("f() + g(a,) + $(1) + FOR(1,2,3) + get(x) + フォルダ(y)", length, v, &calls));
    EXPECT_EQ(Kinds(calls), (std::vector<int32_t>{CmdCall, CmdCall, '+', CmdCall, '+', CmdFor, '+', CmdGet, '+',
                                                  CmdFolder, '+'}));
    EXPECT_EQ(calls.Cmd(0)->ArgLists->Count(), 1);
    EXPECT_EQ(calls.Cmd(1)->ArgLists->Count(), 2);
    EXPECT_EQ(calls.Cmd(3)->Text, "$");
    // Nothing was evaluated while compiling.
    EXPECT_EQ(m.CallCount, 7);
    EXPECT_FALSE(m.ScanOnly);
}

TEST(MacroCompiled, RerunsWithNewColumnValues) {
    Bound m;
    TSmCmdInfoList list;
    m.cols["a"] = "2";
    EXPECT_EQ(Compiled(m, list, "a+1"), "3");
    m.cols["a"] = "5";
    // The text is not read again: a different text with the same list still runs "a+1".
    EXPECT_EQ(Compiled(m, list, "this is not read"), "6");
    m.cols["a"] = "x";
    EXPECT_EQ(Compiled(m, list, ""), "x1");
}

TEST(MacroCompiled, ResultsMatchDirectEvaluation) {
    const char* texts[] = {
        "1+2*3",      "(1+2)*3",   "7/2",          "1/0",           "0.1+0.2",       "-7%3",
        "'ab'+1",     "'12'+'3'",  "'ab'-1",       "--5",           "-'abc'",        "'10' > '9'",
        "'10a' > '9a'", "' 5' = 5", "'5 ' = 5",    "NOT 0",         "NOT 1",         "0 OR 5",
        "7 OR 5",     "1 AND 5",   "0 AND 5",      "IF(1, 'a', 'b')", "IF(0, 'a', 'b')", "a LIKE 'x%'",
        "1E308*10",   "'1e400'+1", "0.00001*1",    "1 = 1 = 1",     "abc",            "'1' AND 0",
    };
    for (const char* t : texts) {
        bool ok = false;
        EXPECT_EQ(Compiled(t, &ok), Eval(t)) << t;
        EXPECT_TRUE(ok) << t;
    }
}

TEST(MacroCompiled, SpecifiedDifferencesFromDirectEvaluation) {
    struct Case {
        const char* text;
        const char* direct;
        const char* compiled;
    } cases[] = {
        {"'abc' AND 1", "1", "abc"},     // a text is false for the cell rule
        {"'x' AND 0", "0", "x"},
        {"NOT 'abc'", "0", "1"},
        {"IF(0.5, 'a', 'b')", "a", "b"},
        {"IF('abc', 1, 2)", "1", "2"},
        {"IF(, 'a', 'b')", "a", "b"},
        {"+5", "5", "5"},
        {"007", "007", "7"},             // a number cell is written in the number form
        {"$(1)", "$(1)", "$()"},         // a call of "$" in the compiled form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(c.text).str(), c.direct) << c.text;
        EXPECT_EQ(Compiled(c.text).str(), c.compiled) << c.text;
    }
    Bound m;
    TSmCmdInfoList l1, l2, l3;
    EXPECT_EQ(Compiled(m, l1, "argc()"), "1");
    EXPECT_EQ(Eval(m, "argc()"), "0");
    EXPECT_EQ(Compiled(m, l2, "argc(a,)"), "2");
    EXPECT_EQ(Eval(m, "argc(a,)"), "1");
    EXPECT_EQ(Compiled(m, l3, "argc(num(1) num(2))"), "1");
    EXPECT_EQ(Eval(m, "argc(num(1) num(2))"), "2");
}

// The texts whose compiled run gives exactly the direct value (the same value, the same calls in the same
// order), over names whose texts read as numbers, blanks, quotes and none; every text of another shape is
// refused, those of the specified differences among them.
TEST(MacroCompiled, RunsAsDirectOnlyWhereTheRunGivesTheDirectValue) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"'T.a = ' + num(a)", true},        {"'x' + a + 'y' + num(b, 'c') + d", true},
        {"'k=' + num(z) + num(e)", true},   {"'x'", true},
        {"'a' + exit('x') + b", true},      {"'\x8a\xbf' + num(a)", true},
        {"'5' + a", false},                 {"' ' + a", false},
        {"'inf' + a", false},               {"'Nx' + a", false},
        {"'' + a", false},                  {"a + 'x'", false},
        {"'x' + argc()", false},            {"'x' + argc(a,)", false},
        {"'x' + argc(num(1) num(2))", false}, {"'x' + $(a)", false},
        {"'x' + num(num(a))", false},       {"'x' - a", false},
        {"'x' + (a + b)", false},           {"'x' + 007", false},
        {"'x' + a + 1", false},             {"IF(a, 'x', 'y')", false},
        {"'x' AND 1", false},               {"", false},
    };
    const std::map<std::string, std::string> cols = {{"a", "007"}, {"b", "12"}, {"d", " 5"}, {"e", "x'y"}, {"z", ""}};
    for (const auto& c : cases) {
        Bound compiled, direct;
        compiled.cols = direct.cols = cols;
        TSmCmdInfoList list;
        int length = 0;
        AnsiString ignored;
        const bool read = compiled.GetMacroExpr_pre(c.text, length, ignored, &list);
        EXPECT_EQ(read && TQvStrMacro::RunsAsDirect(&list), c.accepted) << c.text;
        if (!c.accepted) continue;
        for (int run = 0; run < 2; ++run) {
            compiled.calls.clear();
            direct.calls.clear();
            AnsiString value = "before";
            compiled.RunAsDirect(&list, value);
            EXPECT_EQ(value, Eval(direct, c.text)) << c.text << " run " << run;
            EXPECT_EQ(compiled.calls, direct.calls) << c.text;
        }
    }
}

// Only a literal followed by the built-in quoting helper on one bare name, once a run resolved the call,
// is taken for the quoted name; its runs give the literal followed by the name's value quoted.
TEST(MacroCompiled, QuotesOneNameOnlyForTheBuiltInQuotingOfOneName) {
    const struct {
        const char* text;
        const char* name;  // null: not taken
    } cases[] = {
        {"'T.a = ' + condstr(a)", "a"},      {"'T.a = ' + condstr(e)", "e"},  {"'T.a = ' + condstr(a, b)", nullptr},
        {"'T.a = ' + condstr('a')", nullptr}, {"'T.a = ' + condstr(a) + ''", nullptr},
        {"'T.a = ' + num(a)", nullptr},       {"'T.a = ' + likestr(a)", nullptr}, {"'T.a = ' + a", nullptr},
        {"'5' + condstr(a)", nullptr},        {"condstr(a)", nullptr},
    };
    for (const auto& c : cases) {
        Bound m;
        m.cols = {{"a", "x'y"}, {"b", "2"}, {"e", ""}};
        TSmCmdInfoList list;
        int length = 0;
        AnsiString ignored, fixed, name;
        m.GetMacroExpr_pre(c.text, length, ignored, &list);
        EXPECT_FALSE(TQvStrMacro::QuotesOneName(&list, fixed, name)) << c.text << ": before its first run";
        AnsiString value;
        if (TQvStrMacro::RunsAsDirect(&list)) m.RunAsDirect(&list, value);
        EXPECT_EQ(TQvStrMacro::QuotesOneName(&list, fixed, name), c.name != nullptr) << c.text;
        if (!c.name) continue;
        EXPECT_EQ(name, AnsiString(c.name)) << c.text;
        EXPECT_EQ(value, fixed + TQvStrMacro::CondStr(AnsiString(m.cols[c.name]))) << c.text;
    }
}

TEST(MacroCompiled, FunctionResultsCompareAsNumbers) {
    // A function result is a text cell; it still compares as a number against a number, as directly.
    Bound m;
    m.cols["c"] = "012";
    m.cols["d"] = "12";
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"num(9) > 10", "0"}, {"num('9') < num('10')", "1"}, {"c > 9", "1"}, {"d > 9", "1"},
        {"c = d", "1"},       {"num('abc') > 10", "1"},      {"num('5 ') = 5", "0"},
    };
    for (const Case& c : cases) {
        TSmCmdInfoList list;
        EXPECT_EQ(Compiled(m, list, c.text).str(), c.value) << c.text;
        EXPECT_EQ(Eval(m, c.text).str(), c.value) << c.text;
    }
}

TEST(MacroCompiled, ColumnCellsAndTruth) {
    Bound m;
    m.cols["half"] = "0.5";
    m.cols["z"] = "0";
    m.cols["txt"] = "abc";
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"half AND 'y'", "y"},  // "0.5" is a number cell, which is true
        {"z OR 'y'", "y"},      {"NOT txt", "1"},  {"NOT half", "0"}, {"GET('half') AND 'y'", "y"},
        {"get('z') + 1", "1"},
    };
    for (const Case& c : cases) {
        TSmCmdInfoList list;
        EXPECT_EQ(Compiled(m, list, c.text).str(), c.value) << c.text;
    }
}

TEST(MacroCompiled, FormsEvaluateOnlyWhatTheyNeed) {
    Bound m;
    TSmCmdInfoList l1;
    EXPECT_EQ(Compiled(m, l1, "IF(1, num('t'), num('e'))"), "t");
    EXPECT_EQ(m.calls, (std::vector<std::string>{"num"}));
    m.calls.clear();
    TSmCmdInfoList l2;
    EXPECT_EQ(Compiled(m, l2, "0 AND num(1) OR num('r')"), "r");
    EXPECT_EQ(m.calls, (std::vector<std::string>{"num"}));
    m.LocalVars().Set("i", "0");
    TSmCmdInfoList l3;
    EXPECT_EQ(Compiled(m, l3, "FOR(0, i < 4, inc('i')) + 'x'"), "x");
    EXPECT_EQ(m.LocalVars().Exists("i"), true);
    AnsiString i;
    m.LocalVars().Find("i", i);
    EXPECT_EQ(i, "4");
    // The pass limit holds in the compiled form too.
    m.LocalVars().Set("n", "0");
    TSmCmdInfoList l4;
    Compiled(m, l4, "FOR(1, 1, inc('n'))");
    AnsiString n;
    m.LocalVars().Find("n", n);
    EXPECT_EQ(n, "99999");
}

TEST(MacroCompiled, Folder) {
    Bound m;
    TSmCmdInfoList l1;
    EXPECT_EQ(Compiled(m, l1, "FOLDER('x')"), "x");  // no hook: the cell keeps the name, no failure
    int reads = 0;
    m.OnFolderExpr = [&](AnsiString& r, const AnsiString& name) {
        ++reads;
        r = "num('" + name + "') + 1";
    };
    TSmCmdInfoList l2;
    EXPECT_EQ(Compiled(m, l2, "FOLDER('4')"), "5");
    EXPECT_EQ(Compiled(m, l2, ""), "5");
    EXPECT_EQ(reads, 2);  // the script text is read anew on every run
}

TEST(MacroCompiled, ExitInsideForEndsTheRunOnly) {
    Bound m;
    TSmCmdInfoList list;
    m.LocalVars().Set("i", "0");
    const char* text = "FOR(0, 1, inc('i') IF(i = 3, exit(), 0)) + after()";
    bool ok = true;
    Compiled(m, list, text, &ok);
    EXPECT_FALSE(ok);
    AnsiString i;
    m.LocalVars().Find("i", i);
    EXPECT_EQ(i, "3");
    for (const auto& c : m.calls) EXPECT_NE(c, "after");
    EXPECT_FALSE(m.ScanOnly);
    // The next run of the same list evaluates normally again, up to the exit once more.
    m.LocalVars().Set("i", "-2");
    m.calls.clear();
    AnsiString v;
    int length;
    ok = m.GetMacroExpr_a("", length, v, &list);
    EXPECT_FALSE(ok);
    m.LocalVars().Find("i", i);
    EXPECT_EQ(i, "3");
    EXPECT_EQ(std::count(m.calls.begin(), m.calls.end(), "inc"), 5);
    TSmCmdInfoList plain;
    EXPECT_EQ(Compiled(m, plain, "1+1", &ok), "2");
    EXPECT_TRUE(ok);
}

TEST(MacroCompiled, FailedCompileLeavesNothingBehind) {
    TQvStrMacro m;
    TSmCmdInfoList list;
    bool ok = true;
    EXPECT_EQ(Compiled(m, list, "1 + )", &ok), "1 + <<--ERROR");
    EXPECT_FALSE(ok);
    EXPECT_EQ(list.Count(), 0);
    // Every later call reports the same error instead of running half a formula.
    EXPECT_EQ(Compiled(m, list, "1 + )", &ok), "1 + <<--ERROR");
    EXPECT_FALSE(ok);
    // A list that already holds a script keeps its earlier expressions.
    AnsiString v;
    int length;
    ASSERT_TRUE(m.GetMacroExpr_pre("1+1", length, v, &list));
    EXPECT_FALSE(m.GetMacroExpr_pre("2 * (3", length, v, &list));
    EXPECT_EQ(Kinds(list), (std::vector<int32_t>{LexNumber, LexNumber, '+'}));
    EXPECT_FALSE(m.GetMacroExpr_pre("1", length, v, nullptr));
}

TEST(MacroCompiled, CallResolution) {
    TQvStrMacro m;
    TSmCmdInfoList list;
    EXPECT_EQ(Compiled(m, list, "foo(1)"), "foo()");
    EXPECT_EQ(list.Cmd(0)->Resolve, -5);
    EXPECT_FALSE(static_cast<bool>(list.Cmd(0)->Hook));
    // A hook installed later is found on the next run.
    int calls = 0;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString& name, TStringList* args) {
        ++calls;
        r = name + args->Strings(0);
    };
    EXPECT_EQ(Compiled(m, list, ""), "foo1");
    EXPECT_TRUE(static_cast<bool>(list.Cmd(0)->Hook));
    // From now on the stored hook is called directly.
    m.OnFuncExec = nullptr;
    EXPECT_EQ(Compiled(m, list, ""), "foo1");
    EXPECT_EQ(calls, 2);
}

TEST(MacroCompiled, MissingOperandsCountAsEmptyText) {
    // Lists the compiler never produces still run without failing.
    TQvStrMacro m;
    TSmCmdInfoList list;
    for (int32_t kind : {int32_t('+'), int32_t(LexCompare), int32_t(LexAnd), int32_t(LexOr), int32_t(LexNot),
                         int32_t(CmdIf), int32_t(CmdFor), int32_t(CmdGet), int32_t(CmdFolder), int32_t('?')}) {
        TSmCmdInfo* c = new TSmCmdInfo;
        c->Kind = kind;
        c->Text = "=";
        list.AddCmd(c);
    }
    AnsiString v = "x";
    EXPECT_TRUE(m.RunCmds(&list, v));
    EXPECT_EQ(v, "");
    TSmCmdInfoList empty;
    EXPECT_TRUE(m.RunCmds(&empty, v));
    EXPECT_EQ(v, "");
}

TEST(MacroCompiled, CmdInfoBasics) {
    TSmCmdInfo c;
    EXPECT_EQ(c.Kind, LexString);
    EXPECT_TRUE(std::isnan(c.Number));
    c.Kind = LexNumber;
    c.Text = "0.5";
    c.Number = 0.5;
    c.ArgLists = new TSmCmdInfoListList;
    c.ArgLists->AddList();
    std::unique_ptr<TSmCmdInfo> clone(c.Clone());
    EXPECT_EQ(clone->Kind, LexNumber);
    EXPECT_EQ(clone->Text, "0.5");
    EXPECT_EQ(clone->ArgLists, nullptr);
    EXPECT_TRUE(c.IsTrue());
    c.Number = std::nan("");
    EXPECT_FALSE(c.IsTrue());
    c.Kind = LexString;
    c.Text = "7";
    EXPECT_TRUE(c.IsTrue());
    c.Text = "abc";
    EXPECT_FALSE(c.IsTrue());
}
