// The chart style text without a window: round trips of seeded random settings, the empty-field rules,
// damaged texts, the colour list form, the groups and the field list.
#include <gtest/gtest.h>

#include "LooksScramble.h"
#include "charts/ChartStyleCodec.h"
#include "rtl/CodePage.h"

namespace {

// The number of "|"-ended fields, stepping over double-byte characters.
int FieldCount(const AnsiString& text) {
    int n = 0;
    for (const char *p = text.c_str(), *end = p + text.Length(); p < end; p += MbcsCharLen(p, end)) n += *p == '|';
    return n;
}

}  // namespace

TEST(ChartStyleCodec, SeededRandomSettingsSurviveWritingAndReading) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        TChartLooks a;
        TChart ca;
        Scramble(seed, a, ca);
        const AnsiString text = ChartStyle::Write(a, &ca);
        EXPECT_EQ(FieldCount(text), 107);
        TChartLooks b;
        TChart cb;
        ChartStyle::Read(text, {}, b, &cb);
        EXPECT_STREQ(ChartStyle::Write(b, &cb).c_str(), text.c_str());
        EXPECT_EQ(b.Title, a.Title);
        EXPECT_EQ(b.BottomMin, a.BottomMin);
        EXPECT_TRUE(cb.RightWall == ca.RightWall);
        EXPECT_TRUE(cb.Legend.Font == ca.Legend.Font);
        EXPECT_TRUE(cb.BottomAxis.GridPen == ca.BottomAxis.GridPen);
        EXPECT_EQ(cb.Color, ca.Color);
    }
}

TEST(ChartStyleCodec, WithoutAChartOnlyTheFirst75FieldsAreWrittenAndRead) {
    TChartLooks a;
    TChart ca;
    Scramble(7, a, ca);
    const AnsiString text = ChartStyle::Write(a, nullptr);
    EXPECT_EQ(FieldCount(text), 75);
    // A full text read without a chart leaves the window's own label and outline objects alone.
    TChartLooks b;
    const TColor back = b.LabelBackColor;
    ChartStyle::Read(ChartStyle::Write(a, &ca), {}, b, nullptr);
    EXPECT_EQ(b.LabelBackColor, back);
    EXPECT_STREQ(ChartStyle::Write(b, nullptr).c_str(), text.c_str());
}

TEST(ChartStyleCodec, AShortTextReadWithAChartTakesTheEmptyFieldRules) {
    TChartLooks a, b;
    const AnsiString text = ChartStyle::Write(a, nullptr);
    TChart c;
    c.Gradient.StartColor = 0x123456;
    c.Legend.Gradient.StartColor = 0x654321;
    c.TitleFont.Charset = 128;
    c.Legend.Font.Charset = 128;
    c.Legend.Font.Name = "Face";
    TChartWall wall = c.LeftWall;
    b.LegendShadow = b.LegendFrame = b.Plural = true;
    ChartStyle::Read(text, {}, b, &c);
    EXPECT_EQ(b.LabelBackColor, 0);
    EXPECT_EQ(c.Color, 0x123456);
    EXPECT_EQ(c.Legend.Color, 0x654321);
    EXPECT_EQ(c.TitleFont.Charset, 1);
    EXPECT_EQ(c.Legend.Font.Charset, 1);
    EXPECT_EQ(c.Legend.Font.Name, "Face");  // an empty font group sets the charset only
    EXPECT_TRUE(c.LeftWall == wall);
    EXPECT_FALSE(b.LegendShadow);
    EXPECT_FALSE(b.LegendFrame);
    EXPECT_FALSE(b.Plural);
}

