// The special forms IF, GET, FOR and FOLDER in direct evaluation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MacroTestUtil.h"

namespace {
// An interpreter whose hooks record the calls and implement a few test functions: inc(name) adds one to a
// local variable, exit(v) ends the script, any other function returns its first argument.
class Recorder : public TQvStrMacro {
public:
    // Function names in call order, exit included; tests clear the list between steps.
    std::vector<std::string> calls;
    // The hook captures this, so a copied Recorder would go on recording into the original object.
    Recorder() {
        OnFuncExec = [this](AnsiString& r, const AnsiString& name, TStringList* args) {
            calls.push_back(name.str());
            AnsiString first = args->Count() ? args->Strings(0) : AnsiString();
            if (name == "inc") {
                AnsiString v;
                LocalVars().Find(first, v);
                // A value that is no integer counts as 0, so the first inc on an empty variable
                // stores 1.
                LocalVars().Set(first, IntToStr(v.ToIntDef(0) + 1));
                r = AnsiString();
            } else if (name == "exit") {
                // ScanOnly keeps the rest of the running expression from being evaluated, and the
                // flag ends the script.
                ScanOnly = true;
                SetFlagExit(true);
                r = first;
            } else {
                r = first;
            }
        };
    }
    int Var(const char* name) {
        AnsiString v;
        LocalVars().Find(name, v);
        return v.ToIntDef(0);
    }
};
}  // namespace

// An empty condition slot, '' and 0.0 all count as true, since only an integer zero is false. With
// several expressions in a slot the last one decides: "1 0" is false and "2 3" gives 3. A chosen
// branch that fails, as in "2+", yields an empty value while the whole expression still succeeds.
TEST(MacroSpecialForms, If) {
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {"IF(1, 'a', 'b')", "a"},   {"IF(0, 'a', 'b')", "b"},     {"IF(0, 'a')", ""},
        {"IF(, 'a', 'b')", "a"},    {"IF()", ""},                  {"IF('abc', 1, 2)", "1"},
        {"IF('', 1, 2)", "1"},      {"IF(0.0, 1, 2)", "1"},        {"if(0, 1, 2)", "2"},
        {"分岐(0, 1, 2)", "2"},      {"IF(1, 'a', 'b', 'c')", "a"}, {"IF(1, 2+)", ""},
        {"IF(1 0, 'a', 'b')", "b"}, {"IF(1, 2 3)", "3"},           {"IF(1,'a')+'x'", "ax"},
    };
    for (const auto& c : cases) {
        bool ok = false;
        EXPECT_EQ(Eval(c.text, &ok).str(), c.value) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
    bool ok = true;
    // In contrast to a failing branch, a wrong separator or a missing ")" makes the whole
    // expression fail.
    Eval("IF(1; 2)", &ok);
    EXPECT_FALSE(ok);
    Eval("IF(1, 2", &ok);
    EXPECT_FALSE(ok);
}

TEST(MacroSpecialForms, IfEvaluatesOnlyItsBranch) {
    Recorder m;
    EXPECT_EQ(Eval(m, "IF(1, 1, f(x))"), "1");
    EXPECT_TRUE(m.calls.empty());
    EXPECT_EQ(Eval(m, "IF(0, f(x), g('y'))"), "y");
    EXPECT_EQ(m.calls, (std::vector<std::string>{"g"}));
    m.calls.clear();
    // Both calls in the chosen branch run, in order, and the last one supplies the value.
    EXPECT_EQ(Eval(m, "IF(1, f(1) g(2), 3)"), "2");
    EXPECT_EQ(m.calls, (std::vector<std::string>{"f", "g"}));
}

TEST(MacroSpecialForms, Get) {
    TQvStrMacro m;
    std::vector<std::string> asked;
    m.OnColmValue = [&](AnsiString& r, const AnsiString& name) {
        asked.push_back(name.str());
        r = name == "売上" ? "1200" : "?";
    };
    EXPECT_EQ(Eval(m, "GET('売上')"), "1200");
    // The argument is evaluated first and its value is the name to look up: 1200 + 1 = 1201.
    EXPECT_EQ(Eval(m, "getvalue('売' + '上') + 1"), "1201");
    asked.clear();
    // Further arguments are skipped, so the hook is never asked for b.
    EXPECT_EQ(Eval(m, "GET('売上', b)"), "1200");
    EXPECT_EQ(asked, (std::vector<std::string>{"売上"}));
    EXPECT_EQ(Eval(m, "GET()"), "");
    bool ok = true;
    Eval(m, "GET('a'; 1)", &ok);
    EXPECT_FALSE(ok);
}

