// Number texts, line helpers, the one-line escape, the growable series and the series statistics.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <initializer_list>

#include "query/util/QvuBuf.h"
#include "query/util/QvuMemory.h"
#include "query/util/QvuStats.h"
#include "query/util/QvuText.h"

namespace {

// Checks the helpers with literal inputs and expected results, mostly as small tables of cases.
// The statistics read their series from CQvuBuf objects, filled here by Fill or Add. They report
// success as a bool and write the result through reference arguments, as the text-to-number
// conversion does. A result therefore counts only after a true return, and even then it may not be
// finite.
void Fill(CQvuBuf<double>& buf, std::initializer_list<double> values) {
    for (double v : values) buf.Add(v);
}

}  // namespace

// Groups are counted from the right and the sign takes no place, so -123 gets no comma. INT_MIN
// has no positive int counterpart: code that negated it as an int would overflow.
TEST(QvuText, CommaIntStr) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"},         {999, "999"},       {1000, "1,000"},          {-123, "-123"},
                 {-1234, "-1,234"}, {1234567, "1,234,567"}, {-999999, "-999,999"}, {INT_MIN, "-2,147,483,648"},
                 {INT_MAX, "2,147,483,647"}};
    for (const auto& c : cases) EXPECT_EQ(QvuCommaIntStr(c.value), AnsiString(c.text)) << c.value;
}

TEST(QvuText, CommaDoubleStrGroupsTheIntegerDigitsOnly) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{1234.5, "1,234.5"}, {-1234.5, "-1,234.5"}, {1000000, "1,000,000"}, {1234567.5, "1,234,567.5"},
                 {0.25, "0.25"},      {-0.5, "-0.5"},         {123456.125, "123,456.125"}};
    for (const auto& c : cases) EXPECT_EQ(QvuCommaDoubleStr(c.value), AnsiString(c.text)) << c.value;
    // An exponent form keeps its mantissa whole: no comma lands between digit and exponent.
    AnsiString big = QvuCommaDoubleStr(1.5e20);
    // Pos counts from 1, so 0 means that no comma was found.
    EXPECT_EQ(big.Pos(","), 0) << big.c_str();
}

// Blanks around a number are accepted, but the whole text must be a number: 12x fails although it
// starts with one. The variable is set back to 7 for each bad text so that one case cannot hide
// another.
TEST(QvuText, Str2DoubleLeavesTheValueOnFailure) {
    double v = 7;
    EXPECT_TRUE(QvuStr2Double(u" -12.5 ", v));
    EXPECT_EQ(v, -12.5);
    for (const char16_t* bad : {u"", u"abc", u"1.2.3", u"12x"}) {
        v = 7;
        EXPECT_FALSE(QvuStr2Double(bad, v));
        EXPECT_EQ(v, 7);
    }
}

TEST(QvuText, StripCrlfAndCountLine) {
    // A CR or LF standing alone is removed too, not just the pair.
    EXPECT_EQ(QvuStripCrlf("a\r\nb\nc\r"), AnsiString("abc"));
    EXPECT_EQ(QvuStripCrlf(u"a\r\nb"), UnicodeString(u"ab"));
    // An empty text counts as one line, and a closing line end opens no further line: "a\n" is 1
    // and "\n\n" is 2.
    const struct {
        const char* text;
        int lines;
    } cases[] = {{"", 1}, {"a", 1}, {"a\nb", 2}, {"a\n", 1}, {"\n\n", 2}, {"a\r\nb\r\nc", 3}};
    for (const auto& c : cases) EXPECT_EQ(QvuCountLine(c.text), c.lines) << c.text;
    EXPECT_EQ(QvuCountLine(u"a\nb\n"), 2);
}

