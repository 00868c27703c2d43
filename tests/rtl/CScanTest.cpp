// scanf-style number reading without overflow or locale.
#include <gtest/gtest.h>

#include "rtl/CScan.h"

// Checks that the number readers skip leading blanks, take the longest number at the start of a
// text and ignore what follows it. The plain forms return only success and store the value. The At
// forms return a pointer just past the number, or null when there is none, so a caller can go on
// reading from there.
TEST(CScan, Int32LikePercentD) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t bits;
    };
    // Values wrap modulo 2^32 instead of saturating: 4294967297 is 2^32 + 1 and gives 1. A sign
    // must touch its digits, so "- 1" fails.
    const Case cases[] = {
        {"42", true, 42},           {" \t\n-7x", true, 0xFFFFFFF9u}, {"+0", true, 0},
        {"4294967295", true, 0xFFFFFFFFu}, {"4294967297", true, 1},  {"-2147483648", true, 0x80000000u},
        {"", false, 0},             {"-", false, 0},                 {"x1", false, 0},
        {"- 1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t bits = 0;
        EXPECT_EQ(CScanInt32(c.text, bits), c.ok);
        if (c.ok) {
            EXPECT_EQ(bits, c.bits);
        }
    }
    uint32_t bits;
    EXPECT_FALSE(CScanInt32(nullptr, bits));
}

TEST(CScan, DoubleLikePercentLg) {
    double d = 0;
    EXPECT_TRUE(CScanDouble(" 1.50abc", d));
    EXPECT_DOUBLE_EQ(d, 1.5);
    EXPECT_TRUE(CScanDouble("-.5e2x", d));
    EXPECT_DOUBLE_EQ(d, -50);
    // An exponent mark with no digits after it is left unread, so the value is 3, not a failure.
    EXPECT_TRUE(CScanDouble("3e", d));
    EXPECT_DOUBLE_EQ(d, 3);
    EXPECT_TRUE(CScanDouble("7.", d));
    EXPECT_DOUBLE_EQ(d, 7);
    EXPECT_FALSE(CScanDouble(".", d));
    EXPECT_FALSE(CScanDouble("inf", d));
    EXPECT_FALSE(CScanDouble("x1", d));
    EXPECT_FALSE(CScanDouble("", d));
    EXPECT_FALSE(CScanDouble(nullptr, d));
}

TEST(CScan, HexLikePercentX) {
    struct Case {
        const char* text;
        bool read;
        uint32_t bits;
        int used;  // bytes up to the end of the number
    } cases[] = {
        {"ff:27", true, 0xff, 2}, {" 0X1A|", true, 0x1a, 5}, {"-1", true, 0xffffffffu, 2},
        {"0xg", true, 0, 1},      {"123456789", true, 0x23456789u, 9}, {"g1", false, 0, 0},
        {"", false, 0, 0},        {"+", false, 0, 0},
    };
    // In "0xg" no hex digit follows the x, so only the 0 is read and one byte is used. Nine digits
    // are all consumed, but just the low 32 bits stay.
    for (const Case& k : cases) {
        uint32_t bits = 7;
        const char* end = CScanHex32At(k.text, bits);
        EXPECT_EQ(end != nullptr, k.read) << k.text;
        if (!end) continue;
        EXPECT_EQ(bits, k.bits) << k.text;
        EXPECT_EQ(end - k.text, k.used) << k.text;
    }
    uint32_t bits;
    EXPECT_EQ(CScanHex32At(nullptr, bits), nullptr);
    const char* text = "12,x";
    EXPECT_EQ(CScanInt32At(text, bits), text + 2);
    const char* real = " 2.5|";
    double d = 0;
    // The skipped blank counts in the end position: one blank and three characters of "2.5" make
    // 4.
    EXPECT_EQ(CScanDoubleAt(real, d), real + 4);
    EXPECT_EQ(d, 2.5);
}
