/*
 * Checks the formatting of numbers by picture strings and the scan of a number at the start of a
 * text. One loop runs a table of pictures and values; the scans share one variable, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "rtl/CFormat.h"
#include "rtl/FormatFloat.h"

// Rounding can change the section or the exponent: 0.001 at two decimals becomes zero and takes
// the third section, and 9999, as 9.999E+03, rounds up to 10.00 and so gives 1.00E+04.
TEST(FormatFloat, Pictures) {
    struct Case {
        const char* picture;
        double value;
        const char* text;
    } cases[] = {
        {"#,##0", 1234567, "1,234,567"},
        {"0.00", 3.14159, "3.14"},
        {"0.00", 0.125, "0.13"},  // half away from zero, not to even
        {"0.00", 2.675, "2.67"},  // the double lies below 2.675
        {"0.##", 1.5, "1.5"},
        {"0.##", 1, "1"},
        {"#.##", 0.5, ".5"},
        {"000", 7, "007"},
        {"0", 12345, "12345"},
        {"00", 12345, "12345"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 999.6, "1,000"},
        {"0.0", 9.96, "10.0"},
        {"#", 0, ""},
        {"0", -0.4, "0"},
        {"0;(0);\"zero\"", -5, "(5)"},
        {"0;(0);\"zero\"", 0, "zero"},
        {"0.00;(0.00);'-'", 0.001, "-"},
        {"0;;\"zero\"", -5, "-5"},
        {"0.00E+00", 1234, "1.23E+03"},
        {"0.0E-0", 0.00012, "1.2E-4"},
        {"0.0E-0", 12000, "1.2E4"},
        {"00.00E+00", 1234, "12.34E+02"},
        {"0.00E+00", 9999, "1.00E+04"},
        {"", 1.5, "1.5"},
        {";0", 1.5, "1.5"},
        {"0.00", 1e20, "1E20"},
        {"\"\\\"#,##0", 1000, "\\1,000"},
        {"0円", 5, "5円"},
        {"#-##", 5, "-5"},
        {"0.000", 0.0625, "0.063"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.text);
    }
}

TEST(CFormat, ScanDoubleReadsLeadingNumber) {
    double v = -1;
    EXPECT_TRUE(CScanDouble("  12abc", v));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(CScanDouble("1e3x", v));
    EXPECT_EQ(v, 1000);
    EXPECT_TRUE(CScanDouble("-.5", v));
    EXPECT_EQ(v, -0.5);
    EXPECT_TRUE(CScanDouble("1.5rad", v));
    EXPECT_EQ(v, 1.5);
    // A known value set before the failing scans: the check after them holds only if none of the
    // four wrote to v.
    v = 7;
    EXPECT_FALSE(CScanDouble("abc", v));
    EXPECT_FALSE(CScanDouble("", v));
    EXPECT_FALSE(CScanDouble(".", v));
    // strtod would accept this word as infinity; the scan must refuse it.
    EXPECT_FALSE(CScanDouble("inf", v));
    EXPECT_EQ(v, 7);
}
