// One card layout line read without a control: fields split outside double-byte characters, the text's
// escapes read back, the show mode by the first set bit, and lines too short to read.
#include <gtest/gtest.h>

#include "recfile/values/CardLayoutLine.h"

TEST(CardLayoutLine, ReadsFieldsTextAndShowMode) {
    TCardLayoutLine line;
    // "ポ" ends in the byte of "|": it does not split the text field.
    ASSERT_TRUE(ReadCardLayoutLine("Memo|10|20|80|24||ポ%b%r%nx|4160|-16777211|0|0|3", line));
    EXPECT_EQ(line.Kind, "Memo");
    EXPECT_EQ(line.Fields.size(), 12u);
    EXPECT_EQ(line.Text, "ポ|\r\nx");
    EXPECT_EQ(line.Number(2, 0), 20);
    EXPECT_EQ(line.Number(8, 0), -16777211);
    EXPECT_EQ(line.Number(11, 0), 3);
    EXPECT_EQ(line.ShowMode(), cmButton);

    struct Case {
        int flags;
        TCMShowMode mode;
    } cases[] = {{0x1000, cmText},       {0x10 | 0x40, cmBarcode}, {0x400 | 0x800, cmCheckBox},
                 {0x40000 | 0x200000, cmListBox}, {0x3400, cmBalloon}, {0x100000, cmGraphFrame}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ReadCardLayoutLine(AnsiString("Memo|0|0|1|1||t|") + AnsiString(c.flags), line));
        EXPECT_EQ(line.ShowMode(), c.mode) << c.flags;
    }
    ASSERT_TRUE(ReadCardLayoutLine("Label|0|0|1|1||t|64", line));
    EXPECT_EQ(line.ShowMode(), cmText) << "only text frames have show modes";
    ASSERT_TRUE(ReadCardLayoutLine("Memo|0|0|1|1||t|x4", line));
    EXPECT_EQ(line.Flags, 0) << "flags that are no number";
}

TEST(CardLayoutLine, ShortLinesAndTheLastField) {
    TCardLayoutLine line;
    line.Kind = "kept";
    for (const char* bad : {"", "Memo", "Memo|1|2|3|4|", "Memo|1|2|3|4|f|"})
        EXPECT_FALSE(ReadCardLayoutLine(bad, line)) << bad;
    EXPECT_EQ(line.Kind, "kept") << "nothing is read from a short line";
    ASSERT_TRUE(ReadCardLayoutLine("Memo|1|2|3|4|f|t", line));
    EXPECT_FALSE(line.HasFlags);
    // A last field that ends in a double-byte character is not taken.
    EXPECT_FALSE(ReadCardLayoutLine("Memo|1|2|3|4|f|表", line));
}
