// CJconv: the Shift_JIS and EUC-JP arithmetic, checked against fixed pairs and, over all of JIS X 0208,
// against the system's iconv.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "query/remote/Jconv.h"

namespace {

std::string Hex(const AnsiString& s) {
    std::string out;
    char buf[4];
    for (int i = 1; i <= s.Length(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(s[i]));
        out += buf;
    }
    return out;
}

// One Shift_JIS text through iconv's Shift_JIS (JIS X 0208 only) to EUC-JP; empty when iconv refuses it.
std::string IconvSjisToEuc(const std::string& in) {
    iconv_t cd = iconv_open("EUC-JP", "SHIFT_JIS");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    char out[16];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size(), room = sizeof out;
    char* dst = out;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    return r == static_cast<size_t>(-1) ? std::string() : std::string(out, static_cast<size_t>(dst - out));
}

}  // namespace

TEST(CJconv, ConvertsBothWays) {
    struct Case {
        const char* sjis;
        const char* euc;
    };
    const Case cases[] = {
        {"abc 123,\"x\"", "abc 123,\"x\""},       // ASCII passes unchanged
        {"\x82\xA0", "\xA4\xA2"},                 // あ
        {"\x8A\xBF", "\xB4\xC1"},                 // 漢
        {"\x81\x40", "\xA1\xA1"},                 // ideographic space, row 1 cell 1
        {"\xEA\xA4", "\xF4\xA6"},                 // the last kanji of JIS X 0208
        {"\x87\x40", "\xAD\xA1"},                 // a row-13 character outside JIS X 0208 by the same arithmetic
        {"\xB1", "\x8E\xB1"},                     // half-width katakana takes two bytes
        {"\xB1\xB2\xDF", "\x8E\xB1\x8E\xB2\x8E\xDF"},
        {"x\x95\x5Cy", "x\xC9\xBDy"},             // 表: a trail byte equal to '\' is no character of its own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(CJconv::StoU(c.sjis)), Hex(c.euc)) << Hex(c.sjis);
        EXPECT_EQ(Hex(CJconv::UtoS(c.euc)), Hex(c.sjis)) << Hex(c.euc);
    }
    EXPECT_EQ(CJconv::StoU(AnsiString()), AnsiString());
    EXPECT_EQ(CJconv::UtoS(AnsiString()), AnsiString());
    EXPECT_EQ(CJconv::jtos(0x2422), 0x82A0u);
    EXPECT_EQ(CJconv::stou(0x82A0), 0xA4A2u);
}

TEST(CJconv, LeadByteWithoutItsPairStopsAtTheEnd) {
    EXPECT_EQ(Hex(CJconv::StoU("ab\x82")), Hex("ab"));
    EXPECT_EQ(Hex(CJconv::StoU("\x82\xA0\x8A")), Hex("\xA4\xA2"));
    EXPECT_EQ(Hex(CJconv::UtoS("ab\xA4")), Hex("ab"));
    EXPECT_EQ(Hex(CJconv::UtoS("ab\x8E")), Hex("ab"));
    // JIS X 0212 is not recognised: 0x8F pairs with the byte after it, and the third byte is the lead of a
    // pair of its own (without its second byte here).
    EXPECT_EQ(Hex(CJconv::UtoS("\x8F\xA2\xAF")), Hex(CJconv::UtoS("\x8F\xA2")));
    EXPECT_EQ(CJconv::UtoS("\x8F\xA2").Length(), 2);
}

TEST(CJconv, BufferFormsFitTheirBounds) {
    // Half-width katakana only: EUC-JP doubles the length, the most StoU ever needs.
    const char* kana = "\xB1\xB2\xB3\xB4";
    std::vector<char> euc(2 * std::strlen(kana) + 2, '\x7F');
    CJconv::StoU(euc.data(), kana);
    EXPECT_EQ(std::strlen(euc.data()), 8u);
    std::vector<char> back(std::strlen(euc.data()) + 2, '\x7F');
    CJconv::UtoS(back.data(), euc.data());
    EXPECT_STREQ(back.data(), kana);
    char empty[2] = {'x', 'x'};
    CJconv::StoU(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
}

TEST(CJconv, EveryJisX0208CharacterIsTheStandardMappingBothWays) {
    int checked = 0;
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            unsigned s = CJconv::jtos(row << 8 | cell);
            std::string sjis{static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
            std::string euc{static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
            ASSERT_EQ(Hex(CJconv::StoU(AnsiString(sjis))), Hex(AnsiString(euc))) << std::hex << row << cell;
            ASSERT_EQ(Hex(CJconv::UtoS(AnsiString(euc))), Hex(AnsiString(sjis)));
            ASSERT_EQ(CJconv::stou(s), (row | 0x80) << 8 | (cell | 0x80));
            std::string standard = IconvSjisToEuc(sjis);
            if (standard.empty()) continue;  // a cell JIS X 0208 leaves unassigned
            ASSERT_EQ(Hex(AnsiString(standard)), Hex(AnsiString(euc)));
            ++checked;
        }
    }
    EXPECT_GT(checked, 6800);  // every assigned character of JIS X 0208 was compared with iconv
}
