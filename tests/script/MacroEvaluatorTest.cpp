// The direct evaluator: precedence, arithmetic, comparison and logic tables, primaries, calls and the
// value rules for numbers and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MacroTestUtil.h"

namespace {
struct Case {
    const char* text;
    const char* value;
};

void ExpectTable(const Case* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        bool ok = false;
        AnsiString v = Eval(cases[i].text, &ok);
        EXPECT_TRUE(ok) << cases[i].text << " -> " << v.c_str();
        EXPECT_EQ(v.str(), cases[i].value) << cases[i].text;
    }
}
}  // namespace

TEST(MacroEvaluator, Arithmetic) {
    const Case cases[] = {
        {"1+2*3", "7"},          {"(1+2)*3", "9"},       {"10-2-3", "5"},         {"2*3%4", "2"},
        {"7/2", "3.5"},          {"1/3", "0.333333333333333"},                    {"6/3", "2"},
        {"1/0", ""},             {"0/0", ""},            {"0.1+0.2", "0.3"},      {"7%3", "1"},
        {"-7%3", "-1"},          {"7%0.5", ""},          {"3000000000%7", ""},    {"7%0", ""},
        {"0.0001*1", "0.0001"},  {"0.00001*1", "1E-5"},  {"1000000*1000000000", "1E15"},
        {"999999999999999+0", "999999999999999"},         {"0.00000015*1", "1.5E-7"},
        {"'ab'+'cd'", "abcd"},   {"'ab'+1", "ab1"},      {"'12'+'3'", "15"},      {"'ab'-1", ""},
        {"'ab'*2", ""},          {"'12abc'+1", "13"},    {"'1e3'+0", "1000"},     {"' 7'+1", "8"},
        {"-5", "-5"},            {"-2.5", "-2.5"},       {"--5", "5"},            {"+5", "5"},
        {"-'abc'", ""},          {"007", "007"},         {"1.", "1."},            {"'0x10'+1", "1"},
        {"'inf'+1", "inf1"},     {"'nan'+1", "nan1"},    {"''+''", ""},
        {"100000000000000.5*1", "100000000000001"},      {"10000000000000.25*1", "10000000000000.3"},
        {"1.000000000000145*1", "1.00000000000015"},
    };
    ExpectTable(cases, sizeof cases / sizeof cases[0]);
}

TEST(MacroEvaluator, OverflowAndInvalidOperationsGiveEmptyText) {
    // No floating-point trap: overflowing or invalid operations fail like every other arithmetic failure.
    const Case cases[] = {
        {"'1E308'*10", ""},       {"1E308*10", ""},          {"'1e308'+'1e308'", ""},
        {"'-1e308'-'1e308'", ""}, {"'1e308'/'1e-308'", ""},  {"'1e400'-'1e400'", ""},
        {"'1e400'*0", ""},        {"'1e400'+1", "INF"},      {"'-1e400'+1", "-INF"},
        {"'1e400'%2", ""},        {"'1e-400'*1", "0"},
    };
    ExpectTable(cases, sizeof cases / sizeof cases[0]);
    TQvStrMacro m;
    m.OnColmValue = [](AnsiString& r, const AnsiString& name) { r = name == "big" ? "1E308" : name; };
    EXPECT_EQ(Eval(m, "big*10"), "");
    EXPECT_EQ(Eval(m, "big*0.5"), "5E307");
}

TEST(MacroEvaluator, Comparisons) {
    const Case cases[] = {
        {"'10' > '9'", "1"},  {"'10a' > '9a'", "0"}, {"'b' > 'a'", "1"},   {"' 5' = 5", "1"},
        {"'5 ' = 5", "0"},    {"'5.0' = 5", "1"},    {"'5. ' = 5", "1"},   {"'12abc' = 12", "0"},
        {"1 = 1 = 1", "1"},   {"2 = 2 = 2", "0"},    {"1 < 2", "1"},       {"2 <= 2", "1"},
        {"3 >= 4", "0"},      {"1 <> 2", "1"},       {"1 != 1", "0"},      {"'a' < 'ab'", "1"},
        {"'１' > 'a'", "1"},  {"'1e3' = 1000", "0"}, {"'-' = '-'", "1"},   {"'+1' = 1", "1"},
        {"a LIKE 'x%'", ""},  {"a UNLIKE 'x%'", ""}, {"'' = 0", "0"},
    };
    ExpectTable(cases, sizeof cases / sizeof cases[0]);
}

