// Edit-mask formatting of display masks.
#include <gtest/gtest.h>

#include "rtl/FormatMaskText.h"

TEST(FormatMaskText, LiteralsGoBetweenTheCharacters) {
    struct Case {
        const char* mask;
        const char* value;
        const char* shown;
    } cases[] = {
        {"000-0000;0;_", "1234567", "123-4567"},
        {"000-0000;1;_", "123-4567", "123-4567"},  // a literal the value has is not doubled
        {"!99/99/99;0; ", "070403", "07/04/03"},
        {">LL-0000", "ab1234", "AB-1234"},
        {"<LLL", "ABC", "abc"},
        {"\\(000\\)", "123", "(123)"},
        {"0000;0;*", "12", "12**"},                 // unfilled places show the blank character
        {"CC:CC", "日本語の", "日本:語の"},          // a double-byte character is one place
        {"", "abc", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMaskText(c.mask, c.value).str(), c.shown) << c.mask;
}
