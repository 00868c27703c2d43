// The designers' arithmetic: handle squares (also on narrow rectangles), the overlap rule of the rubber
// band, snapping a move to the grid, resizing by each handle, and the arrangements of several frames.
#include <gtest/gtest.h>

#include "cards/core/DesignGeometry.h"

TEST(DesignGeometry, HandleSquares) {
    const TRect frame{10, 20, 110, 70};
    EXPECT_EQ(GetSizingRect(frame, 0, 6), (TRect{10, 20, 16, 26}));
    EXPECT_EQ(GetSizingRect(frame, 2, 6), (TRect{104, 64, 110, 70}));
    EXPECT_EQ(GetSizingRect(frame, 5, 6), (TRect{57, 64, 63, 70}));
    EXPECT_EQ(GetSizingRect(frame, 4, 6), (TRect{10, 42, 16, 48}));
    EXPECT_EQ(GetSizingRect(frame, 9, 6), GetSizingRect(frame, 2, 6));
    // Narrower than a handle: left handles start at right - 6, right handles at the left edge.
    const TRect narrow{10, 20, 14, 70};
    EXPECT_EQ(GetSizingRect(narrow, 0, 6).Left, 8);
    EXPECT_EQ(GetSizingRect(narrow, 3, 6).Left, 10);
}