TEST(MacroEvaluator, Logic) {
    const Case cases[] = {
        {"NOT 0", "1"},        {"NOT 'abc'", "0"},     {"NOT ''", "0"},       {"NOT 0.0", "0"},
        {"NOT '0 '", "0"},     {"NOT '$0'", "1"},      {"NOT ' -0'", "1"},    {"0 OR ''", ""},
        {"'' OR 5", ""},       {"'x' AND 0", "0"},     {"0 OR 5", "5"},       {"7 OR 5", "7"},
        {"0 OR 0", "0"},       {"1 AND 5", "5"},       {"0 AND 5", "0"},      {"0 AND 1 OR 1", "1"},
        {"1 OR 0 AND 0", "1"}, {"NOT 1 = 2", "1"},     {"'abc' AND 1", "1"},
    };
    ExpectTable(cases, sizeof cases / sizeof cases[0]);
}

TEST(MacroEvaluator, SkippedOperandsAreNotEvaluated) {
    TQvStrMacro m;
    int calls = 0;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString& name, TStringList*) {
        ++calls;
        r = name;
    };
    EXPECT_EQ(Eval(m, "1 OR f(1)"), "1");
    EXPECT_EQ(Eval(m, "0 AND f(1)"), "0");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Eval(m, "0 OR f(1)"), "f");
    EXPECT_EQ(calls, 1);
}

TEST(MacroEvaluator, SyntaxErrors) {
    struct Err {
        const char* text;
        const char* value;
    } cases[] = {
        {"1 + )", "1 + <<--ERROR"}, {"(1+2", "(1+2<<--ERROR"}, {"f(1", "f(1<<--ERROR"},
        {"+x", "+<<--ERROR"},       {"+(5)", "+<<--ERROR"},    {"$ 1", "<<--ERROR"},
        {"1 + $ (1)", "1 + <<--ERROR"},
        {"f(a b)", "f(a <<--ERROR"}, {"f(a g(1))", "f(a <<--ERROR"}, {"f(g(1) a)", "f(g(1) <<--ERROR"},
        {"1 + AND", "1 + <<--ERROR"},
    };
    for (const Err& c : cases) {
        bool ok = true;
        AnsiString v = Eval(c.text, &ok);
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(v.str(), c.value) << c.text;
    }
}

TEST(MacroEvaluator, NamesAndHooks) {
    TQvStrMacro m;
    EXPECT_EQ(Eval(m, "abc"), "abc");
    EXPECT_EQ(Eval(m, "1e5"), "1e5");
    m.LocalVars().Set("x", "41");
    EXPECT_EQ(Eval(m, "x+1"), "42");
    m.OnColmValue = [](AnsiString& r, const AnsiString& name) { r = "<" + name + ">"; };
    EXPECT_EQ(Eval(m, "x"), "41");  // variables come before the hook
    EXPECT_EQ(Eval(m, "売上.金額"), "<売上.金額>");
    // Without a function hook an unknown function yields its name and "()", never the arguments.
    TQvStrMacro plain;
    EXPECT_EQ(Eval(plain, "foo(1, 2)"), "foo()");
    EXPECT_EQ(Eval(plain, "Date(1)"), "Date()");
}

TEST(MacroEvaluator, CallArguments) {
    TQvStrMacro m;
    std::vector<std::vector<std::string>> seen;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString& name, TStringList* args) {
        std::vector<std::string> a;
        for (int i = 0; i < args->Count(); ++i) a.push_back(args->Strings(i).str());
        if (name == "f") seen.push_back(a);
        r = name + "!";
    };
    EXPECT_EQ(Eval(m, "f()"), "f!");
    Eval(m, "f(a,)");
    Eval(m, "f(,a)");
    Eval(m, "f(g(1) h(2), 3)");
    Eval(m, "f (1+1, 'x')");
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].empty());
    EXPECT_EQ(seen[1], (std::vector<std::string>{"a"}));
    EXPECT_EQ(seen[2], (std::vector<std::string>{"", "a"}));
    EXPECT_EQ(seen[3], (std::vector<std::string>{"g!", "h!", "3"}));
    EXPECT_EQ(seen[4], (std::vector<std::string>{"2", "x"}));
    EXPECT_EQ(m.CallCount, 7);
}

