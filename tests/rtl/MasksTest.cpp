// MatchesMask: wildcards, case, and double-byte characters whose trail bytes look like wildcards or letters.
#include "rtl/Masks.h"

#include <gtest/gtest.h>

// The bytes 83 2A form one character although 2A is the code of '*', so the mask "\x83*" is that
// character alone and cannot absorb the extra x. Likewise 83 61 and 83 41 differ only in trail
// bytes that read as 'a' and 'A', which case folding must leave apart.
TEST(Masks, Cases) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"data.csv", "*.csv", true},      {"DATA.CSV", "*.csv", true},     {"data.csv.bak", "*.csv", false},
        {"a.csv", "?.csv", true},         {"ab.csv", "?.csv", false},      {"", "*", true},
        {"", "?", false},                 {"abc", "a*c*", true},           {"aXbXc", "a*b*c", true},
        {"aaab", "*aab", true},           {"表.csv", "?.csv", true},       {"表", "??", false},
        {"ソ", "*\\", false},             {"\x83\x2A", "\x83\x2A", true},  {"\x83\x2A" "x", "\x83*", false},
        {"\x83\x61", "\x83\x41", false},  {"x", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}
