// CP932 stepping and conversion.
#include "rtl/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

TEST(CodePage, EveryDoubleByteCodeRoundTripsThroughUtf16) {
    int converted = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            AnsiString s(bytes, 2);
            UnicodeString u = Cp932ToUtf16(s);
            if (u.size() != 1 || u[0] == 0xFFFD) continue;  // unassigned code
            ++converted;
            AnsiString back = Utf16ToCp932(u);
            // CP932 maps a few duplicate codes (NEC and IBM extensions) onto one Unicode character; the
            // way back gives the preferred code, which must again mean the same character.
            if (back != s) {
                EXPECT_EQ(Cp932ToUtf16(back), u) << std::hex << lead << " " << trail;
            }
        }
    }
    EXPECT_GT(converted, 7000);
}

TEST(CodePage, Utf8AndUtf16Conversions) {
    AnsiString s = "表計算ｱｲｳ abc";
    std::string u8 = Cp932ToUtf8(s);
    EXPECT_EQ(u8, std::string(u8"表計算ｱｲｳ abc"));  // u8 literals stay UTF-8 whatever the execution charset
    EXPECT_EQ(Utf8ToCp932(u8), s);
    EXPECT_EQ(Utf16ToCp932(Cp932ToUtf16(s)), s);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(u8)), u8);
    // A broken lead byte at the end does not stop the conversion.
    AnsiString broken = AnsiString("a") + AnsiString("\x95", 1);
    EXPECT_EQ(Cp932ToUtf16(broken).size(), 2u);
}

TEST(CodePage, CuttingNeverSplitsACharacter) {
    AnsiString s = "a表b";  // 61 95 5C 62
    EXPECT_EQ(MbcsCutLength(s.c_str(), s.Length(), 2), 1);
    EXPECT_EQ(MbcsCutLength(s.c_str(), s.Length(), 3), 3);
    EXPECT_EQ(MbcsCutLength(s.c_str(), s.Length(), 10), 4);
    EXPECT_FALSE(IsTrailByteAt(s.c_str(), s.Length(), 1));
    EXPECT_TRUE(IsTrailByteAt(s.c_str(), s.Length(), 2));  // the 0x5C of 表
    EXPECT_FALSE(IsTrailByteAt(s.c_str(), s.Length(), 3));
    const char* p = s.c_str();
    EXPECT_EQ(MbcsCharLen(p + 1, p + s.Length()), 2);
    EXPECT_EQ(MbcsCharLen(p + 1, p + 2), 1);  // a lead byte with nothing after it
}

namespace {
// A static object whose destructor converts text, as code that removes work files at exit does.
struct ConvertsAtExit {
    ~ConvertsAtExit() {
        if (Cp932ToUtf8("表") != std::string(u8"表")) std::abort();
    }
} g_convertsAtExit;
}  // namespace

TEST(CodePage, ConversionWorksOnEveryThreadAndAfterThreadExit) {
    std::string fromThread;
    std::thread t([&] { fromThread = Cp932ToUtf8("漢字"); });
    t.join();
    EXPECT_EQ(fromThread, std::string(u8"漢字"));
    (void)g_convertsAtExit;
}

TEST(CodePage, RoundTripKeysEqualUtf16Texts) {
    // Plain texts come back as they are; the duplicate codes of the vendor extensions become the codes
    // UTF-16 maps back to, so texts equal in UTF-16 get one key.
    const AnsiString plain("東京 abc ｱｲｳ 123");
    EXPECT_EQ(Cp932RoundTrip(plain).str(), plain.str());
    const AnsiString necApprox("\x87\x90", 2);  // ≒ in the NEC row 13
    const AnsiString jisApprox("\x81\xE0", 2);  // ≒ in the standard rows
    EXPECT_EQ(Cp932ToUtf16(necApprox), Cp932ToUtf16(jisApprox));
    EXPECT_EQ(Cp932RoundTrip("a" + necApprox + "b").str(), ("a" + jisApprox + "b").str());
    const AnsiString ibm("\xED\x40", 2);  // a kanji of the NEC-selected IBM extension
    EXPECT_EQ(Cp932RoundTrip(ibm).str(), Utf16ToCp932(Cp932ToUtf16(ibm)).str());
    EXPECT_NE(Cp932RoundTrip(ibm).str(), ibm.str());
    // A lead byte at the very end cannot be read.
    const AnsiString cut("x\x82", 2);
    EXPECT_EQ(Cp932RoundTrip(cut).str(), Utf16ToCp932(Cp932ToUtf16(cut)).str());
    EXPECT_EQ(Cp932RoundTrip("").str(), "");
}
