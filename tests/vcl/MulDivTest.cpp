// MulDiv rounds to the nearest integer on both sides of zero, so font sizes and heights convert back and
// forth without drifting.
#include <gtest/gtest.h>

#include "vcl/Classes.h"
#include "vcl/Font.h"

TEST(MulDiv, RoundsToTheNearestOnBothSides) {
    struct Case {
        int a, b, c, want;
    } cases[] = {{14, 96, 72, 19}, {-19, 72, 96, -14}, {19, 72, 96, 14}, {-12, 72, 96, -9}, {3, 1, 2, 2},
                 {-3, 1, 2, -2},   {3, 1, -2, -2},     {-3, 1, -2, 2},    {5, 5, 0, -1}};
    for (const Case& t : cases) EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.want) << t.a << "*" << t.b << "/" << t.c;
}

TEST(MulDiv, FontSizesSurviveTheHeight) {
    for (int size = 6; size <= 40; ++size) {
        TFont f;
        f.SetSize(size);
        EXPECT_EQ(f.Size(), size);
    }
}
