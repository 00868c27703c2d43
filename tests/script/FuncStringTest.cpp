/*
 * Checks the text handlers on texts that mix single-byte and double-byte characters. Positions and
 * lengths count bytes from 1, yet searches, cuts and separators must treat a double-byte character
 * as a unit, because its second byte can equal an ASCII letter or a backslash. The remaining tests
 * cover comparing, width folding, bit texts, quoting, hex and comma texts. FuncCsvDec stands
 * apart: it also takes a hook through which it hands values to the host.
 */
#include <gtest/gtest.h>

#include "FuncTestUtil.h"
#include "script/functions/FuncString.h"

namespace {
using S = TQvFuncString;
}

TEST(FuncString, CutsCountBytesAndKeepCharactersWhole) {
    EXPECT_EQ(Call(S::FuncSubString, {"日本語abc", "7"}), "abc");
    // A start of 0 counts as 1.
    EXPECT_EQ(Call(S::FuncSubString, {"abcdef", "0", "2"}), "ab");
    EXPECT_EQ(Call(S::FuncSubString, {"abcdef", "2", "3"}), "bcd");
    EXPECT_EQ(Call(S::FuncSubString, {"abc", "5"}), "");
    EXPECT_EQ(Call(S::FuncSubString, {"abc", "2", "0"}), "");
    EXPECT_EQ(Call(S::FuncSubString, {"abc"}), "");
    EXPECT_EQ(Call(S::FuncSubString, {"日本語", "1", "3"}), "日");    // the half of 本 is left out
    // Four bytes from byte 2 are the second half of 日, the whole of 本 and the first half of 語.
    EXPECT_EQ(Call(S::FuncSubString, {"日本語", "2", "4"}), "本");    // so is the half of 日
    EXPECT_EQ(Call(S::FuncSubString, {"a日本", "2", "2"}), "日");
    EXPECT_EQ(Call(S::FuncStrLen, {"日本"}), "4");
    EXPECT_EQ(Call(S::FuncStrLen, {"ab日本"}), "6");
    EXPECT_EQ(Call(S::FuncStrLen, {}), "0");
    EXPECT_EQ(Call(S::FuncStrRep, {"ab", "3"}), "ababab");
    EXPECT_EQ(Call(S::FuncStrRep, {"ab", "x"}), "");
    // Two bytes repeated 2000000000 times would need 4000000000 bytes, more than a signed 32-bit
    // length can hold.
    EXPECT_EQ(Call(S::FuncStrRep, {"ab", "2000000000"}), "");  // beyond the size of a text
}

TEST(FuncString, SearchesMatchWholeCharacters) {
    // Matches do not overlap: after one at 1 the search goes on at 3.
    EXPECT_EQ(Call(S::FuncStrNStr, {"aaaa", "aa"}), "2");
    EXPECT_EQ(Call(S::FuncStrNStr, {"aaaa", ""}), "0");
    EXPECT_EQ(Call(S::FuncStrNStr, {"a"}), "0");
    // The arguments are text, start, search text and which match to take; the second "bc" begins
    // at byte 5.
    EXPECT_EQ(Call(S::FuncStrStr, {"abcabc", "1", "bc", "2"}), "5");
    EXPECT_EQ(Call(S::FuncStrStr, {"abcabc", "3", "bc"}), "5");
    EXPECT_EQ(Call(S::FuncStrStr, {"abcabc", "1", "bc", "3"}), "0");
    EXPECT_EQ(Call(S::FuncStrStr, {"abcabc", "1", "bc", "0"}), "0");
    EXPECT_EQ(Call(S::FuncStrStr, {"abc", "0", "a"}), "1");
    EXPECT_EQ(Call(S::FuncStrStr, {"abc", "1"}), "0");
    // ア is 0x83 0x41: its second byte is no "A", and 表 (0x95 0x5C) holds no backslash.
    EXPECT_EQ(Call(S::FuncStrStr, {"アA", "1", "A"}), "3");
    EXPECT_EQ(Call(S::FuncStrNStr, {"アアA", "A"}), "1");
    EXPECT_EQ(Call(S::FuncStrStr, {"日本語の本", "1", "本", "2"}), "9");
    EXPECT_EQ(Call(S::FuncStrExc, {"a-b-c", "-", "+"}), "a+b+c");
    EXPECT_EQ(Call(S::FuncStrExc, {"a-b-c", "-"}), "abc");
    // An empty search text matches nowhere, so the text comes back as it is.
    EXPECT_EQ(Call(S::FuncStrExc, {"a-b-c", ""}), "a-b-c");
    EXPECT_EQ(Call(S::FuncStrExc, {"表\\x", "\\", "/"}), "表/x");
    EXPECT_EQ(Call(S::FuncStrExc, {"a"}), "");
}

