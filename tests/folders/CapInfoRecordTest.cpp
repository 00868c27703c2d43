// The column descriptor record: a full round trip, short records from older writers taking their read
// defaults, the band text in both forms, name variants trimmed on writing, and the font string.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "query/util/StreamUtil.h"
#include "folders/columns/CapInfo.h"

namespace {

// A stream holding one record whose values are the given items (a short record of an older writer).
void WriteValues(TMemoryStream& stream, std::initializer_list<const char*> items) {
    TStringList values;
    for (const char* v : items) values.Add(v);
    CStreamUtil(&stream).Write(&values);
    stream.SetPosition(0);
}

// Reads into c a record of count values, all empty but the given positions.
void ReadSparse(CCapInfo& c, int count, std::initializer_list<std::pair<int, AnsiString>> set) {
    std::vector<AnsiString> items(static_cast<size_t>(count));
    for (const auto& [position, value] : set) items[static_cast<size_t>(position)] = value;
    TStringList values;
    for (const AnsiString& v : items) values.Add(v);
    TMemoryStream stream;
    CStreamUtil(&stream).Write(&values);
    stream.SetPosition(0);
    ASSERT_TRUE(c.ReadStream(&stream));
}

// The values of the first record written by cap.
TStringList WrittenValues(CCapInfo& cap) {
    TMemoryStream stream;
    EXPECT_TRUE(cap.WriteStream(&stream));
    stream.SetPosition(0);
    TStringList values;
    EXPECT_TRUE(CStreamUtil(&stream).Read(&values));
    return values;
}

}  // namespace

