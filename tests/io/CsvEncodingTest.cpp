// CCsvFile on encodings: automatic detection with byte order marks, conversion of every Japanese and
// Unicode encoding to Shift_JIS, the user's choice, cut and unmappable characters, and blocks of a large file.
#include <gtest/gtest.h>

#include <string>

#include "CsvTestUtil.h"
#include "io/CsvFile.h"
#include "io/Encodedetect.h"
#include "rtl/CodePage.h"

using CsvEncoding = CsvDirTest;

namespace {
const AnsiString kText = "名前,数量\r\n\"表,ソ\",１２\r\nｱｲｳ,x　\r\n,\r\n末尾\r\n";

std::string Utf16(const AnsiString& s, bool bigEndian) {
    std::string out;
    for (char16_t u : Cp932ToUtf16(s)) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

std::string Utf32(const AnsiString& s, bool bigEndian) {
    std::string out;
    for (char16_t u : Cp932ToUtf16(s)) {  // no surrogates in the sample
        std::string unit = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8), '\0', '\0'};
        out += bigEndian ? std::string(unit.rbegin(), unit.rend()) : unit;
    }
    return out;
}
}  // namespace

TEST_F(CsvEncoding, UnicodeFormsReadLikeShiftJis) {
    Records want = Read(kText.str());
    ASSERT_EQ(want.size(), 5u);
    struct Case {
        std::string bytes;
        int code;
    } cases[] = {
        {kText.str(), 0},
        {std::string("\xFF\xFE") + Utf16(kText, false), 3},
        {std::string("\xFE\xFF") + Utf16(kText, true), 4},
        {Cp932ToUtf8(kText), 5},
        {"\xEF\xBB\xBF" + Cp932ToUtf8(kText), 6},
        {std::string("\xFF\xFE\0\0", 4) + Utf32(kText, false), 7},
        {std::string("\0\0\xFE\xFF", 4) + Utf32(kText, true), 8},
    };
    for (const Case& c : cases) {
        CCsvFile csv;
        ASSERT_TRUE(csv.Open(Write("u.csv", c.bytes), "rb"));
        EXPECT_EQ(ReadAll(csv), want) << c.code;
        EXPECT_EQ(csv.GetEncodeCode(), c.code);
        csv.Rewind();  // the mark is passed over again
        EXPECT_EQ(ReadAll(csv), want) << c.code;
    }
}

TEST_F(CsvEncoding, OtherJapaneseEncodingsAreConverted) {
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        Records records;
    } cases[] = {
        {"EUC-JP with half-width katakana and an NEC row", "\xA4\xA2\xA4\xA4,\xA4\xA6\x8E\xB1\xAD\xA1\r\n", 1,
         {{"あい", "うｱ①"}}},
        {"ISO-2022-JP", "\x1B$B\x24\x22\x24\x24\x1B(B,a\r\n\x1B(I\x31\x1B(B,b\r\n", 2, {{"あい", "a"}, {"ｱ", "b"}}},
        {"ISO-2022-JP with a character iconv lacks", "\x1B$B\x2D\x21\x24\x22\x1B(B,c\r\n", 2, {{"?あ", "c"}}},
        {"UTF-7", "+MEIwRA-,x\r\n", 9, {{"あい", "x"}}},
        {"ASCII that only looks like UTF-7", "tel,+81-3-1234\r\n", 0, {{"tel", "+81-3-1234"}}},
        {"pure ASCII", "a,b\r\n", 0, {{"a", "b"}}},
    };
    for (const Case& c : cases) {
        CCsvFile csv;
        ASSERT_TRUE(csv.Open(Write("j.csv", c.bytes), "rb"));
        EXPECT_EQ(ReadAll(csv), c.records) << c.name;
        EXPECT_EQ(csv.GetEncodeCode(), c.code) << c.name;
    }
}

