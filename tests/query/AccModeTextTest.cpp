// Access mode texts: the three masks, the group list after them, and the merge of a folder's group list
// with its table's.
#include <gtest/gtest.h>

#include <array>

#include "query/AccModeText.h"

TEST(AccModeText, MasksAndGroupLists) {
    std::array<int, 3> m{-1, -1, -1};
    EXPECT_TRUE(ReadAccMasks("ff:27:3", m.data()));
    EXPECT_EQ(m, (std::array<int, 3>{255, 39, 3}));
    EXPECT_TRUE(ReadAccMasks("FF: 0x27:3:a=1:", m.data()));
    EXPECT_EQ(m, (std::array<int, 3>{255, 39, 3}));
    m = {-1, -1, -1};
    EXPECT_FALSE(ReadAccMasks("ff:27", m.data()));
    EXPECT_EQ(m[2], -1);
    EXPECT_FALSE(ReadAccMasks("ff :27:3", m.data()));  // a ":" directly follows each field
    EXPECT_FALSE(ReadAccMasks("", m.data()));
    EXPECT_EQ(AccMasksText(std::array<int, 3>{255, 39, 3}.data()), "ff:27:3");
    EXPECT_EQ(AccMasksText(DefaultAccMasks), "ff:27:3");

    struct Case {
        const char* text;
        const char* groups;
    } cases[] = {{"ff:27:3::", ""}, {"ff:27:3:a=1,b=2:", "a=1,b=2"}, {"ff:27:3", ""}, {"ff:27:3:x", "x"}, {"", ""}};
    for (const Case& k : cases) EXPECT_EQ(AccModeGroups(k.text), k.groups) << k.text;
}

TEST(AccModeText, MergeTakesFolderBitsFromTheFolder) {
    EXPECT_EQ(MergeAccGroups("a=226", "a=255,b=4"), "a=255,b=4");  // 29 + 226
    EXPECT_EQ(MergeAccGroups("a=x,c=2", "a=255"), "a=29,c=2");     // not a number: 0
    EXPECT_EQ(MergeAccGroups("a=1", ""), "a=1");
    EXPECT_EQ(MergeAccGroups("", "b=255"), "b=29");
}
