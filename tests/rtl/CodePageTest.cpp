// CP932 stepping and conversion.
#include "rtl/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A typed yen sign (U+00A5), which CP932 has no byte for, becomes the full-width yen sign and reads back as a
// yen sign, never as the backslash 0x5C; a backslash stays one.
TEST(CodePage, AYenSignStaysAYenSign) {
    const AnsiString price = Utf16ToCp932(u"\u00A51,000");
    EXPECT_EQ(price, AnsiString("￥1,000"));
    EXPECT_EQ(Cp932ToUtf16(price), std::u16string(u"\uFFE51,000"));
    EXPECT_EQ(Utf16ToCp932(u"C:\\x"), AnsiString("C:\\x"));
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

namespace {
// The decoder's output for bytes fed in one piece, or in pieces of `step` bytes.
std::string Decode(TTextEncoding from, const std::string& bytes, size_t step = 0, int* replaced = nullptr) {
    Cp932Decoder d(from);
    std::string out;
    if (step == 0) step = bytes.size() + 1;
    for (size_t i = 0; i < bytes.size(); i += step) {
        size_t n = std::min(step, bytes.size() - i);
        d.Convert(bytes.data() + i, n, i + n == bytes.size(), out);
    }
    if (bytes.empty()) d.Convert("", 0, true, out);
    if (replaced) *replaced = d.Replaced();
    return out;
}
}  // namespace

TEST(Cp932Decoder, PiecesOfAnySizeGiveTheWholeText) {
    struct Case {
        TTextEncoding from;
        std::string bytes;
        std::string cp932;
        int replaced;
    } cases[] = {
        {teUtf8, u8"表ソｱ①～−a", "表ソｱ①～−a", 0},
        {teUtf8, u8"a😀b\xFF" "c", "a?b?c", 2},                 // outside CP932; invalid byte
        {teUtf16LE, std::string("\x68\x88\x3D\xD8\x00\xDE\x00\xD8" "a\0", 10), "表??a", 2},  // pair, lone surrogate
        {teUtf16BE, std::string("\x88\x68\0a", 4), "表a", 0},
        {teUtf32LE, std::string("\x68\x88\0\0" "a\0\0\0\xFF\xFF\xFF\xFF", 12), "表a?", 1},
        {teUtf32BE, std::string("\0\0\x88\x68", 4), "表", 0},
        {teEucJp, "\xC9\xBD\x8E\xB1\xAD\xA1\xFF" "a", "表ｱ①?a", 1},
        {teIso2022Jp, "a\x1B$B\x49\x3D\x2D\x21\x24\x22\x1B(Bb\x1B(I\x31\x1B(Bc", "a表?あbｱc", 1},
        {teUtf7, "+MEIwRA-x", "あいx", 0},
    };
    for (const Case& c : cases) {
        for (size_t step : {size_t(0), size_t(1), size_t(3)}) {
            int replaced = -1;
            EXPECT_EQ(Decode(c.from, c.bytes, step, &replaced), c.cp932) << c.from << " step " << step;
            EXPECT_EQ(replaced, c.replaced) << c.from << " step " << step;
        }
    }
}

TEST(Cp932Decoder, ACharacterCutAtTheEndIsDroppedAndResetStartsAfresh) {
    EXPECT_EQ(Decode(teUtf8, "a\xE8\xA1"), "a");
    EXPECT_EQ(Decode(teUtf16LE, std::string("a\0b", 3)), "a");
    Cp932Decoder d(teIso2022Jp);
    std::string out;
    d.Convert("\x1B$B\x49", 4, false, out);  // half a character of a two-byte set kept back
    d.Reset();
    d.Convert("ab", 2, true, out);
    EXPECT_EQ(out, "ab");
}

// The whole-text conversions to CP932 replace as the text reader does: one '?' per character that CP932
// lacks or that is invalid, whatever its length in UTF-8 or UTF-16, and one for a character cut off at the end.
TEST(CodePage, WholeTextsBecomeOneQuestionMarkPerCharacterLikeTheTextReader) {
    struct Case {
        std::string utf8;
        const char* cp932;
        bool valid;  // well-formed UTF-8, so that its UTF-16 form converts alike
    } cases[] = {
        {u8"表a", "表a", true},
        {u8"\ud55c\uae00", "??", true},              // two Hangul syllables, three bytes each
        {u8"x\U00020BB7y", "x?y", true},              // outside the BMP: four bytes, a surrogate pair in UTF-16
        {u8"\U0001F600\U0001F600", "??", true},
        {"a\xFF\xFE" "b", "a??b", false},              // two invalid bytes
        {"a\xE8\xA1" "b", "a?b", false},               // a character cut off by an ASCII byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp932(c.utf8).str(), c.cp932) << c.utf8;
        EXPECT_EQ(Decode(teUtf8, c.utf8), c.cp932) << c.utf8;
        if (c.valid) {
            EXPECT_EQ(Utf16ToCp932(Utf8ToUtf16(c.utf8)).str(), c.cp932) << c.utf8;
        }
    }
    // A text that ends inside a character: the one-shot conversion marks it (the reader of a file in pieces
    // drops it).
    EXPECT_EQ(Utf8ToCp932("a\xE8\xA1").str(), "a?");
    EXPECT_EQ(Utf16ToCp932(UnicodeString(u"a\xD842")).str(), "a?");
    std::string many;
    for (int i = 0; i < 1000; ++i) many += u8"\U00020BB7";
    EXPECT_EQ(Utf8ToCp932(many).str(), std::string(1000, '?'));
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