TEST(DesignGeometry, OverlapCountsCrossingNotTouching) {
    const TRect frame{10, 10, 50, 30};
    struct Case { TRect band; bool overlaps; } cases[] = {
        {{50, 0, 80, 40}, false},   // touches the right edge
        {{49, 0, 80, 40}, true},    // crosses it by a pixel
        {{0, 30, 80, 60}, false},   // touches the bottom
        {{0, 29, 80, 60}, true},
        {{20, 15, 30, 20}, true},   // inside
        {{0, 0, 5, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectOverlap(frame, c.band), c.overlaps) << c.band.Left << "," << c.band.Top;
        EXPECT_EQ(RectOverlap(c.band, frame), c.overlaps);
    }
    EXPECT_EQ(RectNormalize(TRect{50, 40, 10, 5}), (TRect{10, 5, 50, 40}));
    EXPECT_EQ(RectAddOffset(TRect{1, 2, 3, 4}, 5, -6), (TRect{6, -4, 8, -2}));
}

TEST(DesignGeometry, MovesSnapToTheNearestGridPointAndStayOnTheCard) {
    const TRect r{16, 16, 116, 36};
    EXPECT_EQ(SnapMoveRect(r, 37, 0, 8).Left, 56);   // 53: remainder 5 rounds up
    EXPECT_EQ(SnapMoveRect(r, 4, 0, 8).Left, 16);    // 20: remainder 4, exactly half, rounds down
    EXPECT_EQ(SnapMoveRect(r, 5, 3, 8).Top, 16);     // 19: remainder 3 rounds down
    EXPECT_EQ(SnapMoveRect(r, 37, 0, 8).Width(), 100);
    const TRect off = SnapMoveRect(r, -40, -30, 8);
    EXPECT_EQ(off.Left, 0);
    EXPECT_EQ(off.Top, 0);
    EXPECT_EQ(off.Width(), 100);
    EXPECT_EQ(off.Height(), 20);
    EXPECT_EQ(SnapMoveRect(r, -40, -30, 0).Left, -24);  // without the grid: anywhere
}

TEST(DesignGeometry, ResizeMovesLeftAndTopInWholeStepsRightAndBottomExactly) {
    const TRect r{16, 16, 116, 56};
    EXPECT_EQ(ResizeRect(r, 13, 5, 2, 8), (TRect{16, 16, 129, 61}));
    EXPECT_EQ(ResizeRect(r, 13, 5, 0, 8), (TRect{32, 24, 116, 56}));  // 13+4=17 -> 16; 5+4=9 -> 8
    EXPECT_EQ(ResizeRect(r, -13, -3, 0, 8), (TRect{8, 16, 116, 56}));  // -9 -> -8; 1 -> 0
    EXPECT_EQ(ResizeRect(r, 3, 3, 4, 8), (TRect{16, 16, 116, 56}));    // 7 -> 0
    EXPECT_EQ(ResizeRect(r, 30, 30, 5, 8), (TRect{16, 16, 116, 86}));
    EXPECT_EQ(ResizeRect(r, 30, 30, 7, 8), (TRect{16, 48, 116, 56}));
    EXPECT_EQ(ResizeRect(r, 3, 30, 1, 8), (TRect{16, 16, 116, 86}));
    EXPECT_EQ(ResizeRect(r, 3, 30, 3, 8), (TRect{16, 48, 119, 56}));
    EXPECT_EQ(ResizeRect(r, 3, 30, 6, 8), (TRect{16, 16, 119, 56}));
    EXPECT_EQ(AdjustRectSize(TRect{20, 20, 18, 60}, 8), (TRect{18, 20, 26, 60}));
    EXPECT_TRUE(DragStarted(2, 0));
    EXPECT_TRUE(DragStarted(0, -2));
    EXPECT_FALSE(DragStarted(1, -1));
}

TEST(DesignGeometry, Arrangements) {
    auto tops = [](std::vector<TRect> v) {
        std::vector<int> t;
        for (const TRect& r : v) t.push_back(r.Top);
        return t;
    };
    // Gaps: tops 10, 30, 130 of height 10 (given out of order) end at 10, 70, 130.
    std::vector<TRect> frames{{0, 130, 50, 140}, {0, 10, 50, 20}, {0, 30, 50, 40}};
    EXPECT_EQ(ArrangeRects(arGap, frames), 3);
    EXPECT_EQ(tops(frames), (std::vector<int>{130, 10, 70}));
    std::vector<TRect> wide{{0, 0, 10, 20}, {0, 50, 10, 70}, {0, 200, 10, 220}};
    ArrangeRects(arGap, wide);
    EXPECT_EQ(tops(wide), (std::vector<int>{0, 100, 200}));
    std::vector<TRect> two{{0, 0, 10, 20}, {0, 90, 10, 110}};
    ArrangeRects(arGap, two);
    EXPECT_EQ(tops(two), (std::vector<int>{0, 90}));  // two frames: no gap to even out

    // Centring a 100-wide frame on a 51-wide reference at left 10 gives left 10 - 24.
    std::vector<TRect> centre{{10, 0, 61, 20}, {300, 40, 400, 60}};
    ArrangeRects(arHCenter, centre);
    EXPECT_EQ(centre[1].Left, -14);
    EXPECT_EQ(centre[1].Width(), 100);
    EXPECT_EQ(centre[0], (TRect{10, 0, 61, 20}));  // the reference stays

    // Top, middle and bottom take the leftmost frame as reference; the others take the top frame.
    const std::vector<TRect> base{{40, 10, 90, 30}, {5, 50, 45, 90}, {60, 100, 70, 140}};
    struct Case { int kind; std::vector<TRect> expect; } cases[] = {
        {arWidth, {{40, 10, 90, 30}, {5, 50, 55, 90}, {60, 100, 110, 140}}},
        {arHeight, {{40, 10, 90, 30}, {5, 50, 45, 70}, {60, 100, 70, 120}}},
        {arLeft, {{40, 10, 90, 30}, {40, 50, 80, 90}, {40, 100, 50, 140}}},
        {arRight, {{40, 10, 90, 30}, {50, 50, 90, 90}, {80, 100, 90, 140}}},
        {arTop, {{40, 50, 90, 70}, {5, 50, 45, 90}, {60, 50, 70, 90}}},
        {arVCenter, {{40, 60, 90, 80}, {5, 50, 45, 90}, {60, 50, 70, 90}}},
        {arBottom, {{40, 70, 90, 90}, {5, 50, 45, 90}, {60, 50, 70, 90}}},
    };
    for (const Case& c : cases) {
        std::vector<TRect> v = base;
        ArrangeRects(c.kind, v);
        EXPECT_EQ(v, c.expect) << "kind " << c.kind;
    }
    std::vector<TRect> none;
    EXPECT_EQ(ArrangeRects(arLeft, none), 0);
}
