// The layout frame: snapping to the unit (half a unit rounds down, negative values toward zero), names from
// the class and a counter, 32,32 snapped to 16 at creation, moves by the title bar and resizes by the end
// shapes and the bottom edge rounded to the unit, a new unit snapping the bounds, and the menu picture
// freeing the frame.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "cards/LayoutFrame.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Image.h"
#include "vcl/controls/Shape.h"

namespace {

TRect Bounds(const TLayoutFrame& f) { return f.BoundsRect(); }

// Presses on a part of the frame at (x, y) and moves to (x + dx, y + dy) with the left button held.
template <class Move>
void Drag(TLayoutFrame& f, TControl* part, int dx, int dy, Move move) {
    f.TopPanelMouseDown(part, mbLeft, TShiftState() << ssLeft, 4, 4);
    (f.*move)(part, TShiftState() << ssLeft, 4 + dx, 4 + dy);
}

}  // namespace

TEST(LayoutFrame, AdjustRectRoundsEachCoordinateToTheUnit) {
    struct Case {
        int v, unit, want;
    } cases[] = {{14, 10, 10}, {15, 10, 10}, {16, 10, 20}, {0, 10, 0}, {20, 10, 20}, {-14, 10, -10}, {-16, 10, -10},
                 {8, 16, 0}, {9, 16, 16}, {33, 16, 32}};
    for (const Case& c : cases) {
        const TRect r = TLayoutFrame::AdjustRect(TRect{c.v, c.v, c.v, c.v}, c.unit);
        EXPECT_EQ(r.Left, c.want) << c.v << " by " << c.unit;
        EXPECT_EQ(r.Top, c.want);
        EXPECT_EQ(r.Right, c.want);
        EXPECT_EQ(r.Bottom, c.want);
    }
    const TRect mixed = TLayoutFrame::AdjustRect(TRect{14, 15, 16, 25}, 10);
    EXPECT_EQ(mixed.Left, 10);
    EXPECT_EQ(mixed.Top, 10);
    EXPECT_EQ(mixed.Right, 20);
    EXPECT_EQ(mixed.Bottom, 20);
}

TEST(LayoutFrame, CreationNamesTheFrameAndSnapsItToSixteen) {
    TLayoutFrame a, b;
    ASSERT_EQ(a.Name.SubString(1, 12), AnsiString("TLayoutFrame"));
    const int na = std::atoi(a.Name.c_str() + 12), nb = std::atoi(b.Name.c_str() + 12);
    EXPECT_GE(na, 1);
    EXPECT_EQ(nb, na + 1);
    EXPECT_EQ(a.PosUnit(), 16);
    // 32,32 with the designed 257 x 235: right 289 and bottom 267 round to 288 and 272.
    const TRect r = Bounds(a);
    EXPECT_EQ(r.Left, 32);
    EXPECT_EQ(r.Top, 32);
    EXPECT_EQ(r.Right, 288);
    EXPECT_EQ(r.Bottom, 272);
    EXPECT_EQ(a.TopPanel->Height(), 20);
    EXPECT_EQ(a.TopPanel->Caption(), AnsiString("TopPanel"));
    EXPECT_EQ(a.TopPanel->Hint(), AnsiString("Hintにフォルダのフルパス名を指定する"));
    EXPECT_EQ(a.BottomPanel->Height(), 2);
}

TEST(LayoutFrame, TheTitleBarMovesAndTheEdgesResizeOnTheUnit) {
    QWidget host;
    host.resize(800, 600);
    auto* f = new TLayoutFrame(&host);
    host.show();
    f->SetPosUnit(10);  // 32,32,288,272 onto tens
    TRect r = Bounds(*f);
    EXPECT_EQ(r.Left, 30);
    EXPECT_EQ(r.Top, 30);
    EXPECT_EQ(r.Right, 290);
    EXPECT_EQ(r.Bottom, 270);

    // Title bar: moved by (14, 26) -> 44, 56 -> 40, 60; the size stays.
    Drag(*f, f->TopPanel, 14, 26, &TLayoutFrame::TopPanelMouseMove);
    r = Bounds(*f);
    EXPECT_EQ(r.Left, 40);
    EXPECT_EQ(r.Top, 60);
    EXPECT_EQ(r.Right - r.Left, 260);
    EXPECT_EQ(r.Bottom - r.Top, 240);

    // Without the left button, or without movement, nothing happens.
    f->TopPanelMouseDown(f->TopPanel, mbLeft, TShiftState() << ssLeft, 4, 4);
    f->TopPanelMouseMove(f->TopPanel, TShiftState(), 60, 60);
    f->TopPanelMouseMove(f->TopPanel, TShiftState() << ssLeft, 4, 4);
    EXPECT_EQ(Bounds(*f).Left, 40);

    // The left shape moves the left edge and the top; the right and bottom stay.
    Drag(*f, f->Shape1, -16, 7, &TLayoutFrame::Shape1MouseMove);
    r = Bounds(*f);
    EXPECT_EQ(r.Left, 20);   // 24
    EXPECT_EQ(r.Top, 70);    // 67
    EXPECT_EQ(r.Right, 300);
    EXPECT_EQ(r.Bottom, 300);
    // The right shape moves the right edge and the top.
    Drag(*f, f->Shape2, 36, -4, &TLayoutFrame::Shape2MouseMove);
    r = Bounds(*f);
    EXPECT_EQ(r.Left, 20);
    EXPECT_EQ(r.Top, 70);    // 66 rounds back
    EXPECT_EQ(r.Right, 340); // 336
    // The bottom edge follows the vertical movement only.
    Drag(*f, f->BottomPanel, 50, 26, &TLayoutFrame::BottomPanelMouseMove);
    r = Bounds(*f);
    EXPECT_EQ(r.Left, 20);
    EXPECT_EQ(r.Right, 340);
    EXPECT_EQ(r.Bottom, 330);  // 326

    // A real drag of the title bar with the mouse.
    QTest::mousePress(f->TopPanel, Qt::LeftButton, Qt::NoModifier, QPoint(60, 10));
    QTest::mouseMove(f->TopPanel, QPoint(60 + 23, 10 + 4));
    QTest::mouseRelease(f->TopPanel, Qt::LeftButton, Qt::NoModifier, QPoint(60 + 23, 10 + 4));
    EXPECT_EQ(Bounds(*f).Left % 10, 0);
    EXPECT_EQ(Bounds(*f).Top % 10, 0);
}

TEST(LayoutFrame, ClickingTheMenuPictureFreesTheFrame) {
    QWidget host;
    QPointer<TLayoutFrame> f = new TLayoutFrame(&host);
    host.show();
    QTest::mouseClick(f->MenuImage, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}