TEST(MacroSpecialForms, ForLoops) {
    Recorder m;
    m.LocalVars().Set("i", "0");
    // The loop itself has an empty value; its effect shows only in the variable.
    EXPECT_EQ(Eval(m, "FOR(i, i < 5, inc('i'))"), "");
    EXPECT_EQ(m.Var("i"), 5);
    // A condition false at the first test runs the body zero times.
    m.calls.clear();
    EXPECT_EQ(Eval(m, "反復(1, 0, f(1)) + 'after'"), "after");
    EXPECT_TRUE(m.calls.empty());
    // Several expressions in one slot run as a script.
    m.LocalVars().Set("j", "0");
    m.LocalVars().Set("k", "0");
    // The first slot runs once and raises k to 2; three passes of the body then add one each,
    // giving 5.
    Eval(m, "FOR(inc('k') inc('k'), j < 3, inc('j') inc('k'))");
    EXPECT_EQ(m.Var("j"), 3);
    EXPECT_EQ(m.Var("k"), 5);
}

TEST(MacroSpecialForms, ForStopsAtItsPassLimit) {
    Recorder m;
    m.LocalVars().Set("n", "0");
    bool ok = false;
    // The condition never turns false, so the limit ends the loop after 99999 passes. That counts
    // as success, not as an error.
    EXPECT_EQ(Eval(m, "FOR(1, 1, inc('n'))", &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(m.Var("n"), 99999);
}

TEST(MacroSpecialForms, ForFailures) {
    // Each of the three slots needs a readable expression, unlike IF, which accepts an empty
    // condition.
    for (const char* text : {"FOR(, 1, 2)", "FOR(1, , 2)", "FOR(1, 2, )", "FOR(1, 2)", "FOR(a; b, 1, 2)",
                             "FOR(1, 2, 3", "FOR(1+, 1, 2)"}) {
        Recorder m;
        bool ok = true;
        Eval(m, text, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(m.calls.empty()) << text;
    }
}

TEST(MacroSpecialForms, ExitInsideForStopsTheScript) {
    Recorder m;
    m.LocalVars().Set("i", "0");
    AnsiString v;
    int length;
    // The third pass sets i to 3 and calls exit, which ends the loop and also the script around
    // it, so after() is not run.
    EXPECT_TRUE(m.GetMacroExpr_y("FOR(1, 1, inc('i') IF(i = 3, exit('x'), 0)); after()", length, v));
    EXPECT_EQ(m.Var("i"), 3);
    for (const auto& c : m.calls) EXPECT_NE(c, "after");
    // The flag is still set once the script has returned, so a caller can tell an exit from a
    // normal end.
    EXPECT_TRUE(m.ExitFlag);
}

TEST(MacroSpecialForms, Folder) {
    bool ok = true;
    EXPECT_EQ(Eval("FOLDER('x')", &ok), "FOLDER('x')<<--ERROR");  // no folder-expression hook
    EXPECT_FALSE(ok);
    Recorder m;
    std::vector<std::string> asked;
    m.OnFolderExpr = [&](AnsiString& r, const AnsiString& name) {
        asked.push_back(name.str());
        // The hook supplies a script, not a value. Its last expression f(40+2) returns 42, and the
        // "+ 1" outside makes 43.
        r = name == "empty" ? "" : "1+1; f(40+2)";
    };
    // An empty name fails before the hook is asked, which is why asked holds only two names below.
    Eval(m, "FOLDER('')", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Eval(m, "FOLDER('a/b', ignored(1)) + 1", &ok), "43");
    EXPECT_TRUE(ok);
    // An empty folder script is accepted and gives an empty value, although GetMacroExpr_y rejects
    // empty text.
    EXPECT_EQ(Eval(m, "フォルダ('empty') + 'z'", &ok), "z");
    EXPECT_TRUE(ok);
    EXPECT_EQ(asked, (std::vector<std::string>{"a/b", "empty"}));
    // Arguments after the folder name are not evaluated, so ignored is missing here.
    EXPECT_EQ(m.calls, (std::vector<std::string>{"f"}));
    // A failing folder script makes the form fail.
    m.OnFolderExpr = [](AnsiString& r, const AnsiString&) { r = "1 +"; };
    Eval(m, "FOLDER('x')", &ok);
    EXPECT_FALSE(ok);
}

TEST(MacroSpecialForms, SkippedFormsAreReadLikeCalls) {
    Recorder m;
    m.OnFolderExpr = [&](AnsiString& r, const AnsiString&) {
        // Recording the folder hook in the same list lets one check cover both hooks.
        m.calls.push_back("folder");
        r = "1";
    };
    // The leading 1 settles the OR chain, so each form after it is only read: no condition, loop
    // or lookup may run.
    EXPECT_EQ(Eval(m, "1 OR IF(1, f(1), g(2)) OR FOR(a(), 1, b()) OR FOLDER('x') OR GET(c())"), "1");
    EXPECT_TRUE(m.calls.empty());
}
