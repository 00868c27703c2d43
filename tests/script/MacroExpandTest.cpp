// "$(...)" expansion in text, the single-expression entry and script texts.
#include <gtest/gtest.h>

#include "MacroTestUtil.h"

namespace {
// A part that fails to evaluate is not included in count and stays in result exactly as it was
// written.
struct Expand {
    const char* text;
    const char* result;
    int count;
};
}  // namespace

TEST(MacroExpand, Parts) {
    // A ")" inside a quoted string does not close a part, so "$('a)b')" gives "a)b". A "//" note
    // runs only to the line break, which is why the ")" after "\n" still closes its part.
    const Expand cases[] = {
        {"Total: $(1+2) yen", "Total: 3 yen", 1},
        {"$(1)$(2) and $('a)b')", "12 and a)b", 3},
        {"$(1+) $(1 2) $() $( ) $(", "$(1+) $(1 2) $() $( ) $(", 0},
        {"a$b $ (1) $(x", "a$b $ (1) $(x", 0},
        {"no parts", "no parts", 0},
        {"$(1 // note\n)", "1", 1},
        {"$( $(1) )", "$(1)", 1},  // an inner "$(...)" is the call "$", whose value is its own source text
        {"売上 $(2*3)個", "売上 6個", 1},
        {"$($(1))", "$(1)", 1},
    };
    for (const Expand& c : cases) {
        TQvStrMacro m;
        // GetMacroStr rewrites its argument in place, so each row works on its own copy of the
        // literal.
        AnsiString text = c.text;
        EXPECT_EQ(m.GetMacroStr(text), c.count) << c.text;
        EXPECT_EQ(text.str(), c.result) << c.text;
    }
}

TEST(MacroExpand, DollarInsideDoubleByteCharacterIsNoPart) {
    // 0x81 0x24 is a double-byte character whose trail byte is "$".
    const char bytes[] = {'\x81', '$', '(', '1', ')', '\0'};
    // A search byte by byte would see "$(1)" here, replace it with "1" and leave the lead byte
    // 0x81 without its trail byte.
    AnsiString text = bytes;
    TQvStrMacro m;
    EXPECT_EQ(m.GetMacroStr(text), 0);
    EXPECT_EQ(text.str(), bytes);
}

TEST(MacroExpand, ValuesAreInsertedLiterally) {
    TQvStrMacro m;
    // The value itself looks like a part. If inserted text were scanned again, the result would be
    // "v=2!" instead of "v=$(1+1)!".
    m.OnColmValue = [](AnsiString& r, const AnsiString&) { r = "$(1+1)"; };
    AnsiString text = "v=$(col)!";
    EXPECT_EQ(m.GetMacroStr(text), 1);
    EXPECT_EQ(text, "v=$(1+1)!");
}

TEST(MacroExpand, GetCountEvaluatesWithoutChangingTheText) {
    TQvStrMacro m;
    int calls = 0;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString&, TStringList*) { ++calls; };
    AnsiString text = "$(f(1)) $(g(2)) $(1+)";
    // Counting really evaluates: f and g each reach the hook once, so any side effects of the
    // functions happen here too. "$(1+)" fails and is not counted.
    EXPECT_EQ(m.GetCount(text), 2);
    EXPECT_EQ(text, "$(f(1)) $(g(2)) $(1+)");
    EXPECT_EQ(calls, 2);
}

TEST(MacroExpand, ExitLeavesThePartAsWritten) {
    TQvStrMacro m;
    m.OnFuncExec = [&](AnsiString& r, const AnsiString& name, TStringList* args) {
        if (name == "exit") {
            // Both settings are needed to act as an exit: ScanOnly makes the rest of the part be
            // read without evaluation, and the flag marks the exit.
            m.ScanOnly = true;
            m.SetFlagExit(true);
            r = args->Count() ? args->Strings(0) : AnsiString();
        }
    };
    AnsiString text = "a $(exit('x')) b $(1+1)";
    // Only "$(1+1)" counts. It is still evaluated because the exit ends its own part, not the
    // whole text.
    EXPECT_EQ(m.GetMacroStr(text), 1);
    EXPECT_EQ(text, "a $(exit('x')) b 2");
    EXPECT_FALSE(m.ScanOnly);
}