// The percent sign has to be escaped as well. Otherwise the plain text a%pb would come back as
// a%b.
TEST(QvuText, EscapeRoundTripsAndHidesSeparators) {
    for (const char16_t* text : {u"", u"%", u"%%%", u",,\n\r|", u"a%pb", u"100%,\r\n|x", u"\u8868%n"}) {
        UnicodeString esc = QvuEscStr(text);
        EXPECT_EQ(esc.find_first_of(u",|\r\n"), UnicodeString::npos);
        EXPECT_EQ(QvuUnescStr(esc), UnicodeString(text));
    }
    EXPECT_EQ(QvuEscStr(u"a|b,c%\n\r"), UnicodeString(u"a%bb%cc%p%n%r"));
    // An unknown code loses its percent sign and keeps its letter; a percent sign at the very end
    // is dropped.
    EXPECT_EQ(QvuUnescStr(u"a%xb"), UnicodeString(u"axb"));
    EXPECT_EQ(QvuUnescStr(u"a%"), UnicodeString(u"a"));
}

// Capacity starts at 2 and grows by 3: the third element takes it to 5 and the sixth to 8.
TEST(QvuBuf, GrowsByItsStep) {
    CQvuBuf<double> buf(2, 3);
    for (int i = 0; i < 6; ++i) buf.Add(i);
    EXPECT_EQ(buf.Count, 6);
    EXPECT_EQ(buf.Capacity, 8);
    EXPECT_EQ(buf[5], 5);
}

TEST(QvuStats, EmptySeriesWriteNothing) {
    CQvuBuf<double> empty, one;
    one.Add(1);
    double a = 9, b = 9;
    EXPECT_FALSE(QvuMean(empty, a));
    EXPECT_FALSE(QvuVariance(empty, a));
    // One empty series is enough to refuse, whichever argument it is.
    EXPECT_FALSE(QvuCovariance(one, empty, a));
    EXPECT_FALSE(QvuCorrelationCoefficient(empty, one, a));
    EXPECT_FALSE(QvuLinearRegression(one, empty, a, b));
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, 9);
}

// The variance divides by n, not n - 1: the squared deviations sum to 5, and 5 / 4 = 1.25. A
// single value therefore gives 0 instead of a division by zero.
TEST(QvuStats, PopulationMoments) {
    CQvuBuf<double> x, one;
    Fill(x, {1, 2, 3, 4});
    one.Add(5);
    double v;
    ASSERT_TRUE(QvuMean(x, v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    ASSERT_TRUE(QvuVariance(x, v));
    EXPECT_DOUBLE_EQ(v, 1.25);
    ASSERT_TRUE(QvuVariance(one, v));
    EXPECT_EQ(v, 0);
}

TEST(QvuStats, TwoSeriesUseTheShorterLength) {
    CQvuBuf<double> x, y;
    Fill(x, {1, 2, 3, 100});  // the fourth element has no partner and must not count
    Fill(y, {2, 4, 7});
    double cov, r, slope, intercept;
    ASSERT_TRUE(QvuCovariance(x, y, cov));
    // Over three pairs the means are 2 and 13/3, and the products of the deviations sum to 7/3 + 0
    // + 8/3 = 5. The variance of x is 2/3, so the slope is (5/3) / (2/3) = 2.5 and the intercept
    // 13/3 - 5 = -2/3.
    EXPECT_DOUBLE_EQ(cov, 5.0 / 3);
    ASSERT_TRUE(QvuCorrelationCoefficient(x, y, r));
    EXPECT_NEAR(r, 0.9933992677987828, 1e-12);
    ASSERT_TRUE(QvuLinearRegression(x, y, slope, intercept));
    EXPECT_NEAR(slope, 2.5, 1e-12);
    EXPECT_NEAR(intercept, -2.0 / 3, 1e-12);
}

// A true return says that there were values to work on, not that the result is usable. With x
// constant, the divisor is zero, so callers have to test for a finite number themselves.
TEST(QvuStats, ZeroSpreadGivesANonFiniteResult) {
    CQvuBuf<double> x, y;
    Fill(x, {3, 3, 3});
    Fill(y, {1, 2, 3});
    double r, slope, intercept;
    ASSERT_TRUE(QvuCorrelationCoefficient(x, y, r));
    EXPECT_FALSE(std::isfinite(r));
    ASSERT_TRUE(QvuLinearRegression(x, y, slope, intercept));
    EXPECT_FALSE(std::isfinite(slope));
}

TEST(QvuMemory, WorkingSetIsReadable) { EXPECT_GT(QvuGetWorkingSetSize(), 0u); }
