// CSumDistinct: the flat set of distinct texts against a plain set, through growth, merging and copies.
#include "summary/values/SumDistinct.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(SumDistinct, AgreesWithAPlainSet) {
    CSumDistinct a, b;
    std::set<std::string> plainA, plainB;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = std::to_string((i * 7919) % 6007) + (i % 3 ? "" : "東京");
        EXPECT_EQ(a.Insert(text), plainA.insert(text).second);
        const std::string other = std::to_string(i % 911);
        b.Insert(other);
        plainB.insert(other);
    }
    b.Insert("");  // the empty text is a text too
    plainB.insert("");
    EXPECT_EQ(a.Count(), static_cast<int>(plainA.size()));
    EXPECT_TRUE(a.Contains("5東京") == (plainA.count("5東京") > 0));
    EXPECT_FALSE(a.Contains("nowhere"));

    CSumDistinct copy = a;
    copy.Merge(b);
    std::set<std::string> joined = plainA;
    joined.insert(plainB.begin(), plainB.end());
    EXPECT_EQ(copy.Count(), static_cast<int>(joined.size()));
    std::set<std::string> seen;
    copy.ForEach([&](std::string_view text) { seen.insert(std::string(text)); });
    EXPECT_EQ(seen, joined);
    EXPECT_EQ(a.Count(), static_cast<int>(plainA.size()));  // the copy is deep
    CSumDistinct empty;
    EXPECT_FALSE(empty.Contains(""));
    EXPECT_EQ(empty.Count(), 0);
}
