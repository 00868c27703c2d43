/*
 * Checks the numeric handlers: mathematics, integer part, number test, number extraction,
 * formatting and random numbers. Each is called with texts through Call, and the result is
 * compared as text, so the digits written matter as much as the value. Where a result cannot be
 * given, the handlers mostly answer with the empty text instead of failing.
 */
#include <gtest/gtest.h>

#include "FuncTestUtil.h"
#include "script/functions/FuncNumber.h"

namespace {
using N = TQvFuncNumber;
}

TEST(FuncNumber, Mathematics) {
    EXPECT_EQ(Call(N::FuncMathPi, {}), "3.14159265358979");
    EXPECT_EQ(Call(N::FuncMathRadians, {"180"}), "3.14159265358979");
    EXPECT_EQ(Call(N::FuncMathDegrees, {"1"}), "57.2957795130823");
    EXPECT_EQ(Call(N::FuncMathSin, {"0"}), "0");
    // Only the leading number of a text counts, so the unit after it changes nothing.
    EXPECT_EQ(Call(N::FuncMathSin, {"1.5rad"}), Call(N::FuncMathSin, {"1.5"}));
    EXPECT_EQ(Call(N::FuncMathSin, {"abc"}), "");
    EXPECT_EQ(Call(N::FuncMathCos, {}), "");
    EXPECT_EQ(Call(N::FuncMathLn, {"-1"}), "");
    EXPECT_EQ(Call(N::FuncMathLn, {"0"}), "-INF");
    EXPECT_EQ(Call(N::FuncMathLn, {"1"}), "0");
    EXPECT_EQ(Call(N::FuncMathLog10, {"1000"}), "3");
    EXPECT_EQ(Call(N::FuncMathExp, {"0"}), "1");
    EXPECT_EQ(Call(N::FuncMathExp, {"1000"}), "INF");
    EXPECT_EQ(Call(N::FuncMathLog, {"8", "2"}), "3");
    EXPECT_EQ(Call(N::FuncMathPower, {"2", "10"}), "1024");
    EXPECT_EQ(Call(N::FuncMathPower, {"2"}), "");
    // Fifteen significant digits give 1.41421356237310, and the trailing zero is dropped.
    EXPECT_EQ(Call(N::FuncMathSqrt, {"2"}), "1.4142135623731");
    // Operations that would fault give the empty text.
    EXPECT_EQ(Call(N::FuncMathSqrt, {"-1"}), "");
    // The logarithm to a base divides by the logarithm of the base, which is 0 for base 1.
    EXPECT_EQ(Call(N::FuncMathLog, {"8", "1"}), "");
    EXPECT_EQ(Call(N::FuncMathLog, {"1", "1"}), "");
    EXPECT_EQ(Call(N::FuncMathAsin, {"2"}), "");
    EXPECT_EQ(Call(N::FuncMathDegrees, {"1e308"}), "");
    AnsiString r = "untouched";
    TStringList args = ArgList({"8", "2"});
    EXPECT_TRUE(N::FuncMath("log", &args, r));
    EXPECT_EQ(r, "3");
    // Names are matched by case; an unknown one returns false and leaves the result as it was.
    EXPECT_FALSE(N::FuncMath("Log", &args, r));
    EXPECT_EQ(r, "3");
}

TEST(FuncNumber, IntegerPartAndNumberTest) {
    EXPECT_EQ(Call(N::FuncInt, {"-3.9"}), "-3");
    EXPECT_EQ(Call(N::FuncInt, {"3.9kg"}), "3");
    EXPECT_EQ(Call(N::FuncInt, {"abc"}), "0");
    EXPECT_EQ(Call(N::FuncInt, {}), "");
    EXPECT_EQ(Call(N::FuncInt, {"1e10"}), "");   // beyond 32 bits
    EXPECT_EQ(Call(N::FuncInt, {"1e999"}), "");  // reads as infinity
    // The fraction is cut before the range counts, so this still fits into 32 bits.
    EXPECT_EQ(Call(N::FuncInt, {"2147483647.5"}), "2147483647");
    EXPECT_EQ(Call(N::FuncIsDigit, {"1", "2.5", "-3"}), "1");
    EXPECT_EQ(Call(N::FuncIsDigit, {"1", "x"}), "0");
    EXPECT_EQ(Call(N::FuncIsDigit, {"1e3"}), "0");
    EXPECT_EQ(Call(N::FuncIsDigit, {}), "0");
}

TEST(FuncNumber, NumberOfAText) {
    struct Case {
        const char* text;
        const char* nth;
        const char* number;
    } cases[] = {
        {"abc-12.5kg", "1", "-12.5"}, {"12-34", "2", "34"}, {"x.5", "1", ".5"},   {"+-5", "1", "5"},
        {"1.2.3", "2", "3"},          {"ab1.", "1", "1."},  {"a.b", "1", "."},    {"abc", "1", ""},
        {"a1b22c333", "3", "333"},    {"a1b22", "3", ""},   {"価格1,980円", "2", "980"}, {"7", "0", "7"},
        {"7", "x", "7"},
    };
    // A minus belongs to the number after a letter, as in "abc-12.5kg", but not after a digit or a
    // plus: "12-34" holds 12 and 34. A second point ends the number, so "1.2.3" holds 1.2 and 3.
    // An index of "0" or "x" means the first number.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Call(N::FuncNumStr, {c.text, c.nth}), c.number);
    }
    EXPECT_EQ(Call(N::FuncNumStr, {"a-7b"}), "-7");
    EXPECT_EQ(Call(N::FuncNumStr, {}), "");
}

TEST(FuncNumber, FormatNum) {
    EXPECT_EQ(Call(N::FuncFormatNum, {"#,##0", "1234567"}), "1,234,567");
    EXPECT_EQ(Call(N::FuncFormatNum, {"0.00", "3.14159"}), "3.14");
    EXPECT_EQ(Call(N::FuncFormatNum, {"0.00", "abc"}), "0.00");
    // The half is rounded away from zero: -1500.5 becomes -1,501.
    EXPECT_EQ(Call(N::FuncFormatNum, {"#,##0円", "-1500.5yen"}), "-1,501円");
    EXPECT_EQ(Call(N::FuncFormatNum, {"", "0.5"}), "0.5");
    EXPECT_EQ(Call(N::FuncFormatNum, {"0.00"}), "");
}

TEST(FuncNumber, RandomNumbers) {
    EXPECT_EQ(Call(N::FuncRandomize, {}), "");
    for (int i = 0; i < 200; ++i) {
        int a = Call(N::FuncRandom, {"6"}).ToInt();
        // A negative limit works by its size, so -6 gives 0 to 5 just like 6.
        int b = Call(N::FuncRandom, {"-6"}).ToInt();
        EXPECT_TRUE(a >= 0 && a <= 5) << a;
        EXPECT_TRUE(b >= 0 && b <= 5) << b;
    }
    bool large = false;
    for (int i = 0; i < 20; ++i) {
        // A limit of zero or no number means the full range; one draw above a million out of
        // twenty is enough to show it.
        int full = Call(N::FuncRandom, {"abc"}).ToInt();
        EXPECT_GE(full, 0);
        large = large || full > 1000000;
        EXPECT_GE(Call(N::FuncRandom, {"0"}).ToInt(), 0);
    }
    EXPECT_TRUE(large);
}
