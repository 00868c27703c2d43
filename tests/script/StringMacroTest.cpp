// StringMacro: the one-call expansion without any binding.
#include <gtest/gtest.h>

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
