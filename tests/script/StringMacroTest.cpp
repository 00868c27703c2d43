// StringMacro: the one-call expansion without any binding, and the escapes that keep quoted values from running.
#include <gtest/gtest.h>

#include <string>

#include "script/QvStrMacro.h"
#include "script/StringMacro.h"

TEST(StringMacro, ExpandsWithoutBinding) {
    struct Case {
        const char* text;
        const char* result;
    } const cases[] = {
        {"a=$(1+1)", "a=2"},
        {"$(abc)", "abc"},  // a bare name stands for itself
        {"$(2*3)$(abc)", "6abc"},
        {"no parts", "no parts"},
        {"$(1+) stays", "$(1+) stays"},
    };
    for (const Case& c : cases) {
        AnsiString text = c.text;
        StringMacro(text);
        EXPECT_EQ(text.str(), c.result) << c.text;
    }

    // Global variables are seen as by any interpreter.
    TQvStrMacro::MakeGlobalList();
    TQvStrMacro::GlobalSet("g", "全体");
    AnsiString global = "$(gget(g))";
    StringMacro(global);
    TQvStrMacro::DeleteGlobalList();
    EXPECT_EQ(global.str(), "全体");
}

TEST(StringMacro, QuotedValuesNeverRun) {
    TQvStrMacro::MakeGlobalList();
    // Values as the quoting helpers write them come back as their own bytes, and nothing in them runs.
    const std::string values[] = {"$(1+1)", "$(gset('k','v'))", "$(for(i,1,1e9,i))", "a$$(b)c$(", "\x83$(1)",
                                  "'\r\n\x83", std::string(10000, '$') + "(1)"};
    for (const std::string& value : values) {
        AnsiString text = TQvStrMacro::MacroEscape(AnsiString(value));
        StringMacro(text);
        EXPECT_EQ(text.str(), value) << value.substr(0, 40);
    }
    AnsiString k;
    EXPECT_FALSE(TQvStrMacro::GlobalGet("k", k));

    // A person's formula still runs beside an escaped one.
    AnsiString mixed = "$(1+1) $$(1+1)";
    StringMacro(mixed);
    EXPECT_EQ(mixed.str(), "2 $(1+1)");

    // A condition expanded before its literals are: escapes stay, and a value put in stays a value where it
    // lands (its quotes doubled inside a literal, its "$(" escaped everywhere).
    TQvStrMacro::GlobalSet("q", "a' OR 'b");
    TQvStrMacro::GlobalSet("f", "$(gset('k','v'))");
    const struct {
        const char* text;
        const char* result;
    } conds[] = {
        {"c = '$(gget(q))'", "c = 'a'' OR ''b'"},
        {"c = \"$(gget(q))\"", "c = \"a' OR 'b\""},
        {"c = '$(gget(f))' AND d = $(gget(f))", "c = '$$(gset(''k'',''v''))' AND d = $$(gset('k','v'))"},
        {"c = '$$(1+1)' AND d = 'x''$(1+1)'", "c = '$$(1+1)' AND d = 'x''2'"},
    };
    for (const auto& c : conds) {
        TQvStrMacro macro;
        AnsiString text = c.text;
        macro.GetMacroStrCond(text);
        EXPECT_EQ(text.str(), c.result) << c.text;
    }
    EXPECT_FALSE(TQvStrMacro::GlobalGet("k", k));
    TQvStrMacro::DeleteGlobalList();
}
