// Byte layouts of index keys, dictionary records and pair patterns.
#include "recfile/table/OxrIndexKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "recfile/values/OxrBigEndian.h"

namespace {

// Checks byte by byte the big-endian keys and records that the index builders write into a buffer
// of the caller. The expected arrays spell out the layouts, so a moved or resized field shows at
// once. The dictionary tests cover how much of a long text is kept, the record that holds it and
// the check of a record against a text. U recasts text to the unsigned bytes the builders take.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

TEST(OxrIndexKeys, NumericKeysHaveTheLayoutsOfBothVersions) {
    const unsigned char v4[4] = {0x80, 0, 0, 5}, v6[6] = {0x81, 1, 2, 3, 4, 0};
    unsigned char k[oxr::kNumKeyMax];
    // The length is column number plus value plus record id: 2 + 4 + 4 = 10, or 12 with the
    // six-byte value. With false the column number takes four bytes, which gives 12 and 14.
    ASSERT_EQ(oxr::NumericIndexKey(k, true, 3, v4, 4, 9), 10);
    EXPECT_EQ(std::vector<unsigned char>(k, k + 10), (std::vector<unsigned char>{0, 3, 0x80, 0, 0, 5, 0, 0, 0, 9}));
    EXPECT_EQ(oxr::NumericIndexKey(k, true, 3, v6, 6, 9), 12);
    EXPECT_EQ(oxr::NumericIndexKey(k, false, 3, v4, 4, 9), 12);
    EXPECT_EQ(oxr::NumericIndexKey(k, false, 3, v6, 6, 9), 14);
    EXPECT_EQ(oxrbe::Get32(k), 3u);
}

TEST(OxrIndexKeys, StoredLengthKeepsDoubleByteCharactersWhole) {
    std::string s(199, 'a');
    s += "\x82\xa0";  // a double-byte character at bytes 199 and 200
    s += std::string(10, 'b');
    s.push_back('\0');
    // A cut at 200 would part 82 from a0, so one byte more is kept. The single-byte text below
    // stops at 200 exactly.
    EXPECT_EQ(oxr::DictStoredLength(U(s.data()), static_cast<int>(s.size())), 201);
    std::string t(300, 'x');
    EXPECT_EQ(oxr::DictStoredLength(U(t.data()), 300), 200);
    EXPECT_EQ(oxr::DictStoredLength(U("ab"), 3), 3);
    EXPECT_EQ(oxr::DictStoredLength(U(t.data()), 200), 200);
}

TEST(OxrIndexKeys, DictionaryRecordOfALongTextCutsThePrefixAndKeepsTheStoredText) {
    std::string text(30, 'z');
    text[27] = 'y';
    unsigned char rec[oxr::kDictRecMax];
    int n = oxr::DictRecord(rec, 2, U(text.c_str()), 31, 7, 3);
    EXPECT_EQ(n, oxr::kDictTextPos + 31);
    EXPECT_EQ(oxrbe::Get16(rec), 2u);
    EXPECT_EQ(std::memcmp(rec + 2, text.data(), 24), 0);  // no NUL within the prefix
    EXPECT_EQ(oxrbe::Get32(rec + oxr::kDictSidPos), 7u);
    EXPECT_EQ(oxrbe::Get32(rec + oxr::kDictRefPos), 3u);
    EXPECT_TRUE(oxr::DictRecordHolds(rec, n, U(text.c_str()), 31));
    std::string other = text;
    // Offset 27 lies behind the 24-byte prefix, so the key parts agree and only the stored text
    // can tell the two apart.
    other[27] = 'w';
    EXPECT_FALSE(oxr::DictRecordHolds(rec, n, U(other.c_str()), 31));
    EXPECT_FALSE(oxr::DictRecordHolds(rec, n - 1, U(text.c_str()), 31));

    // A short text is zero-padded after its NUL.
    unsigned char key[oxr::kDictKeyLen];
    oxr::DictKey(key, 1, U("ab"), 3, 0);
    EXPECT_EQ(std::vector<unsigned char>(key, key + 8), (std::vector<unsigned char>{0, 1, 'a', 'b', 0, 0, 0, 0}));
}

TEST(OxrIndexKeys, OldLayoutKeysPatternsAndPairKeys) {
    unsigned char key[20];
    oxr::OldDictKey(key, 20, 4, U("abc"), 4);
    EXPECT_EQ(oxrbe::Get32(key), 4u);
    EXPECT_EQ(std::memcmp(key + 4, "abc\0\0", 5), 0);
    EXPECT_EQ(key[19], 0);

    unsigned char a[8], b[8], pair[oxr::kPairKeyLen];
    const unsigned char v4[4] = {1, 2, 3, 4}, v6[6] = {1, 2, 3, 4, 5, 6};
    // A pattern is always eight bytes, a two-byte column number and six for the value, so a
    // four-byte value is filled up with zeros.
    oxr::NumericPattern(a, 3, v4, 4);
    EXPECT_EQ(std::vector<unsigned char>(a, a + 8), (std::vector<unsigned char>{0, 3, 1, 2, 3, 4, 0, 0}));
    oxr::NumericPattern(b, 5, v6, 6);
    EXPECT_EQ(std::vector<unsigned char>(b, b + 8), (std::vector<unsigned char>{0, 5, 1, 2, 3, 4, 5, 6}));
    oxr::StringPattern(b, 4, 0x01020304);
    EXPECT_EQ(std::vector<unsigned char>(b, b + 8), (std::vector<unsigned char>{0, 4, 1, 2, 3, 4, 0, 0}));
    // By now b holds the string pattern, which replaced the numeric one. The record id follows the
    // two patterns at offset 16.
    oxr::PairKey(pair, a, b, 0x11);
    EXPECT_EQ(std::memcmp(pair, a, 8), 0);
    EXPECT_EQ(std::memcmp(pair + 8, b, 8), 0);
    EXPECT_EQ(oxrbe::Get32(pair + 16), 0x11u);

    unsigned char occ[oxr::kOccurKeyLen];
    oxr::OccurKey(occ, 5, 6);
    EXPECT_EQ(oxrbe::Get32(occ), 5u);
    EXPECT_EQ(oxrbe::Get32(occ + 4), 6u);
}

}  // namespace
