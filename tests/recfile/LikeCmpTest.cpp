// LIKE matching.
#include <gtest/gtest.h>

#include <string>

#include "recfile/values/LikeCmp.h"

TEST(LikeCmp, Table) {
    struct Case {
        const char* text;
        const char* pattern;
        char terminator;
        bool match;
    };
    const Case cases[] = {
        {"", "%", 0, true},
        {"anything", "%", 0, true},
        {"", "", 0, true},
        {"a", "", 0, false},
        {"abc", "abc", 0, true},
        {"abc", "ABC", 0, false},               // case matters
        {"abc", "ab", 0, false},
        {"ab", "abc", 0, false},
        {"abc", "a%", 0, true},
        {"xabc", "a%", 0, false},
        {"abc", "%c", 0, true},
        {"abc", "%b%", 0, true},
        {"abc", "a%c", 0, true},
        {"abbbc", "a%b%c", 0, true},
        {"abc", "%%", 0, true},
        {"ac", "a%%c", 0, true},
        {"a_c", "a_c", 0, true},                // '_' is an ordinary character
        {"abc", "a_c", 0, false},
        {"a%", "a\\%", 0, true},
        {"ab", "a\\%", 0, false},
        {"a\\", "a\\\\", 0, true},
        {"a", "a\\", 0, true},                  // a final '\' matches only at the text's end
        {"abc", "a%\\", 0, false},
        {"xaab", "%aab", 0, true},
        {"aab", "%aab", 0, true},
        {"aaab", "%aab", 0, false},             // no backtracking in the text
        {"aba", "%a", 0, true},
        {"ab,cd", "ab", ',', true},
        {"ab,cd", "ab", 0, false},
        {"ab,cd", "ab%", ',', true},
        {"ab,cd", "%cd", ',', false},
        {"ab,cd", "ab,cd", ',', false},
        {"\x95\x5C", "\x95\x5C", 0, true},      // 表
        {"\x95\x5C", "\x95%", 0, false},        // a trail byte '\' is no escape, a lead byte no character
        {"x\x95\x5Cy", "%\x95\x5C%", 0, true},
        {"\x95\x5C%", "\x95\x5C\\%", 0, true},
        {"\x81\x25", "\x81%", 0, true},         // a '%' after a lead byte is part of the character
        {"\x81\x25x", "\x81%", 0, false},       // and no wildcard
        {"\x81\x2C,x", "\x81\x2C", ',', true},   // a trail byte equal to the terminator ends nothing
        {"\x82\xA0\x82\xA2", "%\x82\xA2", 0, true},
        {"\x82\xA0", "\x82", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        EXPECT_EQ(LikeCmp(c.text, c.pattern, c.terminator), c.match);
    }
    EXPECT_TRUE(LikeCmp(nullptr, "%"));
    EXPECT_TRUE(LikeCmp(nullptr, nullptr));
}

TEST(LikeCmp, ReportsWhereTheMatchStopped) {
    const char* text = "abx,cd";
    const char* stop = nullptr;
    EXPECT_FALSE(LikeCmpAt(text, "abc", ',', &stop));
    EXPECT_EQ(stop, text + 2);
    EXPECT_FALSE(LikeCmpAt(text, "%c", ',', &stop));
    EXPECT_EQ(stop, text + 3);  // at the terminator
    EXPECT_TRUE(LikeCmpAt(text, "abx", ',', &stop));
    EXPECT_EQ(stop, text + 3);
}
