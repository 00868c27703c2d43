// scanf-style number reading without overflow or locale.
#include <gtest/gtest.h>

#include "rtl/CScan.h"

TEST(CScan, Int32LikePercentD) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t bits;
    };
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
