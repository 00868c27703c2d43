// Text layout and drawing of the canvas: the platform's DrawText flags, Japanese glyphs, vertical writing,
// lines and edges.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/Canvas.h"

namespace {

QRect Ink(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsDark(img.pixelColor(x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace

TEST(Canvas, DrawTextMeasuresLinesAsThePlatformDoes) {
    TCanvas c;
    const int line = c.TextHeight("A");
    struct Case {
        const char* text;
        unsigned flags;
        int width;
        int lines;
    } cases[] = {
        {"AB", DT_SINGLELINE, 1000, 1},
        {"A\r\nB", 0, 1000, 2},             // CR LF breaks the line
        {"A\rB\nC", 0, 1000, 3},            // lone CR and lone LF too
        {"A\r\nB", DT_SINGLELINE, 1000, 1}, // not in a single line
        {"aaaa bbbb cccc", DT_WORDBREAK, 1, 3},  // each word on a line of its own
    };
    for (const Case& k : cases) {
        TRect r{0, 0, k.width, 0};
        int h = DrawText(c, k.text, r, k.flags | DT_CALCRECT);
        EXPECT_EQ(h, r.Height()) << k.text;
        EXPECT_GE(h, k.lines * line - k.lines) << k.text;
        EXPECT_LT(h, (k.lines + 1) * line - 1) << k.text;
    }
    TRect one{0, 0, 1000, 0};
    DrawText(c, "AB", one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(one.Width(), c.TextWidth("AB"));
    TRect empty{5, 5, 50, 50};
    EXPECT_EQ(DrawText(c, "", empty, DT_CALCRECT), 0);
}

TEST(Canvas, JapaneseTextHasGlyphsInTheDefaultFont) {
    TFont f;
    QFontMetrics fm(f.ToQFont());
    for (char32_t ch : {U'日', U'本', U'語', U'あ', U'ア', U'ｱ', U'漢'}) EXPECT_TRUE(fm.inFontUcs4(ch)) << int(ch);
    // A face the machine lacks still draws Japanese through the Japanese family behind it.
    f.SetName("ＭＳ Ｐゴシック");
    EXPECT_TRUE(QFontMetrics(f.ToQFont()).inFontUcs4(U'語'));

    TBitmap bmp;
    bmp.SetSize(120, 40);
    bmp.Canvas().Font().SetSize(14);
    TRect r{4, 4, 116, 36};
    DrawText(bmp.Canvas(), "日本語", r, DT_SINGLELINE | DT_NOPREFIX);
    QRect ink = Ink(bmp.Image());
    ASSERT_FALSE(ink.isEmpty());
    // Three full-width characters: about three ems wide.
    EXPECT_GT(ink.width(), 2 * 18);
}

TEST(Canvas, VerticalFontWritesDownwardsLeftOfTheRectangle) {
    TBitmap bmp;
    bmp.SetSize(100, 120);
    TCanvas& c = bmp.Canvas();
    c.Font().SetSize(12);
    c.Font().SetName("@" + c.Font().Name());
    c.Font().SetOrientation(2700);
    TRect m{0, 0, 0, 0};
    DrawText(c, "日本語", m, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(m.Width(), m.Height());  // measured horizontally: the column's length is the width
    TRect r{60, 10, 90, 110};
    DrawText(c, "日本語", r, DT_NOCLIP);
    QRect ink = Ink(bmp.Image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.right(), 60);
    EXPECT_GE(ink.left(), 60 - m.Height());
    EXPECT_GE(ink.top(), 10);
    EXPECT_GT(ink.height(), 2 * ink.width());  // three glyphs stacked in one column
}

TEST(Canvas, LinesRectanglesAndEdges) {
    TBitmap bmp;
    bmp.SetSize(40, 40);
    TCanvas& c = bmp.Canvas();
    c.Brush().Color = clYellow;
    c.FillRect(TRect{0, 0, 10, 10});
    c.Pen().Color = clRed;
    c.MoveTo(0, 20);
    c.LineTo(10, 20);  // the end point itself stays undrawn
    DrawEdge(c, TRect{20, 20, 30, 30}, BDR_RAISEDINNER, BF_RECT);
    EXPECT_EQ(bmp.Pixel(9, 9), clYellow);
    EXPECT_EQ(bmp.Pixel(10, 10), clWhite);
    EXPECT_EQ(bmp.Pixel(0, 20), clRed);
    EXPECT_EQ(bmp.Pixel(9, 20), clRed);
    EXPECT_EQ(bmp.Pixel(10, 20), clWhite);
    EXPECT_EQ(bmp.Pixel(20, 25), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(bmp.Pixel(29, 25), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bmp.Pixel(25, 29), ColorToRGB(clBtnShadow));
}