TEST(MacroEvaluator, DollarInsideAnExpressionIsItsSourceText) {
    TQvStrMacro m;
    int calls = 0;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString&, TStringList*) { ++calls; };
    EXPECT_EQ(Eval(m, "'x' + $(1+2)"), "x$(1+2)");
    EXPECT_EQ(Eval(m, "$( f(1) )"), "$( f(1) )");
    EXPECT_EQ(calls, 1);  // the arguments are still evaluated
}

TEST(MacroEvaluator, FuncNotifyReceivesPositions) {
    class Probe : public TQvStrMacro {
    public:
        std::vector<long> offsets;
        const char* base = nullptr;
        void FuncNotify(const AnsiString&, TStringList*, TList* positions) override {
            for (int i = 0; i < positions->Count(); ++i)
                offsets.push_back(static_cast<const char*>(positions->Items(i)) - base);
        }
    } p;
    const char* text = "ff(a , bb)";
    p.base = text;
    AnsiString v;
    int len;
    ASSERT_TRUE(p.GetMacroExpr(text, len, v));
    // name start, name end, first argument, end of a, start of bb, end of bb, end of ")".
    EXPECT_EQ(p.offsets, (std::vector<long>{0, 2, 3, 4, 7, 9, 10}));
}

// Calls inside calls, a function that evaluates text on the same interpreter while its own arguments are
// held, a call that fails half read and a function that sorts its arguments: every call sees exactly its
// own arguments, in their order.
TEST(MacroEvaluator, EveryCallSeesItsOwnArguments) {
    TQvStrMacro m;
    std::vector<std::string> seen;
    m.OnFuncExec = [&](AnsiString& result, const AnsiString& name, TStringList* args) {
        AnsiString nested;
        if (name == "inner") {
            // Evaluates more calls on the same interpreter while this call's arguments are held.
            int len;
            m.GetMacroExpr("g(7, h(8))", len, nested);
        }
        std::string joined = name.str() + "(";
        for (int i = 0; i < args->Count(); ++i) joined += (i ? "," : "") + args->Strings(i).str();
        if (name == "inner") {
            joined += ")" + nested.str();
        } else if (name == "sorts") {
            args->SetSorted(true);
            joined += ")";
        } else {
            joined += ")";
        }
        seen.push_back(joined);
        result = AnsiString(joined);
    };
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"f(1, g(2, 3), 4)", true}, {"f(inner(5, 6), 9)", false}, {"f(1, g(2,", false},
        {"sorts('b', 'a')", true},  {"f('z', 'y', 'x')", true},
    };
    for (const auto& c : cases) {
        AnsiString v;
        int len;
        // (A reading inside a call leaves the interpreter's lexer at its own end: the outer reading stops
        // there, after its calls saw their arguments.)
        EXPECT_EQ(m.GetMacroExpr(c.text, len, v), c.ok) << c.text;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "g(2,3)", "f(1,g(2,3),4)",                                   // nested
                        "h(8)", "g(7,h(8))", "inner(5,6)g(7,h(8))",                  // re-entered
                        "sorts(b,a)",                                                // then sorted by itself
                        "f(z,y,x)",                                                  // then in order again
                    }));
}

TEST(MacroEvaluator, NumberTests) {
    struct N {
        const char* text;
        bool number;
    } cases[] = {
        {"12", true},  {" 12", true}, {"-1.5", true}, {"+3", true},  {"12. ", true}, {"12 ", false},
        {"", false},   {" ", false},  {"-", false},   {"1e3", false}, {"1.2.3", false}, {".5", true},
        {"\t\n5", true}, {"0x10", false}, {"inf", false},
    };
    for (const N& c : cases) {
        double v = 0;
        EXPECT_EQ(TQvStrMacro::Str2Double(AnsiString(c.text), &v), c.number) << c.text;
        EXPECT_EQ(TQvStrMacro::Str2Double(UnicodeString(c.text, c.text + std::strlen(c.text)), &v), c.number)
            << c.text;
    }
    EXPECT_TRUE(TQvStrMacro::IsNumber(AnsiString("-")));  // passes the syntax, fails the reading
    EXPECT_FALSE(TQvStrMacro::IsNumber(UnicodeString(u"１")));
}