TEST_F(CsvEncoding, OnlyTheFirstBytesAreJudged) {
    // 1200 bytes of ASCII, then Shift_JIS: judged undecided, so read as Shift_JIS bytes.
    std::string text;
    for (int i = 0; i < 400; ++i) text += "x\r\n";
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(Write("late.csv", text + "表,ｱ\r\n"), "rb"));
    Records records = ReadAll(csv);
    EXPECT_EQ(csv.GetEncodeCode(), 0);
    ASSERT_EQ(records.size(), 401u);
    EXPECT_EQ(records.back(), (std::vector<std::string>{"表", "ｱ"}));
}

TEST_F(CsvEncoding, ChosenEncodingsCutAndUnmappableCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        int choice;
        Records records;
    } cases[] = {
        {"UTF-16 without a mark", Utf16("表,ソ", false), 3, {{"表", "ソ"}}},
        {"UTF-8 chosen for ASCII-looking text", u8"a,é", 2, {{"a", "?"}}},
        {"Shift_JIS chosen keeps a UTF-8 mark as bytes", "\xEF\xBB\xBF" "a", 1, {{"\xEF\xBB\xBF" "a"}}},
        {"UTF-8 cut inside a character", "a,\xE3\x81", 2, {{"a", ""}}},
        {"UTF-16 cut inside a unit", std::string("a\0,\0b\0c", 7), 3, {{"a", "b"}}},
        {"UTF-8 character outside CP932", u8"a😀b,c", 2, {{"a?b", "c"}}},
        {"invalid UTF-8 byte", "a\xFF" "b,c", 2, {{"a?b", "c"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes, ',', c.choice), c.records) << c.name;
}

TEST_F(CsvEncoding, CharactersSplitBetweenBlocksReadWhole) {
    // Lines of 15 UTF-8 bytes: 65536 is no multiple, so the blocks end inside characters.
    std::string sjis, utf8, jis;
    for (int i = 0; i < 20000; ++i) sjis += "表ソ,ａｂ\r\n";
    utf8 = Cp932ToUtf8(sjis);
    // ISO-2022-JP lines of one long two-byte run, so that a block ends inside it.
    std::string run;
    for (int i = 0; i < 4000; ++i) run += "\x24\x22";
    for (int i = 0; i < 20; ++i) jis += "\x1B$B" + run + "\x1B(B\r\n";

    Records want = Read(sjis);
    ASSERT_EQ(want.size(), 20000u);
    EXPECT_EQ(Read(utf8), want);
    EXPECT_EQ(Read("\xFE\xFF" + Utf16(sjis, true)), want);
    Records jisRecords = Read(jis);
    ASSERT_EQ(jisRecords.size(), 20u);
    std::string a;
    for (int i = 0; i < 4000; ++i) a += "あ";
    for (const auto& r : jisRecords) EXPECT_EQ(r, std::vector<std::string>{a});
}

TEST(CsvEncodingChoices, ChoiceIndexesMapToCodes) {
    EXPECT_EQ(CCsvFile::GetEncodeTypeString(), u"自動判定\r\nシフトJIS\r\nUTF-8\r\nUnicode");
    CCsvFile csv;
    const int codes[] = {-1, 0, 5, 3, -1, -1};
    const int choices[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        csv.SetEncodeType(choices[i]);
        EXPECT_EQ(csv.GetEncodeCode(), codes[i]) << choices[i];
    }
}

// UTF-8 without a mark read under automatic detection: a file of just あい (which scores as Shift_JIS does),
// and files whose judged first bytes end inside a character, at each of its bytes.
TEST_F(CsvEncoding, Utf8WhoseSampleEndsInsideACharacterIsReadAsUtf8) {
    EXPECT_EQ(Read(u8"あい"), (Records{{"あい"}}));
    for (size_t pad = 0; pad < 3; ++pad) {
        std::string utf8(pad, 'a'), sjis(pad, 'a');
        while (utf8.size() < 1200) utf8 += u8"表", sjis += "表";
        utf8 += "\r\n";
        CCsvFile csv;
        ASSERT_TRUE(csv.Open(Write("cut.csv", utf8), "rb"));
        EXPECT_EQ(ReadAll(csv), (Records{{sjis}})) << pad;
        EXPECT_EQ(csv.GetEncodeCode(), encUTF8) << pad;
    }
}