TEST(ChartStyleCodec, EmptyAndDamagedFieldsFollowTheTable) {
    TChartLooks l;
    l.Depth = 77;
    l.BarStyle = 3;
    l.Transpose = true;
    l.MarksVisible = false;
    l.Leaders = true;
    // Field 1 empty: 3D on, transpose off; 2 "2": a flag only 1 sets; 3 not a number: kept; 15 out of the
    // items: kept; 16 empty: on; 42 empty: off; 5 out of range: reset to 340.
    AnsiString text = "|2|x|300|9999|";
    for (int i = 6; i <= 14; ++i) text += "|";
    text += "12|";  // 15
    ChartStyle::Read(text, {}, l, nullptr);
    EXPECT_TRUE(l.View3D);
    EXPECT_FALSE(l.Transpose);
    EXPECT_FALSE(l.Orthogonal);
    EXPECT_EQ(l.Depth, 77);
    EXPECT_EQ(l.Elevation, 300);
    EXPECT_EQ(l.Rotation, 340);
    EXPECT_EQ(l.BarStyle, 3);
    EXPECT_TRUE(l.MarksVisible);
    EXPECT_FALSE(l.Leaders);

    // Cut inside a field: the piece after the last "|" counts as empty, the rest too.
    TChartLooks m;
    m.Zoom = 150;
    ChartStyle::Read("1|1|50|340|340|15", {}, m, nullptr);
    EXPECT_EQ(m.Zoom, 150);
    EXPECT_TRUE(m.BottomAxisVisible);
    // Label contents out of 1 to 4 become 0.
    AnsiString marks;
    for (int i = 1; i <= 60; ++i) marks += "|";
    marks += "3|9|-1|2|";
    TChartLooks n;
    ChartStyle::Read(marks, {}, n, nullptr);
    EXPECT_EQ(n.MarkContents[0], 3);
    EXPECT_EQ(n.MarkContents[1], 0);
    EXPECT_EQ(n.MarkContents[2], 0);
    EXPECT_EQ(n.MarkContents[3], 2);
}

TEST(ChartStyleCodec, ColourListsAreWrittenAgainstTheBaseList) {
    TChartLooks l;
    AnsiString forty;
    for (int i = 0; i < 40; ++i) forty += ",";
    EXPECT_EQ(l.ColorLists[1].ToStr(l.ColorLists[0]), forty);
    l.ColorLists[1].Items[2] = 255;
    EXPECT_EQ(l.ColorLists[1].ToStr(l.ColorLists[0]), ",,ff," + forty.SubString(1, 37));
    // Reading: overlong lists lose their extra entries, short ones keep the base colours, bad pieces and
    // a piece after the last comma change nothing.
    CColorList list;
    SetDefaultColors(list);
    list.Items[5] = 1;
    list.TakeBase(l.ColorLists[0]);
    AnsiString text = "ff,zz,,10";
    list.FromStr(text);
    EXPECT_EQ(list.Items[0], 0xff);
    EXPECT_EQ(list.Items[1], l.ColorLists[0].Items[1]);
    EXPECT_EQ(list.Items[3], l.ColorLists[0].Items[3]);
    EXPECT_EQ(list.Items[5], l.ColorLists[0].Items[5]);
    AnsiString longer;
    for (int i = 0; i < 60; ++i) longer += "1,";
    list.FromStr(longer);
    EXPECT_EQ(list.Count(), 40);
    EXPECT_EQ(list.Items[39], 1);
    // A list shorter than the base is written one piece per base entry, entry j mod its length.
    CColorList two;
    two.Items = {l.ColorLists[0].Items[0], 0x10};
    const AnsiString s = two.ToStr(l.ColorLists[0]);
    EXPECT_STREQ(s.SubString(1, 11).c_str(), ",10,cacaff,");
}

