// Encodedetect: byte order marks, ISO-2022-JP escapes and the scoring of Shift_JIS, EUC-JP, UTF-8 and
// UTF-7, on the samples where the encodings are hardest to tell apart.
#include "io/Encodedetect.h"

#include <gtest/gtest.h>

#include <string>

namespace {
int Detect(const std::string& bytes, TIgnoreEncode ignore = 0) {
    return CheckEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()) - 1,
                         ignore);
}

const std::string kAsciiCsv = "name,count 12\r\nabc,7\r\n";
}  // namespace

TEST(Encodedetect, SamplesGiveTheirCodes) {
    struct Case {
        std::string bytes;
        int code;
    } cases[] = {
        {"", encAuto},
        {kAsciiCsv, encAuto},                       // pure ASCII scores nothing
        {kAsciiCsv + "+MEIwRA-x", encUTF7},         // a shifted run
        {kAsciiCsv + "\"+MEIwRA-\"", encAuto},      // a double quote is never UTF-7
        {"\xEF\xBB\xBF\x82\xA0", encUTF8BOM},       // the mark decides whatever follows
        {std::string("\xFF\xFE\x00\x00", 4), encUTF32LE},  // not UTF-16 little-endian
        {std::string("\x00\x00\xFE\xFF", 4), encUTF32BE},
        {"\xFF\xFE" "a", encUTF16LE},
        {"\xFE\xFF", encUTF16BE},
        {"ab\x1B$B\x24\x22\x1B(Bc\x82\xA0\x82\xA2", encJIS},  // escapes before any 8-bit byte win
        {"\x82\xA0\x82\xA2\x82\xA4", encSJIS},      // あいう
        {"\xA4\xA2\xA4\xA4\xA4\xA6", encEUC},       // あいう; as Shift_JIS six katakana scoring 0
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86", encUTF8},  // UTF-8 9 against Shift_JIS 8
        {"\xE3\x81\x82\xE3\x81\x84", encUTF8},      // あい: 6 and 6, a tie valid UTF-8 has a part in
        {"\xE3\x81\x82\xE3\x81", encUTF8},          // あ and a character cut by the end of the sample
        {"\x82\xA0\x82\xA2", encSJIS},              // not UTF-8: the tie rule does not reach it
        {"\x80", encAuto},                          // invalid everywhere
        {"\x8E\xB1\xA4\xA2", encEUC},               // half-width katakana pair and a kanji row byte pair
        {"\x8F\xA1\xA1", encEUC},                   // a three-byte character scores 3
        // Half-width katakana letters in Shift_JIS are valid EUC-JP kanji pairs too: they stay Shift_JIS
        // (ﾔﾏﾀﾞ, ｶﾀｶﾅ, ｱｲｳｴｵ with a comma, as an export writes them), while EUC-JP with a hiragana or a byte
        // above the katakana stays EUC-JP.
        {"\xD4\xCF\xC0\xDE", encAuto},
        {"\xB6\xC0\xB6\xC5", encAuto},
        {"1,\xB1\xB2\xB3\xB4\xB5,2\r\n", encAuto},
        {"\xBB\xB3\xC5\xC4\xA4\xB5\xA4\xF3", encEUC},  // 山田さん
        {"\xC5\xEC\xB5\xFE", encEUC},                // 東京: second bytes above 0xDF
    };
    for (const Case& c : cases) EXPECT_EQ(Detect(c.bytes), c.code) << c.bytes;
}

TEST(Encodedetect, EscapeAfterAnEightBitByteIsNotJis) {
    EXPECT_FALSE(IsJIS(reinterpret_cast<const unsigned char*>("\x82\xA0\x1B$B"), 4, 0));
    EXPECT_TRUE(IsJIS(reinterpret_cast<const unsigned char*>("a\x1B$(D"), 4, 0));
    EXPECT_FALSE(IsJIS(reinterpret_cast<const unsigned char*>("a\x1B$("), 3, 0));  // cut by the end
}

TEST(Encodedetect, CutCharactersAtTheEnd) {
    int score = 0;
    // A three-byte UTF-8 character cut after two valid bytes ends the sample, unscored; cut after an
    // invalid one it is invalid.
    const unsigned char cut[] = {'a', 0xE3, 0x81};
    EXPECT_TRUE(IsUTF8(cut, 2, score, 0));
    EXPECT_EQ(score, 0);
    const unsigned char cutBad[] = {'a', 0xE3, 0x41};
    EXPECT_FALSE(IsUTF8(cutBad, 2, score, 0));
    // A lead byte as the very last byte is taken alone and unscored.
    score = 0;
    const unsigned char lead[] = {0x82, 0xA0, 0x82};
    EXPECT_TRUE(IsSJIS(lead, 2, score, 0));
    EXPECT_EQ(score, 2);
    // EUC-JP: a three-byte character whose third byte is missing has its second byte checked.
    score = 0;
    const unsigned char euc[] = {0x8F, 0xA1};
    EXPECT_TRUE(IsEUC(euc, 1, score, 0));
    EXPECT_EQ(score, 0);
    const unsigned char eucBad[] = {0x8F, 0x41};
    EXPECT_FALSE(IsEUC(eucBad, 1, score, 0));
}

TEST(Encodedetect, InvalidTestsKeepTheirScoreAndIgnoredTestsAnswerNo) {
    // Valid UTF-8 scoring 3, then a byte that is not: the score stays and still counts in the comparison.
    std::string s = "\xE3\x81\x82\xFF";
    int score = 0;
    EXPECT_FALSE(IsUTF8(reinterpret_cast<const unsigned char*>(s.data()), 3, score, 0));
    EXPECT_EQ(score, 3);
    // Shift_JIS alone would win あいう; with its test off nothing does.
    EXPECT_EQ(Detect("\x82\xA0\x82\xA2\x82\xA4", ieSJIS), encAuto);
    EXPECT_EQ(Detect("\xEF\xBB\xBF", ieBOM), encUTF8);  // the mark's bytes read as one UTF-8 character
    EXPECT_EQ(Detect("\x1B$B", ieJIS), encAuto);
}