TEST(CapInfoRecord, RoundTripKeepsEveryStoredField) {
    CCapInfo src;
    src.Name = "売上, \"額\"";
    src.DbName = "受注.売上";
    src.Type = 2;
    src.Width = 120;
    src.Ditto = false;
    src.DittoMark = "〃";
    src.Align = 2;
    src.ReservedA = 7;
    src.SortOrder = 3;
    src.SortAsc = false;
    src.Visible = true;
    src.Ruled = false;
    src.Editable = false;
    src.Flags2 = 0x1F2;
    src.SrcType = 3;
    src.Viewpoint = true;
    src.SumType = 108;
    src.CardLeft = 10;
    src.CardFont = "128,0,ＭＳ ゴシック,0,9,1";
    src.Format = "0.00";
    src.Flags = 0xC0000000u | CCapInfo::FlagSortReversed | CCapInfo::FlagComma;  // high bits survive
    src.Formula = "$(a+b)\n次行";
    src.ColDefFlags = 0x80000100u;
    src.CardColor = static_cast<TColor>(0xFF00000Fu);
    src.SetSumName("右", 2);
    src.Bands = std::make_unique<CObjList<CBorderInfo>>();
    src.Bands->Add(new CBorderInfo{true, 0x0000FF, clNone, 0});
    src.Bands->Add(new CBorderInfo{false, clNone, 0x00FF00, 1234567.125});
    src.Bands->Add(new CBorderInfo{true, 0xFF0000, 0x123456, -0.1});
    src.Decimals = -3;
    src.CardAnchorY = -5;
    src.BgColor = 0x00ABCDEF;
    src.NonNumMark = "-";
    src.ReservedC = 9;
    src.AddSubCap()->Name = "小計";
    src.SubCaps->Get(0)->AddSubCap()->Name = "孫";

    TMemoryStream stream;
    ASSERT_TRUE(src.WriteStream(&stream));
    EXPECT_EQ(src.Flags2, 0x1F2u);  // bit 0 follows Editable
    stream.SetPosition(0);
    CCapInfo back;
    ASSERT_TRUE(back.ReadStream(&stream));
    EXPECT_EQ(stream.Position(), stream.Size());  // the sub-column records were read too

    EXPECT_EQ(back.Name, src.Name);
    EXPECT_EQ(back.DbName, src.DbName);
    EXPECT_EQ(back.Type, 2);
    EXPECT_EQ(back.Width, 120);
    EXPECT_FALSE(back.Ditto);
    EXPECT_EQ(back.DittoMark, "〃");
    EXPECT_EQ(back.Align, 2);
    EXPECT_EQ(back.ReservedA, 7);
    EXPECT_EQ(back.SortOrder, 3);
    EXPECT_FALSE(back.SortAsc);
    EXPECT_TRUE(back.Visible);
    EXPECT_FALSE(back.Ruled);
    EXPECT_FALSE(back.Editable);
    EXPECT_EQ(back.SrcType, 3);
    EXPECT_TRUE(back.Viewpoint);
    EXPECT_EQ(back.SumType, 108);
    EXPECT_EQ(back.CardLeft, 10);
    EXPECT_EQ(back.CardFont, src.CardFont);
    EXPECT_EQ(back.Format, "0.00");
    EXPECT_EQ(back.Flags, 0xC0000000u | CCapInfo::FlagComma);  // the temporary reversal is not kept
    EXPECT_EQ(back.UpMark, "↑");
    EXPECT_EQ(back.Formula, src.Formula);
    EXPECT_EQ(back.ColDefFlags, 0x80000100u);
    EXPECT_EQ(back.CardColor, src.CardColor);
    ASSERT_NE(back.SumNames, nullptr);
    EXPECT_EQ(back.SumNames->CommaText(), "0,0,1右");
    ASSERT_NE(back.Bands, nullptr);
    ASSERT_EQ(back.Bands->Count(), 3);
    EXPECT_TRUE(back.Bands->Get(0)->HasBgColor);
    EXPECT_EQ(back.Bands->Get(0)->BgColor, 0x0000FF);
    EXPECT_EQ(back.Bands->Get(1)->FontColor, 0x00FF00);
    EXPECT_EQ(back.Bands->Get(1)->Start, 1234567.125);  // exact, not six digits
    EXPECT_EQ(back.Bands->Get(2)->Start, -0.1);
    EXPECT_EQ(back.Decimals, -3);
    EXPECT_EQ(back.CardAnchorY, -5);
    EXPECT_EQ(back.BgColor, 0x00ABCDEF);
    EXPECT_EQ(back.FontColor, clNone);
    EXPECT_EQ(back.NonNumMark, "-");
    EXPECT_EQ(back.ReservedC, 9);
    ASSERT_NE(back.SubCaps, nullptr);
    ASSERT_EQ(back.SubCaps->Count(), 1);
    EXPECT_EQ(back.SubCaps->Get(0)->Name, "小計");
    EXPECT_EQ(back.SubCaps->Get(0)->SubCaps->Get(0)->Name, "孫");

    // Reading again into the same descriptor replaces its bands and sub-columns.
    stream.SetPosition(0);
    ASSERT_TRUE(back.ReadStream(&stream));
    EXPECT_EQ(back.Bands->Count(), 3);
    EXPECT_EQ(back.SubCaps->Count(), 1);
}

TEST(CapInfoRecord, ShortRecordTakesReadDefaults) {
    TMemoryStream stream;
    WriteValues(stream, {"名前", "表.列"});
    CCapInfo c;
    c.Bands = std::make_unique<CObjList<CBorderInfo>>();
    c.Bands->Add(new CBorderInfo);
    c.AddSubCap();
    ASSERT_TRUE(c.ReadStream(&stream));
    EXPECT_EQ(c.Name, "名前");
    EXPECT_EQ(c.Width, 64);
    EXPECT_TRUE(c.Ditto);
    EXPECT_TRUE(c.SortAsc);
    EXPECT_EQ(c.SortOrder, 0);
    EXPECT_TRUE(c.Editable);
    EXPECT_EQ(c.UpMark, "△");
    EXPECT_EQ(c.DownMark, "▼");
    EXPECT_EQ(c.CompareWith, "-1");
    EXPECT_EQ(c.BgColor, clNone);
    EXPECT_EQ(c.FontColor, clNone);
    EXPECT_EQ(c.CardLabelColor, clWindowText);
    EXPECT_EQ(c.CardColor, clWindow);
    EXPECT_EQ(c.SubCaps, nullptr);
    EXPECT_EQ(c.Bands, nullptr);
    EXPECT_EQ(c.Decimals, 0);
    EXPECT_EQ(c.Flags & CCapInfo::FlagNumberFormat, 0u);
}

