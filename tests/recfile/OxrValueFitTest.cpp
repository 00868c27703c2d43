// Whether a typed text fits a column whole: the texts a column of each type holds, the ones it would store
// cut short (and which are refused with the column's limit), and that every text found fitting reads back
// as the same number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "recfile/values/OxrValue.h"
#include "recfile/values/OxrValueFit.h"

namespace {

struct FitCase {
    OxrValueType type;
    const char* text;
    bool fits;
};

const FitCase kCases[] = {
    // Empty or blank: no value, nothing lost.
    {OxrTypeInt, "", true},
    {OxrTypeReal, "  ", true},
    // int: the whole text a number within the stored range; 2147483647 is the stored form's marker.
    {OxrTypeInt, "123456", true},
    {OxrTypeInt, " -42 ", true},
    {OxrTypeInt, "+7", true},
    {OxrTypeInt, "007", true},
    {OxrTypeInt, "2147483646", true},
    {OxrTypeInt, "-2147483648", true},
    {OxrTypeInt, "2147483647", false},
    {OxrTypeInt, "-2147483649", false},
    {OxrTypeInt, "3000000000", false},
    {OxrTypeInt, "99999999999999999999999", false},
    {OxrTypeInt, "12.5", false},
    {OxrTypeInt, "1,234", false},
    {OxrTypeInt, "12abc", false},
    {OxrTypeInt, "abc", false},
    {OxrTypeInt, "-", false},
    // unsigned: no sign below zero.
    {OxrTypeUnsigned, "4294967294", true},
    {OxrTypeUnsigned, "4294967295", false},
    {OxrTypeUnsigned, "-1", false},
    // real: nine significant digits within the exponent range.
    {OxrTypeReal, "1234.5678", true},
    {OxrTypeReal, "-0.5", true},
    {OxrTypeReal, "123456789", true},
    {OxrTypeReal, "123456789000000", true},
    {OxrTypeReal, "0.000000000123456789", true},
    {OxrTypeReal, "1.5e10", true},
    {OxrTypeReal, "0", true},
    {OxrTypeReal, "0.000", true},
    {OxrTypeReal, "1e-56", true},
    {OxrTypeReal, "9.99999999e71", true},
    {OxrTypeReal, "1234567890", true},  // nine digits times ten
    {OxrTypeReal, "1234567891", false},
    {OxrTypeReal, "12345.678901", false},
    {OxrTypeReal, "1e-57", false},
    {OxrTypeReal, "1e72", false},
    {OxrTypeReal, "1.2.3", false},
    {OxrTypeReal, "1e", false},
    {OxrTypeReal, ".", false},
    {OxrTypeReal, "12円", false},
    // Texts take anything.
    {OxrTypeString, "A-100", true},
    {OxrTypeKeyword, "A-100 B-200", true},
};

}  // namespace

TEST(OxrValueFit, TextsAColumnHoldsWholeAndTextsItWouldCut) {
    for (const FitCase& c : kCases) {
        AnsiString limit;
        EXPECT_EQ(OxrTextFits(c.type, c.text, limit), c.fits) << c.type << " " << c.text;
        EXPECT_EQ(limit.IsEmpty(), c.fits) << c.text;
        // A fitting number is stored as the same number (a blank text is no number).
        if (!c.fits || !OxrIsNumericType(c.type) || std::strpbrk(c.text, "0123456789") == nullptr) continue;
        COxrValue v(c.type);
        v.FromDisp(c.text);
        if (c.type == OxrTypeReal) {
            const double typed = std::strtod(c.text, nullptr);
            EXPECT_NEAR(v.GetReal(), typed, std::fabs(typed) * 1e-12) << c.text;
        } else if (c.type == OxrTypeInt) {
            EXPECT_EQ(v.GetInt(), std::strtol(c.text, nullptr, 10)) << c.text;
        } else {
            EXPECT_EQ(v.GetUnsigned(), std::strtoul(c.text, nullptr, 10)) << c.text;
        }
    }
}
