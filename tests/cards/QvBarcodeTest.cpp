// TQvBarcode: NW-7 and JAN geometry, the JAN check digit, and codes drawn at several resolutions read back by
// a real decoder (zbarimg).
#include <gtest/gtest.h>
#include <cstdio>

#include "RasterSurface.h"
#include "ZbarDecode.h"
#include "cards/core/QvBarcode.h"

namespace {

// Draws a code into a picture and returns what zbarimg reads, as symbology and digits. A 1 x 1
// surface of the same resolution serves for measuring first, because the real surface needs the
// code's size before it can be made. The other tests check sizes, check digits and captions
// without decoding; the last one runs this round trip for both kinds of code.
std::string DrawAndDecode(int kind, int dpi, const AnsiString& text) {
    RasterSurface probe(1, 1, dpi);
    TQvBarcode measure(&probe);
    measure.Kind = kind;
    int w = 0, h = 0;
    measure.GetSize(text, w, h);
    int margin = 20 * measure.ModuleWidth;  // EAN-13 brings no quiet zone of its own
    RasterSurface surface(w + 2 * margin, h + 2 * margin, dpi);
    TQvBarcode bc(&surface);
    bc.Kind = kind;
    bc.Print(margin, margin, text);
    std::string path = ::testing::TempDir() + "barcode_" + std::to_string(kind) + "_" + std::to_string(dpi) + "_" +
                       text.str() + ".pgm";
    surface.SavePgm(path);
    std::string out = Decode(path);
    std::remove(path.c_str());
    return out;
}

}  // namespace

TEST(QvBarcode, Nw7WidthsFollowTheStandardAndQuietZones) {
    RasterSurface s(1, 1, 96);
    TQvBarcode bc(&s);
    int w = 0, h = 0;
    bc.GetSize("123", w, h);
    // Quiet zones 11 narrow each; "A" 13 + gap, each digit 11 + gap.
    EXPECT_EQ(w, 11 + 14 + 3 * 12 + 14 + 11);
    EXPECT_EQ(h, 18 + 12);
    for (char c : std::string("A:/.+")) {
        int wc = 0;
        bc.GetSize(AnsiString(c), wc, h);
        // These characters have three wide elements like the start and stop "A", so each adds 14
        // rather than a digit's 12.
        EXPECT_EQ(wc - (11 + 14 + 14 + 11), 14) << c;
    }
}

TEST(QvBarcode, Nw7At600DpiAndForeignCharacters) {
    RasterSurface s(2000, 400, 600);
    TQvBarcode bc(&s);
    EXPECT_EQ(bc.NarrowWidth, 5);
    EXPECT_EQ(bc.WideWidth, 15);
    EXPECT_EQ(bc.BarHeight, 118);
    int w1 = 0, w2 = 0, h = 0;
    bc.GetSize("1", w1, h);
    bc.GetSize("a1", w2, h);
    EXPECT_EQ(w1, w2);  // "a" draws no bars
    bc.Print(0, 0, "a1");
    // The foreign "a" still appears in the printed text, between the added start and stop.
    EXPECT_EQ(s.glyphs, "Aa1A");
}

TEST(QvBarcode, EmptyTextPrintsStartAndStopOnly) {
    RasterSurface s(400, 100, 96);
    TQvBarcode bc(&s);
    bc.Print(0, 0, "");
    EXPECT_EQ(s.bars, 8);  // four bars in each "A"
    EXPECT_EQ(s.glyphs, "AA");
}

TEST(QvBarcode, JanCheckDigitOverThePaddedDigits) {
    // Check digits by the standard (weights 3, 1 from the last data position of the symbol).
    struct Case { const char* text; char check; } cases[] = {
        {"4901234", '7'},       {"1234567", '0'},       {"490123456", '0'},  // 490123456000
        {"49012345678", '1'},   // 490123456780
        {"490123456789", '4'},  {"4901234567894", '4'}, {"", '0'},
        {"12", '5'},            // 1200000
    };
    // Up to 7 digits are filled with zeros on the right to 7, longer texts to 12, and a 13th digit
    // is left out. For "12" the weights give 1 x 3 + 2 x 1 = 5, and 5 more reach the next ten.
    for (const Case& c : cases) EXPECT_EQ(TQvBarcode::check_char_make(c.text), c.check) << c.text;
}

TEST(QvBarcode, JanSymbolSizes) {
    RasterSurface s(1, 1, 96);
    TQvBarcode bc(&s);
    bc.Kind = TQvBarcode::kJan;
    int w = 0, h = 0;
    bc.GetSize("1234567", w, h);
    // An EAN-8 symbol has 67 modules; the other 22 are its quiet zones.
    EXPECT_EQ(w, 89);
    bc.GetSize("12345670", w, h);
    // Eight digits already make an EAN-13 of 95 modules, even when they form a complete EAN-8
    // number with its check digit.
    EXPECT_EQ(w, 95);
}

TEST(QvBarcode, RatioScalesWidthsAndHeights) {
    RasterSurface s(1, 1, 300);
    TQvBarcode bc(&s);
    int n = bc.NarrowWidth, m = bc.ModuleWidth, b = bc.BarHeight;
    bc.SetRatio(2.0, 2.0);
    EXPECT_EQ(bc.NarrowWidth, 2 * n);
    // Wide elements stay three times the narrow ones after scaling, a ratio the decoder relies on
    // to tell them apart.
    EXPECT_EQ(bc.WideWidth, 6 * n);
    EXPECT_EQ(bc.ModuleWidth, 2 * m);
    EXPECT_EQ(bc.BarHeight, 2 * b);
}

TEST(QvBarcode, DrawnCodesDecode) {
    for (int dpi : {96, 300, 600}) {
        EXPECT_EQ(DrawAndDecode(TQvBarcode::kNw7, dpi, "0123456789"), "Codabar:A0123456789A") << dpi;
        EXPECT_EQ(DrawAndDecode(TQvBarcode::kNw7, dpi, "12-34$5"), "Codabar:A12-34$5A") << dpi;
        EXPECT_EQ(DrawAndDecode(TQvBarcode::kJan, dpi, "4901234"), "EAN-8:49012347") << dpi;
        // Nine digits, three filling zeros and the check digit 0 make up the thirteen read back.
        EXPECT_EQ(DrawAndDecode(TQvBarcode::kJan, dpi, "490123456"), "EAN-13:4901234560000") << dpi;
        EXPECT_EQ(DrawAndDecode(TQvBarcode::kJan, dpi, "49012345678"), "EAN-13:4901234567801") << dpi;
        EXPECT_EQ(DrawAndDecode(TQvBarcode::kJan, dpi, "490123456789"), "EAN-13:4901234567894") << dpi;
    }
}
