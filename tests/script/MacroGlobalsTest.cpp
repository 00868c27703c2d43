// Process-wide interpreter state: fiscal-year start, global variables, user name, counters, and their use
// from several threads at once.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "MacroTestUtil.h"
#include "script/core/MacroGlobals.h"

namespace {
std::pair<int, int> Nendo() {
    int m, d;
    TQvStrMacro::GetNendoMD(m, d);
    return {m, d};
}
}  // namespace

TEST(MacroGlobals, SetNendoMD) {
    // Digits without a separator are split before the last two, so "401" is 4 and 01, and "1231"
    // is 12 and 31. The last two rows are rejected and therefore expect the preset 10/5.
    struct Case {
        const char* text;
        std::pair<int, int> md;
    } cases[] = {
        {"4/1", {4, 1}},   {"4-1", {4, 1}},   {"4.1", {4, 1}},  {"4月1", {4, 1}},   {"401", {4, 1}},
        {"1231", {12, 31}}, {" 10/ 5", {10, 5}}, {"7/", {10, 5}}, {"4 /1", {10, 5}},
    };
    for (const Case& c : cases) {
        // Presetting a date that no accepted row but one yields shows whether a text was taken or
        // left the old value standing.
        TQvStrMacro::SetNendoMD("10/5");
        TQvStrMacro::SetNendoMD(c.text);
        EXPECT_EQ(Nendo(), c.md) << c.text;
    }
    TQvStrMacro::SetNendoMD("4/1");
    TQvStrMacro::SetNendoMD("9");  // a month alone keeps the day
    EXPECT_EQ(Nendo(), std::make_pair(9, 1));
    // Empty or unreadable text changes nothing, so 9/1 from above must remain.
    TQvStrMacro::SetNendoMD("");
    TQvStrMacro::SetNendoMD("abc");
    EXPECT_EQ(Nendo(), std::make_pair(9, 1));
    // The start date is process-wide and outlives the test, so it is put back for the tests that
    // follow.
    TQvStrMacro::SetNendoMD("1/1");
}

TEST(MacroGlobals, GlobalList) {
    // Removes a list that an earlier test may have left, so the checks below start without one.
    TQvStrMacro::DeleteGlobalList();
    TQvStrMacro::DeleteGlobalList();  // without a list: nothing happens
    AnsiString v;
    // Without a list, both storing and reading report failure through their return value.
    EXPECT_FALSE(TQvStrMacro::GlobalSet("g", "1"));
    EXPECT_FALSE(TQvStrMacro::GlobalGet("g", v));
    TQvStrMacro::MakeGlobalList();
    EXPECT_TRUE(TQvStrMacro::GlobalSet("g", "1"));
    TQvStrMacro::MakeGlobalList();  // keeps the one list
    ASSERT_TRUE(TQvStrMacro::GlobalGet("g", v));
    EXPECT_EQ(v, "1");
    TQvStrMacro::DeleteGlobalList();
    EXPECT_FALSE(TQvStrMacro::HasGlobalList());
}

TEST(MacroGlobals, UserName) {
    TQvStrMacro::SetUserName("山田");
    EXPECT_EQ(TQvStrMacro::GetUserName(), "山田");
    TQvStrMacro::SetUserName("");
    EXPECT_EQ(TQvStrMacro::GetUserName(), "");
}

TEST(MacroGlobals, Counters) {
    // The counters are shared by the whole process, so counts from earlier tests must be cleared
    // first.
    QvStatReset();
    TQvStrMacro m;
    TSmCmdInfoList list;
    Compiled(m, list, "a+1 > 2");
    Compiled(m, list, "");
    Eval(m, "1+2+3");
    EXPECT_EQ(st_QvStrMacro_ar[0].load(), 2);  // GetMacroExpr_a calls
    // "1+2+3" evaluated directly takes two additions; the "+" in the compiled text adds none.
    EXPECT_EQ(st_QvStrMacro_ar[6].load(), 2);  // direct DoCalc calls (none while compiling)
    EXPECT_EQ(st_QvStrMacro_ar[8].load(), 2);  // compiled comparisons
}

TEST(MacroGlobals, SharedStateFromSeveralThreads) {
    // A worker evaluates while the "GUI" thread changes the shared state; guarded state never tears.
    TQvStrMacro::MakeGlobalList();
    // Both atomics are touched by two threads, so plain variables would be a data race of the test
    // itself.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread worker([&] {
        // Each thread has its own interpreter; only the static state is shared.
        TQvStrMacro m;
        TSmCmdInfoList list;
        m.OnColmValue = [](AnsiString& r, const AnsiString&) {
            AnsiString v;
            // The worker may run before the first GlobalSet, so a missing "g" must still give a
            // number.
            r = TQvStrMacro::GlobalGet("g", v) ? v : AnsiString("0");
        };
        while (!stop) {
            Compiled(m, list, "g * 2");
            Eval(m, "g + 1");
            int mo, d;
            TQvStrMacro::GetNendoMD(mo, d);
            // The loop below writes only 4/1 and 10/21, and 1/1 is the date before its first
            // write. Any mix, such as 4/21, means month and day were read from different writes.
            if (!((mo == 4 && d == 1) || (mo == 10 && d == 21) || (mo == 1 && d == 1))) ++torn;
            TQvStrMacro::GetUserName();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        TQvStrMacro::GlobalSet("g", IntToStr(i));
        TQvStrMacro::SetNendoMD(i % 2 ? "4/1" : "1021");
        TQvStrMacro::SetUserName(i % 2 ? "a" : "bb");
        TQvStrMacro m;
        Eval(m, "1+1");
    }
    // The worker loops until it sees this, so join would wait forever if it came first. The list
    // is deleted only after the join, when nobody reads it any more.
    stop = true;
    worker.join();
    EXPECT_EQ(torn.load(), 0);
    TQvStrMacro::SetNendoMD("1/1");
    TQvStrMacro::DeleteGlobalList();
}
