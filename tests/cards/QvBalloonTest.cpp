// TQvBalloon: bounds, pointer base and the region's hit test, the tip on the body's centre included.
#include <gtest/gtest.h>

#include "cards/core/QvBalloon.h"

namespace {

// Builds a balloon on a fixed body from (100, 100) to (200, 160), centre (150, 130), so that tests
// vary only shape and tip. Bounds must cover body and tip, Pointer gives the triangle running from
// the centre to the tip, and Contains accepts points of the body or the pointer.
TQvBalloon Make(TQvBalloon::TBody body, int tipX, int tipY) {
    TQvBalloon b;
    b.Body = body;
    b.Rect = TQvBalloonRect{100, 100, 200, 160};
    b.TipX = tipX;
    b.TipY = tipY;
    return b;
}

}  // namespace

TEST(QvBalloon, BoundsHoldTheTipWithAMargin) {
    TQvBalloon b = Make(TQvBalloon::bdRectangle, 132, 192);
    TQvBalloonRect r = b.Bounds();
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Top, 100);
    EXPECT_EQ(r.Right, 200);
    // The tip at 192 plus a margin of 4; sides the tip does not pass stay on the body.
    EXPECT_EQ(r.Bottom, 196);
    b.TipX = 20;
    b.TipY = 10;
    r = b.Bounds();
    EXPECT_EQ(r.Left, 16);
    EXPECT_EQ(r.Top, 6);
}

TEST(QvBalloon, PointerBaseCrossesTheCentre) {
    TQvBalloon b = Make(TQvBalloon::bdRectangle, 150, 230);  // straight below the centre (150, 130)
    EXPECT_EQ(b.Radius(), 15);
    int p[6];
    ASSERT_TRUE(b.Pointer(p));
    EXPECT_EQ(p[0], 135);  // base 15 to each side
    EXPECT_EQ(p[4], 165);
    EXPECT_EQ(p[1], 130);
    // The base of 30 at y 130 narrows to 3 at y 220, around x 150.
    EXPECT_TRUE(b.Contains(150, 220));   // inside the pointer below the body
    EXPECT_FALSE(b.Contains(170, 220));  // beside it
}

TEST(QvBalloon, TipOnTheCentreGivesTheBodyAlone) {
    for (auto body : {TQvBalloon::bdRectangle, TQvBalloon::bdRoundRect, TQvBalloon::bdEllipse}) {
        TQvBalloon b = Make(body, 150, 130);
        int p[6];
        // With no direction from centre to tip, no base can be laid across it.
        EXPECT_FALSE(b.Pointer(p));
        EXPECT_TRUE(b.Contains(150, 130));
        EXPECT_FALSE(b.Contains(150, 161));
    }
}

TEST(QvBalloon, CornersOfRoundedBodiesAreNotTheBalloons) {
    struct Case { TQvBalloon::TBody body; int x, y; bool in; } cases[] = {
        {TQvBalloon::bdRectangle, 100, 100, true}, {TQvBalloon::bdRoundRect, 100, 100, false},
        {TQvBalloon::bdRoundRect, 104, 104, true},  {TQvBalloon::bdEllipse, 102, 102, false},
        {TQvBalloon::bdEllipse, 199, 130, true},    {TQvBalloon::bdEllipse, 200, 130, false},
    };
    // The pointer to (300, 300) misses all these points, so the body alone decides.
    for (const Case& c : cases) EXPECT_EQ(Make(c.body, 300, 300).Contains(c.x, c.y), c.in) << c.body << " " << c.x;
}