TEST(FuncString, Separating) {
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "2"}), "b");
    // A negative index counts from the end, so -1 is the last piece.
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "-1"}), "c");
    // A range that runs past the last piece is clipped to it.
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "2", "5"}), "b,c");
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "1", "2"}), "a,b");
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "4"}), "");
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "-4"}), "");
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b,c", ",", "0"}), "");
    // The second piece is empty, and the separator before it is not written either.
    EXPECT_EQ(Call(S::FuncStrSep, {"a,,b", ",", "1", "2"}), "a");
    EXPECT_EQ(Call(S::FuncStrSep, {"a,b", "", "1"}), "");
    EXPECT_EQ(Call(S::FuncStrSep, {"東京、大阪；名古屋", "、；", "2"}), "大阪");
    EXPECT_EQ(Call(S::FuncStrSep, {"東京、大阪；名古屋", "；、", "-1"}), "名古屋");
    // A separator character is matched whole: the second byte of 表 is no backslash.
    EXPECT_EQ(Call(S::FuncStrSep, {"表\\裏", "\\", "1"}), "表");
    EXPECT_EQ(Call(S::FuncStrSepRev, {"a,b,c", ",;"}), "c,b,a");
    // The separators are turned round along with the pieces, so ";" now comes first.
    EXPECT_EQ(Call(S::FuncStrSepRev, {"a,b;c", ",;"}), "c;b,a");
    EXPECT_EQ(Call(S::FuncStrSepRev, {"a,b,", ",;"}), ",b,a");
    EXPECT_EQ(Call(S::FuncStrSepRev, {"東京、大阪", "、"}), "大阪、東京");
    EXPECT_EQ(Call(S::FuncStrSepRev, {"abc"}), "");
}

TEST(FuncString, CompareTrimCatPath) {
    EXPECT_EQ(Call(S::FuncStrCmp, {"a", "b"}), "-1");
    EXPECT_EQ(Call(S::FuncStrCmp, {"b", "a"}), "1");
    EXPECT_EQ(Call(S::FuncStrCmp, {"a", "a"}), "0");
    // A missing text compares as empty.
    EXPECT_EQ(Call(S::FuncStrCmp, {"a"}), "1");
    EXPECT_EQ(Call(S::FuncStrCmp, {}), "0");
    EXPECT_EQ(Call(S::FuncStrCmp, {"ｱ", "ア"}), "1");  // U+FF71 after U+30A2
    // Single-width and double-width spaces go at both ends, but a tab is kept and also shields
    // what stands before it.
    EXPECT_EQ(Call(S::FuncTrim, {"　 a b\t　 "}), "a b\t");
    EXPECT_EQ(Call(S::FuncTrim, {}), "");
    EXPECT_EQ(Call(S::FuncStrCat, {"a", "日本", "c"}), "a日本c");
    EXPECT_EQ(Call(S::FuncPathStr, {"a/b"}), "a//b");
    EXPECT_EQ(Call(S::FuncNullStr, {"x"}), "");
}

TEST(FuncString, FoldingWidthsAndKana) {
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ａｂｃ　１２３", "ABC123"}, {"ｶﾞｷﾞﾊﾟ", "ガギパ"},    {"ｳﾞ", "ヴ"},
        {"ｱﾞ", "ア゛"},               {"a b", "AB"},            {"１８／４／１", "18/4/1"},
        {"！＃￥～‐", "!#\\~-"},      {"ｱｲｳｴｵﾝ", "アイウエオン"}, {"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
        {"ｿﾞ｡ｰ", "ゾ。ー"},           {"漢字z", "漢字Z"},        {"ﾟ", "°"},
        {"ｶﾞｽ代　１２３ｴﾝ(税込)", "ガス代123エン(税込)"},    {"表ﾞ", "表゛"},
    };
    // Double-width letters and digits become single-width, letters turn to upper case, spaces go,
    // and single-width kana become double-width. A sound mark merges with the kana before it where
    // a joined character exists, as in ガ; otherwise it stays as a character of its own, as after
    // ア.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Call(S::FuncCleanse, {c.text}), c.folded);
    }
}