TEST(MacroEvaluator, QuotingHelpers) {
    const struct {
        std::string value, quoted;
    } cases[] = {
        {"It's", "'It''s'"},
        {"", "''"},
        {"\x83'", "'\x83'''"},         // no trail byte is a quote: the lead byte stands alone, the quote doubles
        {"a\x83", "'a\x83'"},          // a final lone lead byte is kept
        {"$(1+1)", "'$$(1+1)'"},       // a value's "$(" is escaped, never run
        {"$$(x)", "'$$$(x)'"},
        {"\x95\x5c$(", "'\x95\x5c$$('"},  // a character ending in 0x5C, then "$("
        {"\x83$(", "'\x83$('"},        // the "$" is the lead byte's partner
        {"'a''b$(c)'", "'''a''''b$$(c)'''"},  // escapes at both ends and side by side
        {std::string("a\0b", 3), "'a'"},  // a text ends at a NUL
    };
    for (const auto& c : cases) {
        const AnsiString value(c.value);
        EXPECT_EQ(TQvStrMacro::CondStr(value).str(), c.quoted) << c.value;
        const std::string plain = c.value.substr(0, c.value.find('\0'));
        EXPECT_EQ(TQvStrMacro::CondUnescape(TQvStrMacro::CondEscape(value)).str(), plain) << c.value;
        EXPECT_EQ(TQvStrMacro::MacroUnescape(TQvStrMacro::MacroEscape(value)).str(), plain) << c.value;
    }
    // A literal read from condition text is quoted again as it reads: its formulas and escapes kept.
    EXPECT_EQ(TQvStrMacro::QuoteLiteral("$(today()) $$(x) it's"), "'$(today()) $$(x) it''s'");
    EXPECT_EQ(TQvStrMacro::LikeStr("50%\\"), "50\\%\\\\");
    EXPECT_EQ(TQvStrMacro::LikeStr("a_b'c"), "a_b'c");
    EXPECT_EQ(TQvStrMacro::LikeStr("表%"), "表\\%");  // 表 ends in 0x5C, which stays single
}

// The value CondStrValue reads back is the one CondStr wrote; any other literal gives none.
TEST(MacroEvaluator, QuotedValueIsReadBackOnlyFromWhatCondStrWrites) {
    for (const char* value :
         {"C1", "It's", "a'", "''", "\x83'", "a\x83", "\x95\x5c", "\x83\x5c", "007", "+7", "漢字", "'x''y'"}) {
        const AnsiString literal = TQvStrMacro::CondStr(value);
        AnsiString back;
        EXPECT_TRUE(TQvStrMacro::CondStrValue(literal.c_str(), literal.Length(), back)) << value;
        EXPECT_EQ(back, AnsiString(value)) << value;
    }
    for (const std::string& literal : {std::string("''"), std::string("'a'b'"), std::string("'a"), std::string("a'"),
                                       std::string("'"), std::string("'$(x)'"), std::string("'$$(x)'"),
                                       std::string("'\x83$'"), std::string("'a'''b'"), std::string("'a\0b'", 5),
                                       std::string("'a' ")}) {
        AnsiString back;
        EXPECT_FALSE(TQvStrMacro::CondStrValue(literal.data(), static_cast<int>(literal.size()), back)) << literal;
    }
}

