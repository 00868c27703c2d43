// The escaped field text: the five pairs, double-byte characters whose trail bytes equal '|' or '%' kinds,
// and what damaged texts unescape to.
#include "recfile/values/CardEscape.h"

#include <gtest/gtest.h>

#include <string>

TEST(CardEscape, EscapesAndReadsBack) {
    struct Case {
        AnsiString text, escaped;
    } cases[] = {
        {"a|b,c%d\r\n", "a%bb%cc%pd%r%n"},
        {"ポ|x", "ポ%bx"},  // ポ is 0x83 0x7C: its trail byte stays
        {"表\\", "表\\"},
        {"", ""},
        {"128|-16777208|ＭＳ Ｐゴシック|0|9|0", "128%b-16777208%bＭＳ Ｐゴシック%b0%b9%b0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardEscapeStr(c.text), c.escaped);
        EXPECT_EQ(CardUnescapeStr(c.escaped), c.text);
    }
    EXPECT_EQ(CardEscapeStr(AnsiString("ab\x83", 3)), "ab");  // a cut character is dropped
    // So is a lead byte before a NUL: a field the C formatter writes ends at the NUL, and the lead byte
    // would take the separator after the field for its second byte.
    EXPECT_EQ(CardEscapeStr(AnsiString("a\x83\0b", 4)).str(), std::string("a\0b", 3));
    EXPECT_EQ(CardEscapeStr(AnsiString("a\x83,", 3)), AnsiString("a\x83,"));  // any other byte goes with it
}

TEST(CardEscape, DamagedTextsUnescape) {
    struct Case {
        AnsiString escaped, text;
    } cases[] = {
        {"a%xb", "ab"},         // unknown escape: both bytes dropped
        {"a%", "a"},            // '%' at the end
        {"a%表b", "ab"},        // '%' before a double-byte character takes it along
        {"x%%pz", "xpz"},       // "%%" is an unknown escape too
        {AnsiString("a\x83", 2), "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(CardUnescapeStr(c.escaped), c.text) << c.escaped.c_str();
}