TEST(FuncString, BitTexts) {
    EXPECT_EQ(Call(S::FuncStrOr, {"1010", "0110"}), "1110");
    // The shorter text is filled with 0 on the right: 1010 and 0110 give 0010.
    EXPECT_EQ(Call(S::FuncStrAnd, {"1010", "011"}), "0010");
    EXPECT_EQ(Call(S::FuncStrXor, {"1", "111"}), "011");
    EXPECT_EQ(Call(S::FuncStrOr, {"1x0"}), "1x0");
    // Once texts are combined, a character other than 0 counts as 1; a single text above is
    // returned untouched.
    EXPECT_EQ(Call(S::FuncStrAnd, {"1x0", "111"}), "110");
    EXPECT_EQ(Call(S::FuncStrOr, {}), "");
}

TEST(FuncString, QuotingAndHex) {
    EXPECT_EQ(Call(S::FuncCondStr, {"a'", "b"}), "'a''b'");
    // Just the first text has its wildcards escaped; the second is appended as it is.
    EXPECT_EQ(Call(S::FuncLikeStr, {"5%", "_"}), "5\\%_");
    // A last digit without a partner is dropped.
    EXPECT_EQ(Call(S::FuncHexStr, {"41424"}), "AB");
    // A zero byte would end up inside the text, so the pair 00 stays as two characters.
    EXPECT_EQ(Call(S::FuncHexStr, {"4100"}), "A00");
    EXPECT_EQ(Call(S::FuncHexStr, {"zz"}), "ZZ");
    EXPECT_EQ(Call(S::FuncHexStr, {"6162", "63"}), "abc");
    EXPECT_EQ(Call(S::FuncHexStr, {"93fa967b"}), "日本");
}

TEST(FuncString, LikeAndCommaTexts) {
    EXPECT_EQ(Call(S::FuncLikeCmp, {"abc", "a%"}), "1");
    // The underscore does not stand for an arbitrary character here, unlike the percent sign.
    EXPECT_EQ(Call(S::FuncLikeCmp, {"abc", "a_c"}), "0");
    EXPECT_EQ(Call(S::FuncLikeCmp, {"表示", "表%"}), "1");
    EXPECT_EQ(Call(S::FuncLikeCmp, {"abc"}), "0");
    EXPECT_EQ(Call(S::FuncCsvEnc, {"a,b", "c", "x y"}), "\"a,b\",c,\"x y\"");
    EXPECT_EQ(Call(S::FuncCsvEnc, {}), "");

    TQvFuncExecHook none;
    TStringList l = ArgList({"a,b,c", "2"});
    EXPECT_EQ(S::FuncCsvDec(&l, none), "b");
    l = ArgList({"a,b,c", "9"});
    // An index beyond either end is moved to the nearest item.
    EXPECT_EQ(S::FuncCsvDec(&l, none), "c");
    l = ArgList({"a,b,c", "0"});
    EXPECT_EQ(S::FuncCsvDec(&l, none), "a");
    l = ArgList({""});
    EXPECT_EQ(S::FuncCsvDec(&l, none), "");
    EXPECT_EQ(S::FuncCsvDec(nullptr, none), "");

    // Names after the item go to the host as "set" pairs from item k on.
    AnsiString seen;
    TQvFuncExecHook hook = [&](AnsiString& result, const AnsiString& name, TStringList* args) {
        seen = name + ":" + args->CommaText();
        result = "ignored";
    };
    l = ArgList({"a,b,c", "2", "x", "y", "z"});
    EXPECT_EQ(S::FuncCsvDec(&l, hook), "b");
    // Items 2 and 3 go to x and y; z has no item left and is not passed. The hook's own result
    // does not replace the item.
    EXPECT_EQ(seen, "set:x,b,y,c");
}