TEST(CapInfoRecord, PositionalValueRules) {
    struct Case {
        const char* format;
        const char* decimals;  // value 38; "" when missing
        int wantDecimals;
        bool wantNumberFormat;
    } cases[] = {
        {"0.00", "", 2, true}, {"0", "", 0, true}, {"", "", 0, false}, {"0.000", "321", 3, true}, {"0.0", "1", 1, false},
    };
    for (const Case& k : cases) {
        CCapInfo c;
        ReadSparse(c, 39, {{23, k.format}, {38, k.decimals}});
        EXPECT_EQ(c.Decimals, k.wantDecimals) << k.format << "/" << k.decimals;
        EXPECT_EQ((c.Flags & CCapInfo::FlagNumberFormat) != 0, k.wantNumberFormat) << k.format;
    }

    // Sort word, booleans that count any non-zero or only 1, numbers that are not numbers.
    TMemoryStream stream;
    WriteValues(stream, {"", "", "x", "$10", "2", "", "", "", "-255", "", "", "", "", "2", "", "", "",
                         "", "", "", "", "2", "1"});
    CCapInfo c;
    ASSERT_TRUE(c.ReadStream(&stream));
    EXPECT_EQ(c.Type, 0);    // not a number
    EXPECT_EQ(c.Width, 64);  // hexadecimal is not a stored number
    EXPECT_TRUE(c.Ditto);    // "2": any non-zero
    EXPECT_EQ(c.SortOrder, -1);
    EXPECT_TRUE(c.SortAsc);
    EXPECT_FALSE(c.Viewpoint);    // "2": only 1 counts
    EXPECT_FALSE(c.CardNewLine);  // the same rule
    EXPECT_TRUE(c.CardWordWrap);

    // A damaged sub-column count ends at the end of the stream, keeping what was read.
    TMemoryStream damaged;
    WriteValues(damaged, {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "2000000000"});
    damaged.SetPosition(damaged.Size());
    TStringList sub;
    sub.Add("子");
    CStreamUtil(&damaged).Write(&sub);
    damaged.SetPosition(0);
    CCapInfo many;
    ASSERT_TRUE(many.ReadStream(&damaged));
    ASSERT_NE(many.SubCaps, nullptr);
    ASSERT_EQ(many.SubCaps->Count(), 1);
    EXPECT_EQ(many.SubCaps->Get(0)->Name, "子");

    TMemoryStream empty;
    CCapInfo untouched;
    untouched.Name = "keep";
    EXPECT_FALSE(untouched.ReadStream(&empty));
    EXPECT_EQ(untouched.Name, "keep");
}

TEST(CapInfoRecord, BandTextForms) {
    struct Case {
        const char* text;
        int count;
        TColor firstFont;
        double lastStart;
    } cases[] = {
        {"1|ff|0.5|", 1, clNone, 0.5},
        {"1|ff;ff00|0.5|0|0;0|1.23457e+06|", 2, 0xff00, 1234570},
        {"1|ff|2||0|1|3|", 2, clNone, 3},  // a doubled "|" after a band is stepped over
        {"1|ff|2|junk", 1, clNone, 2},     // a malformed piece ends the parsing
        {"x|ff|2|", 0, 0, 0},
        {"1|f", 0, 0, 0},  // shorter than 4 bytes
    };
    for (const Case& k : cases) {
        CCapInfo c;
        ReadSparse(c, 37, {{36, k.text}});
        if (k.count == 0) {
            EXPECT_EQ(c.Bands, nullptr) << k.text;
            continue;
        }
        ASSERT_NE(c.Bands, nullptr) << k.text;
        ASSERT_EQ(c.Bands->Count(), k.count) << k.text;
        EXPECT_TRUE(c.Bands->Get(0)->HasBgColor);
        EXPECT_EQ(c.Bands->Get(0)->BgColor, 0xff);
        EXPECT_EQ(c.Bands->Get(0)->FontColor, k.firstFont) << k.text;
        EXPECT_EQ(c.Bands->Get(k.count - 1)->Start, k.lastStart) << k.text;
    }
}

