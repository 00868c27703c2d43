// The scroll box: its range takes in every child, and scrolling moves the children as the class library's
// scroll box does (their Left and Top are relative to the visible area).
#include <gtest/gtest.h>

#include <QScrollBar>

#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"

TEST(ScrollBox, RangeFollowsChildrenAndScrollingMovesThem) {
    TScrollBox box;
    box.resize(200, 150);
    box.show();
    auto* near = new TPanel(box.Content());
    near->SetBounds(10, 10, 50, 50);
    near->show();
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    auto* far = new TPanel(box.Content());
    far->SetBounds(500, 300, 100, 40);
    far->show();
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 600 - box.Content()->width());
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 340 - box.Content()->height());
    box.SetHorzPosition(100);
    box.SetVertPosition(30);
    EXPECT_EQ(near->Left(), -90);
    EXPECT_EQ(far->Top(), 270);
    EXPECT_EQ(TScrollBox::Holding(near->parentWidget()), &box);
    EXPECT_EQ(TScrollBox::Holding(&box), nullptr);
    // The far child goes: the range shrinks and the children come back into place.
    delete far;
    EXPECT_EQ(box.HorzPosition(), 0);
    EXPECT_EQ(near->Left(), 10);
}