// What CondStrReadBack finds without writing the literal is what CondStrValue reads back from CondStr's
// literal, refusals included: every text of up to four bytes over quotes, "$", "(", NUL, a lead byte and
// a backslash trail byte, and a few longer ones.
TEST(MacroEvaluator, QuotedValueReadBackWithoutTheLiteralMatchesTheLiteralsReading) {
    const char bytes[] = {'a', '\'', '$', '(', '\0', '\x83', '\x5c'};
    std::vector<std::string> texts = {"漢字'表", "-12", "+7.50", "a\0$", "$", std::string(40, '\''), "表$"};
    std::vector<std::string> shorter = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& t : shorter)
            for (char b : bytes) longer.push_back(t + b);
        texts.insert(texts.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }
    for (const std::string& text : texts) {
        const AnsiString value(text);
        const AnsiString literal = TQvStrMacro::CondStr(value);
        AnsiString read, found;
        const bool readable = TQvStrMacro::CondStrValue(literal.c_str(), literal.Length(), read);
        ASSERT_EQ(TQvStrMacro::CondStrReadBack(value, found), readable) << literal.c_str();
        if (readable) {
            ASSERT_EQ(found, read) << literal.c_str();
        }
    }
}

// A text evaluated again and again gives each time what a fresh interpreter gives for it: the text read
// anew when it changed in place, names looked up anew each time, errors the same.
TEST(MacroEvaluator, RepeatedEvaluationFollowsTheTextAndTheNames) {
    TQvStrMacro m;
    AnsiString code = "C1";
    m.OnColmValue = [&code](AnsiString& r, const AnsiString& name) { r = name == "code" ? code : "<" + name + ">"; };
    char text[64] = "'T.code = ' + condstr(code)";
    const char* const codes[] = {"C1", "C'2", "\x95\x5c"};
    const char* const expected[] = {"T.code = 'C1'", "T.code = 'C''2'", "T.code = '\x95\x5c'"};
    for (int round = 0; round < 3; ++round) {
        code = codes[round];
        bool ok = false;
        EXPECT_EQ(Eval(m, text, &ok), AnsiString(expected[round])) << round;
        EXPECT_TRUE(ok);
    }
    // A local variable of the same name now answers before the hook.
    m.LocalVars().Set("code", "V");
    EXPECT_EQ(Eval(m, text), AnsiString("T.code = 'V'"));
    // The same buffer holding other texts, each evaluated a few times, against a fresh interpreter.
    for (const char* other : {"'T.code = ' + condstr(cod)", "1 + 2 // note", "'unclosed + 1", "f(1 + )",
                              "'\x83' + 'x'", "x + 'T.code = ' + condstr(code)", "1 + AND"}) {
        std::strcpy(text, other);
        TQvStrMacro fresh;
        fresh.OnColmValue = m.OnColmValue;
        fresh.LocalVars().Set("code", "V");
        bool freshOk = false;
        const AnsiString want = Eval(fresh, other, &freshOk);
        for (int round = 0; round < 3; ++round) {
            bool ok = !freshOk;
            EXPECT_EQ(Eval(m, text, &ok), want) << other << " " << round;
            EXPECT_EQ(ok, freshOk) << other;
        }
    }
}

TEST(MacroEvaluator, DeepNestingFailsInsteadOfExhaustingTheStack) {
    auto nested = [](int n, const char* open, const char* close) {
        std::string s;
        for (int i = 0; i < n; ++i) s += open;
        s += "1";
        for (int i = 0; i < n; ++i) s += close;
        return s;
    };
    bool ok = false;
    EXPECT_EQ(Eval(nested(300, "(", ")").c_str(), &ok), "1");
    EXPECT_TRUE(ok);
    EXPECT_EQ(Eval(nested(300, "f(", ")").c_str(), &ok), "f()");
    EXPECT_TRUE(ok);
    for (const char* open : {"(", "f(", "-", "NOT ", "1 OR ", "1 AND ", "1 = "}) {
        std::string text = nested(100000, open, std::strchr(open, '(') ? ")" : "");
        Eval(text.c_str(), &ok);
        EXPECT_FALSE(ok) << open;
        TQvStrMacro m;
        TSmCmdInfoList list;
        Compiled(m, list, text.c_str(), &ok);
        EXPECT_FALSE(ok) << open;
    }
    // A folder script that runs itself again ends at the same limit.
    TQvStrMacro m;
    m.OnFolderExpr = [](AnsiString& r, const AnsiString&) { r = "FOLDER('x')"; };
    Eval(m, "FOLDER('x')", &ok);
    EXPECT_FALSE(ok);
}
