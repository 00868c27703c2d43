// Typed column values: key bytes, display texts, comparisons, keyword lists.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "recfile/values/OxrValue.h"

namespace {
std::string Hex(const COxrValue& v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < v.GetSize(); ++i) {
        if (i) s += ' ';
        s += digits[v.GetData()[i] >> 4];
        s += digits[v.GetData()[i] & 15];
    }
    return s;
}

COxrValue Read(OxrValueType type, const char* text) {
    COxrValue v(type);
    v.FromDisp(text);
    return v;
}

// The text AppendDisp adds after what a buffer holds already.
std::string Appended(const COxrValue& v) {
    std::string out = "|";
    v.AppendDisp(out);
    return out.substr(1);
}

struct KeyCase {
    OxrValueType type;
    const char* text;
    const char* key;
    const char* disp;  // ToDisp afterwards
};
}  // namespace

TEST(OxrValue, KeyFormsAndDisplayTexts) {
    const KeyCase cases[] = {
        {OxrTypeInt, "0", "80 00 00 00", "0"},
        {OxrTypeInt, "-1", "7F FF FF FF", "-1"},
        {OxrTypeInt, "  +42xyz", "80 00 00 2A", "  +42xyz"},
        {OxrTypeInt, "012", "80 00 00 0C", "012"},
        {OxrTypeInt, "-2147483648", "00 00 00 00", "-2147483648"},
        {OxrTypeInt, "2147483647", "FF FF FF FE", "2147483647"},  // the marker's bytes: one less is stored
        {OxrTypeInt, "2147483648", "00 00 00 00", "2147483648"},  // wraps modulo 2^32
        {OxrTypeInt, "abc", "FF FF FF FF", ""},
        {OxrTypeInt, "", "FF FF FF FF", ""},
        {OxrTypeUnsigned, "7", "00 00 00 07", "7"},
        {OxrTypeUnsigned, "-1", "FF FF FF FE", "-1"},  // 4294967295 is the marker: 4294967294 stored
        {OxrTypeUnsigned, "4294967295", "FF FF FF FE", "4294967295"},
        {OxrTypeUnsigned, "4294967296", "00 00 00 00", "4294967296"},
        {OxrTypeUnsigned, "99999999999999999999", "63 0F FF FF", "99999999999999999999"},
        {OxrTypeString, "abc", "61 62 63 00", "abc"},
        {OxrTypeString, "", "00", ""},
        {OxrTypeKeyword, "a,b", "61 2C 62 00", "a,b"},
        {OxrTypeReal, "1", "B8 85 F5 E1 00 00", "1"},
        {OxrTypeReal, "-1", "47 7A 0A 1F 00 00", "-1"},
        {OxrTypeReal, "12.5", "B9 87 73 59 40 00", "12.5"},
        {OxrTypeReal, "0.05", "B6 9D CD 65 00 00", "0.05"},
        {OxrTypeReal, "-2.5", "47 71 19 4D 80 00", "-2.5"},
        {OxrTypeReal, "1e5", "BD 85 F5 E1 00 00", "1e5"},
        {OxrTypeReal, "0", "80 80 00 00 00 00", "0"},
        {OxrTypeReal, "-0", "80 80 00 00 00 00", "-0"},
        {OxrTypeReal, ".", "80 80 00 00 00 00", "."},
        {OxrTypeReal, "x-7", "47 56 46 D9 00 00", "x-7"},  // '-' before the digits toggles the sign
        {OxrTypeReal, "--5", "B8 9D CD 65 00 00", "--5"},
        {OxrTypeReal, "5.", "B8 9D CD 65 00 00", "5."},
        {OxrTypeReal, "1.2.3", "B8 87 27 0E 00 00", "1.2.3"},  // a second '.' ends the number
        {OxrTypeReal, "1e+-5", "B3 85 F5 E1 00 00", "1e+-5"},  // the last sign in the exponent counts
        {OxrTypeReal, "1234567891234", "C4 87 5B CD 15 00", "1234567891234"},  // nine digits kept
        {OxrTypeReal, "1e999999999999999999999", "FF 85 F5 E1 00 00", "1e999999999999999999999"},
        {OxrTypeReal, "-1e-999", "7F 7A 0A 1F 00 00", "-1e-999"},
        {OxrTypeReal, "", "FF FF FF FF FF FF", ""},
        {OxrTypeReal, "abc", "FF FF FF FF FF FF", ""},
        {99, "abc", "", "#ERROR#"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as type " + std::to_string(c.type));
        COxrValue v = Read(c.type, c.text);
        EXPECT_EQ(Hex(v), c.key);
        EXPECT_EQ(v.ToDisp(), AnsiString(c.disp));
        EXPECT_EQ(Appended(v), c.disp);
        EXPECT_EQ(v.GetType(), c.type);
    }
}

TEST(OxrValue, DisplayWithoutText) {
    COxrValue u(0x7FFFFFFFu);
    EXPECT_EQ(u.ToDisp(), "2147483647");
    EXPECT_EQ(COxrValue(0xFFFFFFFFu).ToDisp(), "");  // the marker bytes, kept as given
    // Values read from a body carry no display text and are formatted.
    const unsigned char intBody[] = {0x7F, 0xFF, 0xFF, 0xF6};
    COxrValue i(OxrTypeInt);
    EXPECT_EQ(i.FromMem(intBody), 4);
    EXPECT_EQ(i.ToDisp(), "-10");
    EXPECT_EQ(Appended(i), "-10");
    EXPECT_EQ(i.GetInt(), -10);
    const unsigned char realBody[] = {0xB9, 0x87, 0x73, 0x59, 0x40, 0x00, 0};
    COxrValue r(OxrTypeReal);
    EXPECT_EQ(r.FromMem(realBody), 7);
    EXPECT_FALSE(r.HasDispText());
    EXPECT_EQ(r.ToDisp(), "12.5");
    EXPECT_EQ(Appended(r), "12.5");
    EXPECT_DOUBLE_EQ(r.GetReal(), 12.5);
    const unsigned char realBodyWithText[] = {0xB8, 0x85, 0xF5, 0xE1, 0x00, 0x00, '1', '.', '5', '0', 0};
    EXPECT_EQ(r.FromMem(realBodyWithText), 11);
    EXPECT_EQ(r.ToDisp(), "1.50");
    const unsigned char zeros[] = {0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(r.FromMem(zeros), 7);
    EXPECT_EQ(r.ToDisp(), "");
    EXPECT_EQ(Appended(r), "");
    const char textBody[] = "long text value\0rest";
    COxrValue s(OxrTypeString);
    EXPECT_EQ(s.FromMem(textBody), 16);
    EXPECT_EQ(s.GetString(), "long text value");
    EXPECT_EQ(s.GetSize(), 16);
    EXPECT_EQ(Appended(s), "long text value");
    COxrValue none(0);
    EXPECT_EQ(none.FromMem(textBody), 0);
    EXPECT_EQ(none.ToDisp(), "#ERROR#");
    EXPECT_EQ(Appended(none), "#ERROR#");
    EXPECT_EQ(Appended(COxrValue(0x7FFFFFFFu)), "2147483647");
    EXPECT_EQ(Appended(COxrValue(0xFFFFFFFFu)), "");
}

TEST(OxrValue, DisplayTextEndsAtItsFirstNul) {
    // A text read up to its NUL is written to the key form's end; a value filled again with a NUL inside
    // its key form, or given one by a carry, is written up to that NUL.
    // As long as an int's form: FromMem reads by the value's type, which the optimiser does not follow
    // into its inlined int branch.
    const unsigned char body[] = {'p', 'q', 0, 0};
    COxrValue read(OxrTypeString);
    read.FromMem(body, 2);
    const COxrValue copied(read);
    COxrValue refilled(read);
    refilled.SetString("a\0b", 3);
    COxrValue carried = Read(OxrTypeString, "ab\xFF");
    carried.Increment(0, 2, 1);
    const struct {
        const char* what;
        const COxrValue& value;
        const char* disp;
    } cases[] = {{"read", read, "pq"}, {"copied", copied, "pq"}, {"refilled", refilled, "a"}, {"carried", carried, "ac"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Appended(c.value), c.disp);
        EXPECT_EQ(c.value.ToDisp(), AnsiString(c.disp));
    }
}

TEST(OxrValue, ConstructionNullAndClear) {
    COxrValue def;
    EXPECT_EQ(def.GetType(), OxrTypeString);
    EXPECT_TRUE(def.IsNull());
    EXPECT_EQ(Hex(def), "00");
    EXPECT_EQ(Hex(COxrValue(OxrTypeReal)), "FF FF FF FF FF FF");
    EXPECT_EQ(Hex(COxrValue(OxrTypeUnsigned)), "FF FF FF FF");
    EXPECT_EQ(Hex(COxrValue(7)), "FF FF FF FF");
    EXPECT_TRUE(COxrValue(OxrTypeInt).IsNull());
    EXPECT_TRUE(COxrValue(OxrTypeInt).IsNaN());
    EXPECT_FALSE(COxrValue("x").IsNull());
    EXPECT_TRUE(COxrValue(static_cast<const char*>(nullptr)).GetString().IsEmpty());

    EXPECT_FALSE(Read(OxrTypeInt, " 5").IsNull());
    EXPECT_TRUE(Read(OxrTypeInt, "x5").IsNull());
    EXPECT_TRUE(Read(OxrTypeInt, "x5").IsNaN());
    EXPECT_FALSE(Read(OxrTypeReal, "2.5").IsNull());
    EXPECT_TRUE(Read(OxrTypeReal, "x2.5").IsNull());  // reads as 2.5 but the text is no "%f" number
    EXPECT_FALSE(Read(OxrTypeReal, "x2.5").IsNaN());
    EXPECT_TRUE(Read(OxrTypeString, "").IsNull());
    EXPECT_TRUE(std::isnan(Read(OxrTypeReal, "abc").GetReal()));

    COxrValue v = Read(OxrTypeInt, "5");
    v.Clear();
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.GetSize(), 0);
    EXPECT_EQ(v.GetType(), OxrTypeInt);
    EXPECT_EQ(v.ToDisp(), "");
    EXPECT_TRUE(v.IsNaN());
}

TEST(OxrValue, CopiesAreDeep) {
    COxrValue a = Read(OxrTypeString, "a text longer than eight bytes");
    COxrValue b(a);
    COxrValue* c = a.Clone();
    a.FromDisp("short");
    EXPECT_EQ(b.GetString(), "a text longer than eight bytes");
    EXPECT_EQ(c->GetString(), "a text longer than eight bytes");
    b = a;
    EXPECT_EQ(b.GetString(), "short");
    COxrValue r = Read(OxrTypeReal, "1.50");
    *c = r;
    EXPECT_EQ(c->ToDisp(), "1.50");
    EXPECT_EQ(c->GetType(), OxrTypeReal);
    delete c;
}

TEST(OxrValue, CompareRules) {
    struct Case {
        OxrValueType ta;
        const char* a;
        OxrValueType tb;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {OxrTypeInt, "abc", OxrTypeInt, "", 0},         // two error markers
        {OxrTypeInt, "abc", OxrTypeInt, "5", -1},       // marker against a number
        {OxrTypeInt, "5", OxrTypeInt, "abc", -1},       // and the other way round by the bytes
        {OxrTypeInt, "-3", OxrTypeInt, "2", -1},
        {OxrTypeUnsigned, "3000000000", OxrTypeUnsigned, "2", 1},
        {OxrTypeReal, "1.0", OxrTypeReal, "1", 0},      // numerically, by the display texts
        {OxrTypeReal, "0.100000000001", OxrTypeReal, "0.1", 1},
        {OxrTypeReal, "-2.5", OxrTypeReal, "0.001", -1},
        {OxrTypeReal, "1e5", OxrTypeReal, "99999", 1},
        {OxrTypeReal, "x-1", OxrTypeReal, "-2", 1},     // no "%lg" text: by the key bytes
        {OxrTypeString, "abc", OxrTypeString, "ABC", 1},
        {OxrTypeString, "ab", OxrTypeString, "abc", -1},
        {OxrTypeString, "\xB1", OxrTypeString, "\x82\xA0", 1},  // unsigned bytes: katakana after kana
        {OxrTypeString, "pear", OxrTypeKeyword, "pear", 0},
        {OxrTypeKeyword, "apple, pear", OxrTypeString, "pear", 0},
        {OxrTypeKeyword, "apple, pear", OxrTypeString, "pea", 1},   // the last keyword decides
        {OxrTypeKeyword, "apple, pear", OxrTypeString, "zzz", -1},
        {OxrTypeKeyword, "apple, pear", OxrTypeString, "pears", -1},
        {OxrTypeKeyword, "   ", OxrTypeString, "x", 0},
        {OxrTypeKeyword, "", OxrTypeString, "", 0},
        {OxrTypeKeyword, "", OxrTypeString, "x", -1},
        {OxrTypeKeyword, "a,", OxrTypeString, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        int r = Read(c.ta, c.a).Compare(Read(c.tb, c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
    // Mixed types fall back to the key bytes: shorter prefix first.
    EXPECT_LT(Read(OxrTypeInt, "1").Compare(Read(OxrTypeReal, "1")), 0);
}

TEST(OxrValue, CompareSEPutsHalfWidthKatakanaBeforeDoubleByte) {
    COxrValue kana = Read(OxrTypeString, "\xB1");        // half-width katakana a
    COxrValue kanji = Read(OxrTypeString, "\x95\x5C");  // 表
    EXPECT_GT(kana.Compare(kanji), 0);
    EXPECT_LT(kana.CompareSE(kanji), 0);
    EXPECT_GT(kanji.CompareSE(kana), 0);
    EXPECT_GT(Read(OxrTypeString, "abc").CompareSE(Read(OxrTypeString, "ABC")), 0);
    EXPECT_EQ(Read(OxrTypeString, "ab").CompareSE(Read(OxrTypeString, "ab")), 0);
    EXPECT_LT(Read(OxrTypeString, "a").CompareSE(Read(OxrTypeString, "ab")), 0);
    // Keyword lists take each difference in the SE order too.
    EXPECT_LT(Read(OxrTypeKeyword, "x, \xB1").CompareSE(kanji), 0);
    EXPECT_EQ(Read(OxrTypeKeyword, "x, \x95\x5C").CompareSE(kanji), 0);
    // Numbers: the byte rule only, so two error markers are equal and 1.0 and 1 too (same bytes).
    EXPECT_EQ(Read(OxrTypeReal, "1.0").CompareSE(Read(OxrTypeReal, "1")), 0);
    EXPECT_EQ(Read(OxrTypeReal, "0.100000000001").CompareSE(Read(OxrTypeReal, "0.1")), 0);
}

TEST(OxrValue, RealKeyOrderIsNumericOrder) {
    const char* ordered[] = {"-1e100", "-12345", "-1.5", "-1", "-0.001", "0", "0.000123", "0.5",
                             "1",      "1.000001", "9.99", "10", "123456789", "1e60"};
    for (size_t i = 1; i < sizeof ordered / sizeof *ordered; ++i) {
        SCOPED_TRACE(ordered[i]);
        COxrValue a = Read(OxrTypeReal, ordered[i - 1]), b = Read(OxrTypeReal, ordered[i]);
        COxrValue ka(OxrTypeReal), kb(OxrTypeReal);
        ka.FromMem(a.GetData());  // the bare key forms, without display texts
        kb.FromMem(b.GetData());
        EXPECT_LT(ka.Compare(kb), 0);
        EXPECT_DOUBLE_EQ(b.GetReal(), std::stod(ordered[i]));
    }
}

TEST(OxrValue, KeywordList) {
    COxrValueList list;
    Read(OxrTypeKeyword, "a, b,,a , b").GetKeywordList(&list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->GetString(), "a");
    EXPECT_EQ(list.Get(1)->GetString(), "b");
    EXPECT_EQ(list.Get(2)->GetString(), "a ");
    EXPECT_EQ(list.Get(0)->GetType(), OxrTypeString);
    EXPECT_FALSE(list.Get(0)->IsNull());
    // Further calls collect distinct keywords; a comma inside a double-byte character does not split.
    Read(OxrTypeKeyword, "c,b").GetKeywordList(&list);
    Read(OxrTypeKeyword, "\x81,x").GetKeywordList(&list);  // malformed: lead byte before ','
    Read(OxrTypeString, "d").GetKeywordList(&list);        // not a keyword value: nothing
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(list.Get(3)->GetString(), "c");
    EXPECT_EQ(list.Get(4)->GetString(), "\x81,x");
    EXPECT_EQ(list.Get(5), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.IndexOf(COxrValue("b")), 1);
    EXPECT_EQ(list.IndexOf(COxrValue("zz")), -1);
}

TEST(OxrValue, ListCloneAndCommaText) {
    COxrValueList list;
    list.Add(new COxrValue(Read(OxrTypeInt, "12")));
    list.Add(new COxrValue(Read(OxrTypeString, "a b")));
    list.Add(new COxrValue(Read(OxrTypeReal, "abc")));
    list.Add(new COxrValue(Read(OxrTypeString, "\x95\x5C")));
    EXPECT_EQ(list.GetCommaText(), "12,\"a b\",,\x95\x5C");
    COxrValueList* copy = list.Clone();
    list.ClearObj();
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(copy->Count(), 4);
    EXPECT_EQ(copy->Get(1)->GetString(), "a b");
    delete copy;
}

TEST(OxrValue, LikeCompare) {
    struct Case {
        OxrValueType type;
        const char* text;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {OxrTypeString, "abc", "a%", true},
        {OxrTypeString, "a,bc", "a%", true},           // no terminator for strings
        {OxrTypeKeyword, "xyz, abc", "a%", true},
        {OxrTypeKeyword, "xyz,   abc", "abc", true},
        {OxrTypeKeyword, "abcx, yz", "abc", false},
        {OxrTypeKeyword, "xab, ab", "%ab", true},
        {OxrTypeKeyword, "ab,cd", "cd", true},
        {OxrTypeKeyword, "ab,cd", "ab", true},
        {OxrTypeKeyword, "ab,cd", "b%", false},
        {OxrTypeKeyword, "\x95\x5C,x", "\x95\x5C", true},
        {OxrTypeKeyword, "  ", "%", true},
        {OxrTypeInt, "1", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " LIKE " + c.pattern);
        EXPECT_EQ(Read(c.type, c.text).LikeCompare(Read(OxrTypeString, c.pattern)), c.match);
    }
    EXPECT_TRUE(Read(OxrTypeKeyword, "p,q").LikeCompare(Read(OxrTypeKeyword, "q")));
    EXPECT_FALSE(Read(OxrTypeString, "q").LikeCompare(Read(OxrTypeKeyword, "q")));
}

TEST(OxrValue, IncrementAndLikeKeyValue) {
    COxrValue v = Read(OxrTypeString, "ab\xFF");
    v.Increment(0, 2, 1);  // the carry runs into the previous byte
    EXPECT_EQ(Hex(v), "61 63 00 00");
    v.Increment(0, 1, -0x100);
    EXPECT_EQ(Hex(v), "60 63 00 00");
    v.Increment(0, 0, 0xA0);  // carry out of the first byte is dropped
    EXPECT_EQ(Hex(v), "00 63 00 00");
    v.Increment(0, 9, 1);     // outside the key form: nothing
    EXPECT_EQ(Hex(v), "00 63 00 00");

    EXPECT_EQ(COxrValue::LikeKeyValue("abc%def"), "abc");
    EXPECT_EQ(COxrValue::LikeKeyValue("a\\%b%"), "a%b");
    EXPECT_EQ(COxrValue::LikeKeyValue("%x"), "");
    EXPECT_EQ(COxrValue::LikeKeyValue("a\\\\b"), "a\\b");
    EXPECT_EQ(COxrValue::LikeKeyValue("\x95\x5C%"), "\x95\x5C");  // the trail byte 0x5C is no escape
    EXPECT_EQ(COxrValue::LikeKeyValue("ab\x95"), "ab");           // a lone lead byte at the end
    EXPECT_EQ(COxrValue::LikeKeyValue("ab\\"), "ab");
}

TEST(OxrValue, StaticHelpers) {
    EXPECT_TRUE(COxrValue::IsLeadByte(0x81));
    EXPECT_TRUE(COxrValue::IsLeadByte(0xFC));
    EXPECT_FALSE(COxrValue::IsLeadByte(0xA0));
    EXPECT_FALSE(COxrValue::IsLeadByte(0xB1));
    const char* text = "a\x95\x5C\x81\x81";
    EXPECT_EQ(COxrValue::MultiByteType(text, -1), 0);
    EXPECT_EQ(COxrValue::MultiByteType(text, 0), 0);
    EXPECT_EQ(COxrValue::MultiByteType(text, 1), 1);
    EXPECT_EQ(COxrValue::MultiByteType(text, 2), 2);
    EXPECT_EQ(COxrValue::MultiByteType(text, 3), 1);
    EXPECT_EQ(COxrValue::MultiByteType(text, 4), 2);  // a lead-byte value after a lead byte is a trail byte
    EXPECT_EQ(COxrValue::MultiByteType(text, 40), 0);
    EXPECT_TRUE(COxrValue::IsRemoteFile("//host/table"));
    EXPECT_FALSE(COxrValue::IsRemoteFile("/local/table"));
    EXPECT_FALSE(COxrValue::IsRemoteFile(static_cast<const char*>(nullptr)));
}

namespace {
// Type, null flag, key bytes and display text: what an image must carry over.
std::string State(const COxrValue& v) {
    return std::to_string(v.GetType()) + (v.IsNull() ? "N " : "  ") + Hex(v) + (v.HasDispText() ? " disp " : " ") +
           v.ToDisp().c_str();
}
}  // namespace

TEST(OxrValue, ImagesCarryEveryValueToAListThatHeldOtherValues) {
    COxrValueList from;
    from.Add(new COxrValue(uint32_t{4000000000u}));
    from.Add(new COxrValue(OxrTypeInt));  // null
    from.Add(new COxrValue(Read(OxrTypeInt, "-17")));
    from.Add(new COxrValue(Read(OxrTypeReal, "3.25")));  // display text
    from.Add(new COxrValue("短い"));
    from.Add(new COxrValue(std::string(70000, 'x').c_str()));  // a key longer than 16 bits can count
    from.Add(new COxrValue(Read(OxrTypeKeyword, "a,b")));
    // Type numbers no column should have (a damaged definition) are carried whole.
    from.Add(new COxrValue(OxrValueType{300}));
    from.Add(new COxrValue(OxrValueType{-1}));
    // A display text longer than a short size can count.
    from.Add(new COxrValue(Read(OxrTypeReal, ("1." + std::string(300, '5')).c_str())));
    std::vector<unsigned char> bytes;
    from.AppendImage(bytes);
    const size_t first = bytes.size();
    from.Get(4)->FromDisp("二つ目");
    from.AppendImage(bytes);
    // Into a longer list of other types, then a shorter one: the list is made again in place.
    for (int start : {9, 2}) {
        COxrValueList to;
        for (int i = 0; i < start; ++i) to.Add(new COxrValue(Read(OxrTypeReal, "1.5")));
        ASSERT_EQ(to.FromImage(bytes.data()), first);
        ASSERT_EQ(to.Count(), from.Count());
        EXPECT_EQ(to.FromImage(bytes.data() + first), bytes.size() - first);
        for (int i = 0; i < from.Count(); ++i) EXPECT_EQ(State(*to.Get(i)), State(*from.Get(i))) << start << " " << i;
    }
}