TEST(CapInfoRecord, NameVariantsAreTrimmedAndEscaped) {
    CCapInfo c;
    c.SumNames = std::make_unique<TStringList>();
    for (const char* v : {"1A", "0", "1C,\n改行", "0", "1"}) c.SumNames->Add(v);  // "1" alone is unset
    const TStringList values = WrittenValues(c);
    EXPECT_EQ(c.SumNames->Count(), 3);
    EXPECT_EQ(values.Strings(35).Pos("\n"), 0);  // one line
    TMemoryStream stream;
    c.WriteStream(&stream);
    stream.SetPosition(0);
    CCapInfo back;
    ASSERT_TRUE(back.ReadStream(&stream));
    ASSERT_NE(back.SumNames, nullptr);
    ASSERT_EQ(back.SumNames->Count(), 3);
    EXPECT_EQ(back.SumNames->Strings(2), "1C,\n改行");

    // Nothing set: the value is empty and the list is dropped on reading.
    CCapInfo none;
    none.SumNames = std::make_unique<TStringList>();
    none.SumNames->Add("0");
    EXPECT_EQ(WrittenValues(none).Strings(35), "");
    EXPECT_EQ(none.SumNames->Count(), 0);
}

TEST(CapInfoRecord, FontString) {
    rtl::TFont font;
    font.Charset = SHIFTJIS_CHARSET;
    font.Color = clWindowText;
    font.Name = "ＭＳ ゴシック";
    font.Pitch = fpFixed;
    font.Size = 12;
    font.Style = rtl::fsBold | rtl::fsUnderline;
    const AnsiString text = CCapInfo::GetStrFromFont(&font, nullptr);
    EXPECT_EQ(text, "128,-16777208,\"ＭＳ ゴシック\",2,12,5");
    rtl::TFont back;
    ASSERT_TRUE(CCapInfo::SetFontFromStr(&back, text));
    EXPECT_EQ(back, font);
    EXPECT_EQ(CCapInfo::GetStrFromFont(&font, &back), "");  // equal to the reference
    EXPECT_EQ(CCapInfo::GetStrFromFont(nullptr, nullptr), "");

    // Three items set three attributes; the others stay.
    rtl::TFont partial = font;
    ASSERT_TRUE(CCapInfo::SetFontFromStr(&partial, "128,0,明朝"));
    EXPECT_EQ(partial.Color, 0);
    EXPECT_EQ(partial.Name, "明朝");
    EXPECT_EQ(partial.Size, 12);
    EXPECT_EQ(partial.Style, rtl::fsBold | rtl::fsUnderline);
    // Items that are no numbers take the defaults; only the four style bits count.
    ASSERT_TRUE(CCapInfo::SetFontFromStr(&partial, "x,y,,z,w,255"));
    EXPECT_EQ(partial.Charset, DEFAULT_CHARSET);
    EXPECT_EQ(partial.Pitch, fpDefault);
    EXPECT_EQ(partial.Size, 12);  // the font's current size
    EXPECT_EQ(partial.Style, rtl::fsAll);

    rtl::TFont same = font;
    EXPECT_FALSE(CCapInfo::SetFontFromStr(&same, ""));
    EXPECT_EQ(same, font);
}