TEST(MacroExpand, SingleExpressionLength) {
    TQvStrMacro m;
    AnsiString v = "old";
    int length = -1;
    EXPECT_TRUE(m.GetMacroExpr("  1+2  , x", length, v));
    EXPECT_EQ(v, "3");
    // The length covers the blanks on both sides and stops before the comma: 2 + 3 + 2 = 7.
    EXPECT_EQ(length, 7);
    v = "old";
    // Blank text succeeds without storing a value, so a caller must preset v if it needs to tell
    // this case apart.
    EXPECT_TRUE(m.GetMacroExpr("   ", length, v));
    EXPECT_EQ(v, "old");
    EXPECT_EQ(length, 3);
    EXPECT_TRUE(m.GetMacroExpr("", length, v));
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(m.GetMacroExpr("// note\n1", length, v));
    EXPECT_EQ(v, "1");
    EXPECT_TRUE(m.GetMacroExpr("1 // note", length, v));
    EXPECT_EQ(v, "1");
    EXPECT_EQ(length, 9);
    // On failure v holds the source read so far, up to but without the token that did not fit,
    // followed by the error mark.
    EXPECT_FALSE(m.GetMacroExpr("1 + )", length, v));
    EXPECT_EQ(v, "1 + <<--ERROR");
}

TEST(MacroExpand, ScanOnlyIsRestoredAndYieldsSourceText) {
    TQvStrMacro m;
    m.ScanOnly = true;
    AnsiString v;
    int length;
    // The source text comes back with its trailing blanks, and f needs no hook because nothing is
    // evaluated.
    EXPECT_TRUE(m.GetMacroExpr("f(1) + 2  ", length, v));
    EXPECT_EQ(v, "f(1) + 2  ");
    EXPECT_TRUE(m.ScanOnly);
}

TEST(MacroExpand, ScriptText) {
    TQvStrMacro m;
    AnsiString v;
    int length;
    // The value of a script is that of its last expression, here 2+3, and the length covers the
    // whole text.
    EXPECT_TRUE(m.GetMacroExpr_y("1+1; 2+3", length, v));
    EXPECT_EQ(v, "5");
    EXPECT_EQ(length, 8);
    // Unlike GetMacroExpr, which accepts empty text, a script without any expression fails.
    EXPECT_FALSE(m.GetMacroExpr_y("", length, v));
    EXPECT_TRUE(m.GetMacroExpr_y("1\r\n,;:2\t", length, v));
    EXPECT_EQ(v, "2");
    // Only the source of the failing expression is reported; the finished "1" before it does not
    // appear.
    EXPECT_FALSE(m.GetMacroExpr_y("1; 2 +; 3", length, v));
    EXPECT_EQ(v, "2 +<<--ERROR");
}

TEST(MacroExpand, ScriptStopsAtExit) {
    TQvStrMacro m;
    std::vector<std::string> calls;
    m.OnFuncExec = [&](AnsiString&, const AnsiString& name, TStringList*) { calls.push_back(name.str()); };
    AnsiString v;
    int length;
    // The interpreter handles exit itself: its argument becomes the script's value, and the hook
    // sees neither exit nor the c after it.
    EXPECT_TRUE(m.GetMacroExpr_y("a(); exit('done'); c()", length, v));
    EXPECT_EQ(v, "done");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The rest of the expression is read without evaluation: b is not called and "+" yields nothing.
    calls.clear();
    EXPECT_TRUE(m.GetMacroExpr_y("exit() + b(); c()", length, v));
    EXPECT_EQ(v, "");
    EXPECT_TRUE(calls.empty());
}