TEST(ChartStyleCodec, GroupsNeedTheirLeadingNumbers) {
    TChartGradient g;
    ChartStyle::ScanGrad("1,2,3,4", g);
    EXPECT_TRUE(g == TChartGradient{});
    ChartStyle::ScanGrad("1,2,3,2,1", g);
    EXPECT_EQ(g.EndColor, 3);
    EXPECT_TRUE(g.Visible);
    TChartPen p;
    ChartStyle::ScanPen("255,1,x,1", p);
    EXPECT_TRUE(p == TChartPen{});
    TChartWall w;
    ChartStyle::ScanWall("1,1,0,50,1,1,0,1,0,1,0,0,0,0,0", w);
    EXPECT_TRUE(w.Transparent);
    EXPECT_EQ(w.Transparency, 0);
    TFontTextValues f;
    f.Name = "a,b|c";
    f.Charset = 128;
    TFontTextValues back;
    ChartStyle::ScanFont(ChartStyle::FontStr(f), back);
    EXPECT_TRUE(back == f);
    ChartStyle::ScanFont("x,12", back);
    EXPECT_EQ(back.Charset, 1);
    EXPECT_EQ(back.Color, 12);
    EXPECT_EQ(back.Name, "a,b|c");
}

TEST(ChartStyleCodec, AFieldListAppliesExactlyItsFields) {
    EXPECT_TRUE(ChartStyle::Selected(5, {5, 3}));
    EXPECT_FALSE(ChartStyle::Selected(3, {5, 3}));
    EXPECT_FALSE(ChartStyle::Selected(4, {5, 3}));
    EXPECT_TRUE(ChartStyle::Selected(9, {}));
    TChartLooks a, b;
    TChart ca, cb;
    Scramble(3, a, ca);
    const AnsiString before = ChartStyle::Write(b, &cb);
    ChartStyle::Read(ChartStyle::Write(a, &ca), {92, 93, 94, 95, 96, 97, 98}, b, &cb);
    const auto f0 = ChartStyle::Split(before), f1 = ChartStyle::Split(ChartStyle::Write(b, &cb));
    for (int i = 1; i <= 107; ++i) {
        SCOPED_TRACE(i);
        if (i >= 92 && i <= 98) EXPECT_NE(f1[i], f0[i]);
        else EXPECT_EQ(f1[i], f0[i]);
    }
}

TEST(ChartStyleCodec, FieldsAreCutOverDoubleByteCharacters) {
    const auto f = ChartStyle::Split("ポ|x|");
    EXPECT_EQ(f[1], "ポ");
    EXPECT_EQ(f[2], "x");
    EXPECT_EQ(f[3], "");
    EXPECT_EQ(int(f.size()), 108);
}

TEST(ChartStyleCodec, AFontNameEndingInALeadByteBeforeANulReadsBackAsWritten) {
    // A fuzzed text whose last font name ends in 0xEC and a NUL: the C formatter cut the name at the NUL
    // and left the lead byte at the end of the name, where it took the comma after it on reading.
    const std::string found("1|0|||||||||||||||||2|||||||||||||||||\x82\xa6||2||||||||||2"
                            "||||||||||||||,|||\x80|2||||||||||||||,|||,,\xec\x00|", 98);
    // The first case found: a name "\x01\xec" (and a NUL) in a font group.
    TChart named;
    named.TitleFont.Name = AnsiString(std::string("\x01\xec\0", 3));
    TChartLooks namedLooks;
    const AnsiString texts[] = {AnsiString(found), ChartStyle::Write(namedLooks, &named)};
    for (const AnsiString& text : texts) {
        TChartLooks looks;
        TChart chart;
        ChartStyle::Read(text, {}, looks, &chart);
        const AnsiString written = ChartStyle::Write(looks, &chart);
        TChartLooks looks2;
        TChart chart2;
        ChartStyle::Read(written, {}, looks2, &chart2);
        EXPECT_EQ(ChartStyle::Write(looks2, &chart2), written);
        EXPECT_EQ(FieldCount(written), 107);
    }
    TChartLooks looks;
    TChart chart;
    ChartStyle::Read(texts[1], {}, looks, &chart);
    EXPECT_EQ(chart.TitleFont.Name, AnsiString("\x01"));
}
