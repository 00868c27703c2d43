// Number reading and writing: the "%lg"-style scanner and the number form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "script/core/MacroNumber.h"

// The scanner takes the longest number at the start and ignores the rest: "12abc" gives 12, "1e"
// gives 1 because the exponent has no digits, and "0x10" gives 0 because reading stops at "x".
TEST(MacroNumber, ScanLikeLgInDecimalOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12", true, 12},        {"  -3.5x", true, -3.5}, {"1e3", true, 1000},    {"1e", true, 1},
        {"1e+", true, 1},        {".5", true, 0.5},       {"5.", true, 5},        {"+.5e-1", true, 0.05},
        {"\n\v\f\r\t7", true, 7}, {"0x10", true, 0},      {"12abc", true, 12},    {"", false, 0},
        {".", false, 0},         {"-", false, 0},         {"inf", false, 0},      {"nan", false, 0},
        {"abc", false, 0},       {"+-1", false, 0},       {"0.1", true, 0.1},     {"-0", true, -0.0},
    };
    for (const Case& c : cases) {
        double v = -999;
        EXPECT_EQ(QvScanDouble(c.text, v), c.ok) << c.text;
        // For rejected text only the return value is checked; the content of v is left open.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    double v;
    // Overflow is not a failure. It gives infinity, whether it comes from the exponent or from 400
    // digits.
    ASSERT_TRUE(QvScanDouble("1e400", v));
    EXPECT_TRUE(std::isinf(v));
    ASSERT_TRUE(QvScanDouble(std::string(400, '9').c_str(), v));
    EXPECT_TRUE(std::isinf(v));
}

TEST(MacroNumber, ScanAgreesWithStrtod) {
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> len(1, 20), digit(0, 9), coin(0, 3);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        if (coin(rng) == 0) s += '-';
        int n = len(rng);
        // The position n is never reached by the loop below, so it gives a text without a point,
        // as -1 does. At least one digit is always written, so each text must be readable.
        int point = coin(rng) ? std::uniform_int_distribution<int>(0, n)(rng) : -1;
        for (int k = 0; k < n; ++k) {
            if (k == point) s += '.';
            s += static_cast<char>('0' + digit(rng));
        }
        if (coin(rng) == 0) s += "e" + std::to_string(std::uniform_int_distribution<int>(-30, 30)(rng));
        double a = 0;
        ASSERT_TRUE(QvScanDouble(s.c_str(), a)) << s;
        // Exact equality is intended: the result must match strtod to the last bit, not just
        // closely.
        EXPECT_EQ(a, std::strtod(s.c_str(), nullptr)) << s;
    }
}

// Values are written with at most 15 significant digits, so 0.1 + 0.2 becomes "0.3". The exponent
// form starts at 1E15 upwards and is already used at 1E-5, while 0.0001 stays plain. Minus zero
// loses its sign.
TEST(MacroNumber, NumberForm) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {3, "3"},           {2.5, "2.5"},        {1.0 / 3, "0.333333333333333"}, {0.0001, "0.0001"},
        {0.00001, "1E-5"},  {1e15, "1E15"},      {999999999999999, "999999999999999"}, {1.5e-7, "1.5E-7"},
        {-0.0, "0"},        {0.1 + 0.2, "0.3"},  {-12, "-12"},       {123456.789, "123456.789"},
        {1e300 * 1e10, "INF"}, {-1e300 * 1e10, "-INF"}, {2e20, "2E20"}, {-1.25e-9, "-1.25E-9"},
    };
    for (const Case& c : cases) EXPECT_EQ(QvNumberText(c.v).str(), c.text) << c.v;
}

TEST(MacroNumber, TruthTests) {
    // Text is false only if all of it reads as an integer zero, hexadecimal forms included.
    // Anything unreadable as an integer is true, even "", "0.0" and "0 " with its trailing blank.
    for (const char* f : {"0", "00", "-0", " 0", "$0", "0x0", "+0"}) EXPECT_FALSE(QvTextIsTrue(f)) << f;
    for (const char* t : {"", "0.0", "0 ", "abc", "1", "-1", "0x"}) EXPECT_TRUE(QvTextIsTrue(t)) << t;
    // Here unreadable text counts the other way: "abc" is true above but no nonzero integer.
    // "99999999999" fails because it does not fit into 32 bits.
    for (const char* t : {"1", "-2", "$1F", " 7"}) EXPECT_TRUE(QvTextIsNonZeroInt(t)) << t;
    for (const char* f : {"", "0", "0.5", "abc", "1 ", "99999999999"}) EXPECT_FALSE(QvTextIsNonZeroInt(f)) << f;
}
