// TQvBcLabel: auto-fit to the code, painting on the screen and Draw stretched into pictures of other
// resolutions, read back by zbarimg.
#include <gtest/gtest.h>

#include <QImage>

#include "ZbarDecode.h"
#include "cards/QvBcLabel.h"
#include "vcl/Bitmap.h"

namespace {

// Black pixels on row y of a picture between x0 and x1.
int BlackOnRow(const QImage& img, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
}

}  // namespace

TEST(QvBcLabel, AutoFitTakesTheCodesSize) {
    TQvBcLabel label;
    label.SetText("123");
    int w = 0, h = 0;
    label.Barcode().GetSize("123", w, h);
    EXPECT_EQ(w, 86);  // 96 dpi: narrow 1, wide 3
    EXPECT_EQ(label.Width(), w);
    EXPECT_EQ(label.Height(), h);
    label.AutoFit = false;
    label.SetBounds(0, 0, 40, 10);
    label.SetText("123456");
    EXPECT_EQ(label.Width(), 40);
    QImage shot = label.grab().toImage();
    EXPECT_EQ(shot.width(), 40);
    EXPECT_GT(BlackOnRow(shot, 2, 0, 40), 0);  // drawn from the top-left, cut at the edge
}

TEST(QvBcLabel, DrawStretchesIntoAnyRectangle) {
    TQvBcLabel label;
    label.SetText("0123456789");
    const int w = label.Width(), h = label.Height();
    TBitmap bmp;
    bmp.SetSize(4 * w + 40, 4 * h + 40);
    label.Draw(bmp.Canvas(), TRect{20, 20, 20 + w, 20 + h});
    int single = BlackOnRow(bmp.Image(), 22, 0, bmp.Width());
    bmp.SetSize(4 * w + 40, 4 * h + 40);
    label.Draw(bmp.Canvas(), TRect{20, 20, 20 + 2 * w, 20 + 2 * h});
    EXPECT_EQ(BlackOnRow(bmp.Image(), 22, 0, bmp.Width()), 2 * single);
    EXPECT_GT(BlackOnRow(bmp.Image(), 20 + 2 * 18 - 1, 0, bmp.Width()), 0);  // bars twice as high
    std::string path = ::testing::TempDir() + "bclabel.png";
    ASSERT_TRUE(bmp.SaveToFile(path.c_str()));
    EXPECT_EQ(Decode(path), "Codabar:A0123456789A");
}

TEST(QvBcLabel, DrawOnAPrinterResolutionDecodes) {
    TQvBcLabel label;
    label.SetText("31-4159");
    for (int dpi : {300, 600}) {
        TBitmap bmp;
        bmp.SetSize(3000, 600);
        bmp.Canvas().SetPixelsPerInch(dpi);
        label.Draw(bmp.Canvas(), TRect{50, 50, 50 + label.Width() * dpi / 96, 50 + label.Height() * dpi / 96});
        std::string path = ::testing::TempDir() + "bclabel_" + std::to_string(dpi) + ".png";
        ASSERT_TRUE(bmp.SaveToFile(path.c_str()));
        EXPECT_EQ(Decode(path), "Codabar:A31-4159A") << dpi;
    }
}
