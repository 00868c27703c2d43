// COxrBuffer: big-endian appends, growth, reads at the read position and their bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "recfile/table/OxrBuffer.h"

TEST(OxrBuffer, AppendsBigEndianAndGrows) {
    COxrBuffer b(4);
    b.Add(static_cast<unsigned short>(0x0102));
    b.Add(0x03040506u);
    b.Add("ab", 3);
    b.Fill(0xEE, 2);
    ASSERT_EQ(b.Length(), 11);
    EXPECT_GE(b.Capacity(), 11);
    const unsigned char want[] = {1, 2, 3, 4, 5, 6, 'a', 'b', 0, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(b.Data(), want, sizeof want), 0);
    EXPECT_EQ(b.GetUShort(0), 0x0102);
    EXPECT_EQ(b.GetInt(2), 0x03040506);
    EXPECT_EQ(b.GetInt(8), 0);  // would read past the end
    // Growth is at least one step of 512 bytes.
    COxrBuffer small(1);
    small.Fill(1, 2);
    EXPECT_GE(small.Capacity(), 513);
    small.SetLength(2000);
    EXPECT_EQ(small.Length(), 2000);
    EXPECT_EQ(small.Data()[1999], 0);
}

TEST(OxrBuffer, ReadsStopAtTheEnd) {
    COxrBuffer b;
    b.Add(7u);
    b.Add("name", 5);
    b.Add("cut", 3);  // no NUL
    int v = 0;
    char* text = nullptr;
    ASSERT_TRUE(b.Get(&v));
    EXPECT_EQ(v, 7);
    ASSERT_TRUE(b.Get(&text));
    EXPECT_STREQ(text, "name");
    EXPECT_EQ(b.Ptr(), 9);
    EXPECT_FALSE(b.Get(&text));  // the text would run past the end
    EXPECT_EQ(b.Ptr(), 9);
    EXPECT_FALSE(b.Get(&v));
    // A copy keeps the bytes and the read position.
    COxrBuffer c;
    c = b;
    EXPECT_EQ(c.Ptr(), 9);
    EXPECT_EQ(c.Length(), b.Length());
    c.SetPtr(4);
    ASSERT_TRUE(c.Get(&text));
    EXPECT_STREQ(text, "name");
    c.Clear();
    EXPECT_EQ(c.Length(), 0);
    EXPECT_FALSE(c.Get(&text));
}
