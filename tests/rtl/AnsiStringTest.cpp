// AnsiString: byte positions, CP932 literals, integer and float text.
#include "rtl/AnsiString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rtl/Exceptions.h"

TEST(AnsiString, LiteralsAreCp932Bytes) {
    AnsiString s = "表";
    // Length counts bytes, so one double-byte character gives 2. The assertion stops the test
    // before s[2] is read from a shorter text.
    ASSERT_EQ(s.Length(), 2);
    EXPECT_EQ(static_cast<unsigned char>(s[1]), 0x95);
    EXPECT_EQ(static_cast<unsigned char>(s[2]), 0x5C);
}

TEST(AnsiString, OneBasedEditing) {
    AnsiString s = "abcdef";
    EXPECT_EQ(s.SubString(2, 3), "bcd");
    EXPECT_EQ(s.SubString(5, 100), "ef");
    EXPECT_EQ(s.SubString(7, 1), "");
    // Positions 0 and 1 are asked for and only 1 exists, so one character comes back.
    EXPECT_EQ(s.SubString(0, 2), "a");
    EXPECT_EQ(s.Pos("cd"), 3);
    // Positions start at 1, which leaves 0 free to mean not found; an empty search text gives 0
    // too.
    EXPECT_EQ(s.Pos("x"), 0);
    EXPECT_EQ(s.Pos(""), 0);
    EXPECT_EQ(AnsiString(s).Insert("XY", 3), "abXYcdef");
    EXPECT_EQ(AnsiString(s).Delete(2, 2), "adef");
    EXPECT_EQ(AnsiString(" \t a b \r\n").Trim(), "a b");
}

TEST(AnsiString, CaseMappingLeavesDoubleByteTrailsAlone) {
    // "ア" is 83 41: its trail byte is 'A' and must not be lowered.
    AnsiString s = "aアb表";
    AnsiString up = s.UpperCase();
    EXPECT_EQ(up, "AアB表");
    // Lowering byte by byte would turn 83 41 into 83 61, a different character. The upper-case
    // check cannot show this, as 41 is already a capital.
    EXPECT_EQ(AnsiString("Xア").LowerCase(), "xア");
}

TEST(AnsiString, IntegerText) {
    // Leading blanks are accepted but a trailing one is not, and hexadecimal may start with $, 0x
    // or a bare x, with the sign in front.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},          {"  42", true, 42},          {"-17", true, -17},
        {"+5", true, 5},         {"$FF", true, 255},          {"0x10", true, 16},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"12a", false, 0},          {"", false, 0},
        {"4 ", false, 0},        {"99999999999999999999", false, 0},
        {"x1F", true, 31},       {"X10", true, 16},           {"-x10", true, -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -99, so getting it back can only mean that the text was refused.
        EXPECT_EQ(AnsiString(c.text).ToIntDef(-99), c.ok ? c.value : -99);
        if (!c.ok) {
            EXPECT_THROW(AnsiString(c.text).ToInt(), EConvertError);
        }
    }
}

TEST(AnsiString, FloatTextAsTheClassLibraryWritesIt) {
    // Fifteen significant digits are kept, with an exponent from 1E15 upwards and for 0.00001.
    // Rounding takes two steps: the double nearest 1.000000000000145 is about
    // 1.000000000000144995, which is 1.00000000000014500 at 18 digits and then rounds up to
    // 1.00000000000015. Rounding straight to 15 digits would end in 14.
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},           {1, "1"},           {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {1.5e20, "1.5E20"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"},  {1.5e-7, "1.5E-7"},
        // The 15th digit rounds half up from 18 digits, as FormatFloat rounds.
        {100000000000000.5, "100000000000001"}, {10000000000000.25, "10000000000000.3"},
        {1.000000000000145, "1.00000000000015"}, {-1.000000000000145, "-1.00000000000015"},
        {999999999999999.5, "1E15"},
        {std::numeric_limits<double>::infinity(), "INF"}, {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::nan(""), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.v).str(), c.text) << c.v;
}

TEST(AnsiString, SprintfUsesCNumerics) {
    AnsiString s;
    s.sprintf("%d:%.2f", 7, 1.5);
    // Appends to the text already held, where sprintf sets it.
    s.cat_sprintf("/%s", "x");
    EXPECT_EQ(s, "7:1.50/x");
}
