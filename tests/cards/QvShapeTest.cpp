// TQvShape: the balloon control - tip and bounds, moving the body, the region's hits, a scrolled card, and
// the GIF read back through giflib.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QWidget>

#include "cards/QvShape.h"
#include "rtl/ErrorReport.h"
#include "vcl/ScrollBox.h"

TEST(QvShape, NewShapeTipAndBoundsAndMovingTheBody) {
    QWidget parent;
    TQvShape shape(&parent);
    TPoint tip = shape.GetAPoint();
    EXPECT_EQ(tip.X, shape.GetARect().Left + 32);
    EXPECT_EQ(tip.Y, shape.GetARect().Bottom + 32);
    EXPECT_EQ(shape.Top() + shape.Height(), tip.Y + 4);
    shape.SetBodyBounds(10, 20, 100, 60);
    tip = shape.GetAPoint();
    shape.SetBodyBounds(50, 70, 100, 60);  // moved: the tip follows
    EXPECT_EQ(shape.GetAPoint().X, tip.X + 40);
    EXPECT_EQ(shape.GetAPoint().Y, tip.Y + 50);
    TPoint moved = shape.GetAPoint();
    shape.SetBodyBounds(50, 70, 200, 100);  // resized only: the tip stays
    EXPECT_EQ(shape.GetAPoint().X, moved.X);
    EXPECT_EQ(shape.GetAPoint().Y, moved.Y);
}

TEST(QvShape, CornerClicksGoToTheCard) {
    QWidget parent;
    TQvShape shape(&parent);
    shape.SetShapeType(TQvShape::stEllipse);
    shape.SetARect(TRect{10, 10, 110, 70});
    shape.SetAPoint(TPoint{200, 150});
    EXPECT_TRUE(shape.PtInRegion(60, 40));
    EXPECT_FALSE(shape.PtInRegion(11, 11));    // corner of the body's rectangle
    EXPECT_FALSE(shape.PtInRegion(190, 60));   // inside the bounds, beside the pointer
    EXPECT_TRUE(shape.PtInRegion(130, 95));    // on the pointer, half-way to the tip
    EXPECT_FALSE(shape.PtInRegion(300, 300));  // outside the bounds
    shape.SetAPoint(TPoint{60, 40});           // the tip on the centre: the body alone, no fault
    EXPECT_TRUE(shape.PtInRegion(60, 40));
    EXPECT_FALSE(shape.PtInRegion(60, 75));
}

TEST(QvShape, ScrolledCardKeepsTheTip) {
    TScrollBox box;
    box.resize(200, 200);
    TShape far(box.Content());
    far.SetBounds(0, 0, 50, 2000);  // makes the box scroll
    box.SetVertPosition(300);
    TQvShape shape(box.Content());
    shape.SetARect(TRect{10, 10, 110, 70});
    shape.SetAPoint(TPoint{40, 120});
    EXPECT_EQ(shape.GetAPoint().Y, 120);
    EXPECT_EQ(shape.APoint.Y, 120 + box.VertPosition());
    EXPECT_EQ(shape.GetARect().Top, 10);
}

TEST(QvShape, GifReadsBackTransparentOutsideTheBalloon) {
    QWidget parent;
    TQvShape shape(&parent);
    shape.Brush.Color = 0x00FFFF;  // yellow
    shape.SetARect(TRect{0, 0, 100, 60});
    shape.SetAPoint(TPoint{150, 120});
    std::string path = ::testing::TempDir() + "balloon.gif";
    ASSERT_TRUE(shape.ToGif(path.c_str(), shape.Width(), shape.Height()));
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, shape.Width());
    EXPECT_EQ(gif->SHeight, shape.Height());
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &gcb), GIF_OK);
    const SavedImage& img = gif->SavedImages[0];
    const ColorMapObject* map = gif->SColorMap;
    auto at = [&](int x, int y) { return img.RasterBits[y * gif->SWidth + x]; };
    EXPECT_EQ(at(140, 10), gcb.TransparentColor);   // beside the pointer
    EXPECT_EQ(at(5, 110), gcb.TransparentColor);    // below the body, left of the pointer
    EXPECT_NE(at(50, 20), gcb.TransparentColor);    // the body
    GifColorType c = map->Colors[at(50, 20)];
    EXPECT_EQ(c.Red, 255);
    EXPECT_EQ(c.Green, 255);
    EXPECT_EQ(c.Blue, 0);
    EXPECT_NE(at(140, 110), gcb.TransparentColor);  // the pointer near its tip
    DGifCloseFile(gif, &err);
    std::remove(path.c_str());
}

TEST(QvShape, UnwritableGifAnswersFalseAndLeavesNoFile) {
    QWidget parent;
    TQvShape shape(&parent);
    SilentPrintErr = true;
    std::string path = ::testing::TempDir() + "no-such-folder/balloon.gif";
    EXPECT_FALSE(shape.ToGif(path.c_str(), shape.Width(), shape.Height()));
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    EXPECT_NE(PrintErrStr().Pos("balloon.gif"), 0);
    SilentPrintErr = false;
}
