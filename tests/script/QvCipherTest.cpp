#include <gtest/gtest.h>

#include <string>

#include "FuncTestUtil.h"
#include "rtl/Stream.h"
#include "script/crypto/BlowFish.h"
#include "script/crypto/QvCipher.h"
#include "script/crypto/QvCipherFuncs.h"

namespace {

using F = TQvCipherFuncs;

AnsiString Bytes(const char* data, int length) { return AnsiString(data, length); }

std::string Pattern(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(i);
    return s;
}

}  // namespace

TEST(QvCipher, Base64GroupsPaddingAndLines) {
    CQvCipher c;
    EXPECT_EQ(c.encode_bs64(AnsiString("M")), "TQ==");
    EXPECT_EQ(c.encode_bs64(AnsiString("Ma")), "TWE=");
    EXPECT_EQ(c.encode_bs64(AnsiString("Man")), "TWFu");
    EXPECT_EQ(c.encode_bs64(AnsiString()), "");
    // 54 bytes fill one line of 72 characters; the 55th starts a second line.
    AnsiString line = c.encode_bs64(AnsiString(Pattern(54)));
    EXPECT_EQ(line.Length(), 72);
    EXPECT_EQ(line.Pos("\r"), 0);
    EXPECT_EQ(c.encode_bs64(AnsiString(Pattern(55))),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1\r\nNg==");
    c.SetLineMax(8);  // two groups per line
    EXPECT_EQ(c.encode_bs64(AnsiString("ManMan!")), "TWFuTWFu\r\nIQ==");
    c.SetLineMax(0);  // below 4 counts as 4: one group per line, and no division by zero
    EXPECT_EQ(c.encode_bs64(AnsiString("ManMa")), "TWFu\r\nTWE=");
}

TEST(QvCipher, Base64DecodersDifferInLineEndsAndLeftoverBits) {
    CQvCipher c;
    const struct {
        const char* text;
        const char* asText;  // decode_bs64(text): CR and LF skipped, leftover bits dropped
        const char* asHex;   // bs642hex (the buffer form): CR and LF read as 0, leftover bits make a byte
    } cases[] = {
        {"TWE=", "Ma", "4D61"},
        {"TW\r\nE=", "Ma", "4D600010"},
        {"TWF", "Ma", "4D6140"},
        {"TQ", "M", "4D"},
        {"TWE=TWFu", "Ma", "4D61"},  // reading ends at the first '='
        {"", "", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(c.decode_bs64(AnsiString(k.text)), k.asText);
        EXPECT_EQ(c.bs642hex(k.text), k.asHex);
    }
    TMemoryStream stream;
    stream.Write("x", 1);
    EXPECT_EQ(c.decode_bs64(AnsiString("TWFu"), &stream), 3);
    EXPECT_EQ(stream.Bytes(), "xMan");
    EXPECT_EQ(c.encode_bs64(&stream), "eE1hbg==");
}

TEST(QvCipher, CharactersOf62And63) {
    CQvCipher c;
    const AnsiString bytes = Bytes("\xFB\xFF\xBE", 3);
    EXPECT_EQ(c.encode_bs64(bytes), "+/++");
    EXPECT_EQ(c.decode_bs64(AnsiString("-_--")), Bytes("\xFC\x0F\xFF", 3));  // '-' is 63, '_' outside: 0
    c.SetChar6263('-', '_');
    EXPECT_EQ(c.encode_bs64(bytes), "-_--");
    EXPECT_EQ(c.decode_bs64(AnsiString("-_--")), bytes);  // 62 is tested first: '-' now means 62
    EXPECT_EQ(c.decode_bs64(AnsiString("+/++")), bytes);  // the standard characters still read
}

TEST(QvCipher, Hexadecimal) {
    CQvCipher c;
    EXPECT_EQ(CQvCipher::encode_hex(Bytes("\x00\xFF\x4D", 3)), "00FF4D");
    EXPECT_EQ(CQvCipher::hex2bin("00410042"), Bytes("\0A\0B", 4));
    EXPECT_EQ(CQvCipher::hex2bin("4d6"), "M");  // the digit without a partner is ignored
    EXPECT_EQ(CQvCipher::hex2bin("zz4G"), Bytes("\x00\x40", 2));  // other characters count 0
    EXPECT_EQ(c.hex2bs64("4D61"), "TWE=");
    EXPECT_EQ(c.hex2bs64("4D6"), "TQ==");
    EXPECT_EQ(c.hex2bs64(""), "");
}

TEST(QvCipher, BlowfishRoundsAndLittleEndianBlocks) {
    // Published vectors on the two halves as words.
    CBlowFish fish;
    const unsigned char key[] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    ASSERT_TRUE(fish.Initialize(key, 8));
    uint32_t left = 0x01234567, right = 0x89ABCDEF;
    fish.Blowfish_encipher(&left, &right);
    EXPECT_EQ(left, 0x0ACEAB0Fu);
    EXPECT_EQ(right, 0xC6A0A28Du);
    fish.Blowfish_decipher(&left, &right);
    EXPECT_EQ(left, 0x01234567u);
    EXPECT_EQ(right, 0x89ABCDEFu);

    // Bytes 0-3 and 4-7 are the halves, least significant byte first.
    EXPECT_EQ(CQvCipher::Encode(Bytes("\0\0\0\0\0\0\0\0", 8), Bytes("\0\0\0\0\0\0\0\0", 8)), "4597F94E78DD9861");
    EXPECT_EQ(CQvCipher::Encode(Bytes("\x30\0\0\0\0\0\0\0", 8), Bytes("\0\0\0\x10\x01\0\0\0", 8)),
              "9A6F857DF2633061");

    // Key bytes beyond the first 72 take no part.
    std::string longKey = Pattern(72);
    EXPECT_EQ(CQvCipher::Encode(AnsiString(longKey + "tail"), "text"), CQvCipher::Encode(AnsiString(longKey), "text"));
    EXPECT_EQ(CBlowFish::GetOutputLength(0), 0u);
    EXPECT_EQ(CBlowFish::GetOutputLength(9), 16u);
}

TEST(QvCipher, KeyedCipherRoundTripsWholePlaintexts) {
    const AnsiString key("secret");
    for (const AnsiString& text :
         {AnsiString("a"), AnsiString("12345678"), AnsiString("123456789"), Bytes("a\0b", 3), Bytes("\0\0x", 3),
          Bytes("12345678\0", 9), AnsiString("日本語のテキスト")}) {
        SCOPED_TRACE(text.str());
        AnsiString hex = CQvCipher::Encode(key, text);
        EXPECT_EQ(hex.Length(), static_cast<int>(CBlowFish::GetOutputLength(text.Length())) * 2);
        EXPECT_EQ(CQvCipher::Decode(key, hex), text);  // zero bytes inside the text come back
        EXPECT_NE(CQvCipher::Decode("other", hex), text);
    }
    EXPECT_EQ(CQvCipher::Encode(key, "").Length(), 0);
    EXPECT_EQ(CQvCipher::Decode(key, ""), "");
    // An empty key has no key schedule: empty results instead of a division by zero.
    EXPECT_EQ(CQvCipher::Encode("", "text"), "");
    EXPECT_EQ(CQvCipher::Decode("", "4597F94E78DD9861"), "");
}

TEST(QvCipher, CombineAndCombineKey) {
    EXPECT_EQ(CQvCipher::Combine("ABC", "vwxyz"), "AvBwCxyz");
    EXPECT_EQ(CQvCipher::Combine("vwxyz", "ABC"), "vAwBxCyz");
    EXPECT_EQ(CQvCipher::Combine("", "ab"), "ab");
    EXPECT_EQ(CQvCipher::CombineKey("ABCDEF", "uvwxyz"), "AvDy");
    EXPECT_EQ(CQvCipher::CombineKey("AB", "uvwxyz"), "AvBy");  // the shorter text is read cyclically
    EXPECT_EQ(CQvCipher::CombineKey("", ""), "");
    EXPECT_EQ(CQvCipher::CombineKey("", "abc"), "");  // one empty operand: empty, not a division by zero
    EXPECT_EQ(CQvCipher::CombineKey("abc", ""), "");
}

TEST(QvCipherFuncs, ScriptFunctions) {
    const struct {
        AnsiString (*f)(TStringList*);
        std::initializer_list<const char*> args;
        const char* result;
    } cases[] = {
        {F::QvFuncEncode, {"a", "b"}, "No Support!"},
        {F::QvFuncEncodeBs64, {"Man"}, "TWFu"},
        {F::QvFuncEncodeBs64, {}, ""},
        {F::QvFuncDecodeBs64, {"TWE="}, "Ma"},
        {F::QvFuncBs642Hex, {"TWE="}, "4D61"},
        {F::QvFuncBs642Hex, {}, ""},
        {F::QvFuncHex2Bs64, {"4D6"}, "TQ=="},
        {F::QvFuncHex2Bin, {"4142"}, "AB"},
        {F::QvFuncDigest, {""}, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {F::QvFuncDigest, {"abc"}, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {F::QvFuncDigest, {}, ""},
        {F::QvFuncCombine, {"QUJD", "dnd4eXo="}, "QXZCd0N4eXo="},
        {F::QvFuncCombine, {"QUJD"}, ""},
        {F::QvFuncCombineKey, {"QUJD", ""}, ""},
        {F::QvFuncHex2Dec, {"FF"}, "255"},
        {F::QvFuncHex2Dec, {"FFFFFFFF"}, "-1"},
        {F::QvFuncHex2Dec, {" 0x1fz"}, "31"},
        {F::QvFuncHex2Dec, {"xyz"}, ""},
        {F::QvFuncDec2Hex, {"255"}, "FF"},
        {F::QvFuncDec2Hex, {"255", "4"}, "00FF"},
        {F::QvFuncDec2Hex, {"255", "-4"}, "FF  "},
        {F::QvFuncDec2Hex, {"255", "w"}, "FF"},
        {F::QvFuncDec2Hex, {"-1"}, "FFFFFFFF"},
        {F::QvFuncDec2Hex, {"abc"}, ""},
        {F::QvFuncDecode, {"a2V5"}, ""},
    };
    for (const auto& c : cases) {
        TStringList args;
        for (const char* a : c.args) args.Add(a);
        EXPECT_EQ(c.f(&args), c.result) << (c.args.size() ? *c.args.begin() : "");
    }
    // A huge width is capped instead of making a text of a gigabyte.
    EXPECT_EQ(Call(F::QvFuncDec2Hex, {"1", "2000000000"}).Length(), 255);
    // decode takes its key in Base64: a2V5 is "key".
    AnsiString hex = CQvCipher::Encode("key", "plain text");
    EXPECT_EQ(Call(F::QvFuncDecode, {"a2V5", hex.c_str()}), "plain text");
}
