/*
 * Calls the functions of TQvFuncContext with argument texts and compares the text they return. The
 * global-variable test works on a process-wide list, which it deletes first and last so that no
 * values leak in or out.
 */
#include <gtest/gtest.h>

#include "FuncTestUtil.h"
#include "script/functions/FuncContext.h"
#include "script/QvStrMacro.h"

namespace {
using C = TQvFuncContext;
}

TEST(FuncContext, PlainConditional) {
    EXPECT_EQ(Call(C::FuncIf, {"abc", "yes", "no"}), "yes");
    EXPECT_EQ(Call(C::FuncIf, {"0", "yes", "no"}), "no");
    EXPECT_EQ(Call(C::FuncIf, {"1", "yes"}), "");
}

TEST(FuncContext, ResultLines) {
    EXPECT_EQ(Call(C::FuncResultCnt, {"a,b\r\nc,d"}), "2");
    // The three kinds of line end may mix, and the last one closes line c without opening a
    // fourth.
    EXPECT_EQ(Call(C::FuncResultCnt, {"a\nb\rc\r\n"}), "3");
    EXPECT_EQ(Call(C::FuncResultCnt, {""}), "0");
    EXPECT_EQ(Call(C::FuncResultCnt, {}), "0");
    // Lines count from 1, and %p in a line comes back as a percent sign.
    EXPECT_EQ(Call(C::FuncResultCsv, {"a%pb\r\nc", "1"}), "a%b");
    EXPECT_EQ(Call(C::FuncResultCsv, {"a%pb\r\nc", "2"}), "c");
    EXPECT_EQ(Call(C::FuncResultCsv, {"a%pb\r\nc", "3"}), "");
    EXPECT_EQ(Call(C::FuncResultCsv, {"a\n\nb", "2"}), "");
    EXPECT_EQ(Call(C::FuncResultCsv, {"a\n\nb", "3"}), "b");
    EXPECT_EQ(Call(C::FuncResultCsv, {"a", "0"}), "");
    EXPECT_EQ(Call(C::FuncResultCsv, {"a"}), "");
}

TEST(FuncContext, GlobalVariables) {
    TQvStrMacro::DeleteGlobalList();
    EXPECT_EQ(Call(C::FuncGSet, {"g1", "v"}), "");
    EXPECT_EQ(Call(C::FuncGGet, {"g1", "d"}), "d");  // nothing is stored without the list
    TQvStrMacro::MakeGlobalList();
    // A name with no value after it, here lone, is not stored.
    EXPECT_EQ(Call(C::FuncGSet, {"g1", "v1", "g2", "v2", "lone"}), "");
    EXPECT_EQ(Call(C::FuncGGet, {"g1"}), "v1");
    EXPECT_EQ(Call(C::FuncGGet, {"g2", "d"}), "v2");
    EXPECT_EQ(Call(C::FuncGGet, {"lone", "d"}), "d");
    EXPECT_EQ(Call(C::FuncGGet, {"never"}), "");
    TQvStrMacro::DeleteGlobalList();
}
