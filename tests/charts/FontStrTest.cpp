// The font text of a window font: the stored form, reading it back, and texts that hold no font.
#include <gtest/gtest.h>

#include "charts/FontStr.h"

// Both tests work on plain TFont objects. The first pins the stored text literally, then sends a
// second font out and back through StrFromFont and SetFontFromStr. The second feeds texts that are
// damaged or too short, and checks the return value together with what is left in the font.
TEST(FontStr, WritesAndReadsTheSixValues) {
    TFont f;
    f.SetCharset(128);
    f.SetColor(-16777208);
    f.SetName("ＭＳ Ｐゴシック");
    f.SetPitch(fpDefault);
    f.SetSize(9);
    f.SetStyle(TFontStyles{});
    EXPECT_EQ(StrFromFont(f), "128%b-16777208%bＭＳ Ｐゴシック%b0%b9%b0");

    TFont g;
    g.SetCharset(0);
    g.SetColor(0x123456);
    g.SetName("a|b%c");  // escaped twice inside the text
    g.SetPitch(fpFixed);
    g.SetSize(14);
    g.SetStyle(TFontStyles() << fsBold << fsStrikeOut);
    TFont back;
    ASSERT_TRUE(SetFontFromStr(back, StrFromFont(g)));
    EXPECT_EQ(back.Charset(), 0);
    EXPECT_EQ(back.Color(), 0x123456);
    EXPECT_EQ(back.Name(), "a|b%c");
    EXPECT_EQ(back.Pitch(), fpFixed);
    EXPECT_EQ(back.Size(), 14);
    EXPECT_TRUE(back.Style().Contains(fsBold));
    EXPECT_TRUE(back.Style().Contains(fsStrikeOut));
    EXPECT_FALSE(back.Style().Contains(fsItalic));
}

TEST(FontStr, NonNumbersTakeDefaultsAndShortTextsLeaveTheFont) {
    TFont f;
    f.SetStyle(TFontStyles() << fsItalic);
    // The sixth field is no number, yet the call succeeds and the style becomes empty. The font
    // starts out italic so that an untouched style would show.
    ASSERT_TRUE(SetFontFromStr(f, "128%b-16777208%bＭＳ Ｐゴシック%b0%b9%bx"));
    EXPECT_EQ(f.Charset(), 128);
    EXPECT_EQ(f.Name(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(f.Size(), 9);
    EXPECT_FALSE(f.Style().Contains(fsItalic));

    // Four separators are one too few: the call returns false and must not have changed anything
    // on the way.
    for (const char* bad : {"", "1%b2%b3%b4%b5", "garbage"}) {
        TFont g;
        g.SetName("Keep");
        g.SetSize(11);
        EXPECT_FALSE(SetFontFromStr(g, bad)) << bad;
        EXPECT_EQ(g.Name(), "Keep");
        EXPECT_EQ(g.Size(), 11);
    }
    TFont h;
    h.SetStyle(TFontStyles() << fsUnderline);
    ASSERT_TRUE(SetFontFromStr(h, "1%b0%bA%b0%b10%b"));  // no sixth field: the style stays
    EXPECT_TRUE(h.Style().Contains(fsUnderline));
}
