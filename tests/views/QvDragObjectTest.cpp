// The drag objects: when a press becomes a drag, which presses may start one, the parts of a target column,
// the orange marks and the pixels they leave behind, the image of a dragged heading, and a control
// released outside every target.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include <memory>

#include "tests/QtTestSupport.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {
struct Drag : ::testing::Test {
    void SetUp() override {
        grid = std::make_unique<TStringGridEx>();
        grid->setFrameShape(QFrame::NoFrame);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        // Four columns of 80 fill about 320 of the 400 pixels, which leaves a strip without
        // columns on the right for the quarters test.
        grid->SetDefaultColWidth(80);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 6; ++r) grid->SetCells(c, r, r == 0 ? "見出し" : "値");
        grid->resize(400, 200);
        ShowAndWait(grid.get());
    }
    // A fixed pixel format lets two shots be compared whole with ==.
    QImage Shot() { return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    TQvDragObject drag;
    std::unique_ptr<TStringGridEx> grid;
};
}  // namespace

TEST_F(Drag, APressBecomesADragPastAboutSixPixels) {
    drag.SetMouseDownXY(grid.get(), 100, 100);
    struct Case {
        // The cases fit a straight-line distance of more than 6: 5,4 gives 25 + 16 = 41, above 36,
        // while -4,-4 gives only 32. Direction plays no part.
        int dx, dy;
        bool begins;
    } cases[] = {{6, 0, false}, {7, 0, true}, {5, 4, true}, {0, -6, false}, {-4, -4, false}, {-5, -5, true}};
    for (const Case& c : cases) EXPECT_EQ(drag.CheckBegin(grid.get(), 100 + c.dx, 100 + c.dy), c.begins) << c.dx << "," << c.dy;
    // Only the source's own moves count.
    TStringGridEx other;
    // The point is far enough from the press to begin a drag; only the different control makes it
    // fail.
    EXPECT_FALSE(drag.CheckBegin(&other, 200, 200));
}

TEST_F(Drag, HeadingsOfDataColumnsAndSelectedRowsMayStartADrag) {
    const TRect head = grid->CellRect(2, 0), fixedHead = grid->CellRect(0, 0), cell = grid->CellRect(2, 3);
    EXPECT_TRUE(drag.MouseDown(grid.get(), mbLeft, head.Left + 3, head.Top + 3));
    EXPECT_TRUE(drag.ColumnDrag);
    EXPECT_EQ(drag.SourceControl, grid.get());
    EXPECT_FALSE(drag.MouseDown(grid.get(), mbRight, head.Left + 3, head.Top + 3));
    // The heading of a fixed column is a cell press; row 0 lies outside the selection.
    EXPECT_FALSE(drag.MouseDown(grid.get(), mbLeft, fixedHead.Left + 3, fixedHead.Top + 3));
    // A refused press also resets ColumnDrag, which the first press had set.
    EXPECT_FALSE(drag.ColumnDrag);
    // Rows 2 to 4 are selected, so a press on row 3 may start a drag; the next selection, rows 4
    // to 5, leaves that row out.
    grid->SetSelection(TGridRect{1, 2, 3, 4});
    EXPECT_TRUE(drag.MouseDown(grid.get(), mbLeft, cell.Left + 3, cell.Top + 3));
    grid->SetSelection(TGridRect{1, 4, 3, 5});
    EXPECT_FALSE(drag.MouseDown(grid.get(), mbLeft, cell.Left + 3, cell.Top + 3));
    EXPECT_FALSE(drag.MouseDown(nullptr, mbLeft, 1, 1));
}

TEST_F(Drag, AColumnIsCutIntoQuarters) {
    const TRect c = grid->CellRect(2, 0);
    // An 80 pixel column gives quarters of 20. The last part runs to the column's right edge and
    // so takes up what the division drops.
    const int q = c.Width() / 4;
    int col = -1, part = -1;
    struct Case {
        int x, part, left, right;
    } cases[] = {{c.Left + 2, 1, c.Left, c.Left + q},
                 {c.Left + q + 2, 2, c.Left + q, c.Left + 3 * q},
                 {c.Left + 2 * q + 2, 3, c.Left + q, c.Left + 3 * q},
                 {c.Right - 2, 4, c.Left + 3 * q, c.Right}};
    for (const Case& k : cases) {
        // The middle quarters report different parts, 2 and 3, but share one rectangle covering
        // the middle half.
        drag.DragDrop(grid.get(), k.x, 20, col, part);
        EXPECT_EQ(col, 2);
        EXPECT_EQ(part, k.part) << k.x;
        int p = -1;
        const TRect r = drag.PartRect(grid.get(), 2, k.x, p);
        EXPECT_EQ(r.Left, k.left) << k.part;
        EXPECT_EQ(r.Right, k.right) << k.part;
        EXPECT_EQ(r.Top, c.Top);
        EXPECT_EQ(r.Bottom, grid->ClientHeight());
    }
    // This point lies to the right of the last column, where there is no part to report.
    drag.DragDrop(grid.get(), grid->ClientWidth() - 2, 20, col, part);
    EXPECT_EQ(part, -1);
}

TEST_F(Drag, MarksAreOrangeAndLeaveThePixelsAsTheyWere) {
    const QImage before = Shot();
    const TRect c = grid->CellRect(2, 0);
    bool accept = false;
    // Two pixels from the right edge is inside part 4, so the right quarter gets the mark.
    drag.DragOver(grid.get(), c.Right - 2, 20, dsDragMove, accept);
    QApplication::processEvents();
    EXPECT_TRUE(accept);
    const QImage marked = Shot();
    const int q = c.Width() / 4;
    // The right quarter's arch: four frames of the orange, none at the bottom.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(PixelAt(marked, c.Left + 3 * q + k, c.Top + 10), kDragMarkColor) << k;
    EXPECT_EQ(PixelAt(marked, c.Left + 3 * q + 8, c.Top), kDragMarkColor);
    EXPECT_NE(PixelAt(marked, c.Left + 3 * q + 8, grid->ClientHeight() - 1), kDragMarkColor);
    // The mark stays within its own quarter and does not reach into the middle half.
    EXPECT_NE(PixelAt(marked, c.Left + 3 * q - 2, c.Top + 10), kDragMarkColor);
    // Another part first puts back the old one's pixels.
    drag.DragOver(grid.get(), c.Left + 2, 20, dsDragMove, accept);
    QApplication::processEvents();
    const QImage moved = Shot();
    // Compared with the first shot and not just tested for not being orange: the old pixels
    // themselves must be back.
    EXPECT_EQ(PixelAt(moved, c.Left + 3 * q + 1, c.Top + 10), PixelAt(before, c.Left + 3 * q + 1, c.Top + 10));
    EXPECT_EQ(PixelAt(moved, c.Left + 1, c.Top + 10), kDragMarkColor);
    // Leaving the grid leaves it exactly as it was.
    drag.DragOver(grid.get(), c.Left + 2, 20, dsDragLeave, accept);
    QApplication::processEvents();
    EXPECT_EQ(Shot(), before);
    // A fixed column is no target: nothing is marked and acceptance is left alone.
    accept = false;
    // x = 3 lies in column 0, which is fixed.
    drag.DragOver(grid.get(), 3, 20, dsDragMove, accept);
    EXPECT_FALSE(accept);
    EXPECT_EQ(drag.OverCanvas, nullptr);
}

TEST_F(Drag, AClosedMarkOnAControlComesOffWithClearOverRect) {
    const QImage before = Shot();
    // The rectangle's bottom, 40, is exclusive, so the lower edge of the frame shows at y = 39.
    // The middle stays free, as only a frame is drawn.
    drag.MarkOverRect(grid.get(), TRect{10, 10, 60, 40});
    QApplication::processEvents();
    const QImage marked = Shot();
    EXPECT_EQ(PixelAt(marked, 30, 39), kDragMarkColor);  // a closed frame has its bottom
    EXPECT_EQ(PixelAt(marked, 10, 20), kDragMarkColor);
    EXPECT_NE(PixelAt(marked, 30, 25), kDragMarkColor);
    // Restores the saved pixels directly, without a leave event from a drag.
    drag.ClearOverRect();
    QApplication::processEvents();
    EXPECT_EQ(Shot(), before);
}

TEST_F(Drag, AHeadingTakesItsColumnAsTheImage) {
    const TRect c = grid->CellRect(1, 0);
    // The press has to come before SetImage: its offset within the heading, 5 and 4, becomes the
    // image's hot spot, and it decides which column is pictured.
    drag.MouseDown(grid.get(), mbLeft, c.Left + 5, c.Top + 4);
    drag.SetImage(grid.get());
    ASSERT_EQ(drag.DragImageList->Count(), 1);
    TBitmap& image = drag.DragImageList->Image();
    EXPECT_EQ(image.Width(), c.Width());
    // The image runs from the heading down to the bottom of the client area, with a black border,
    // checked at two opposite corners.
    EXPECT_EQ(image.Height(), grid->ClientHeight() - c.Top);
    EXPECT_EQ(drag.DragImageList->HotX(), 5);
    EXPECT_EQ(drag.DragImageList->HotY(), 4);
    EXPECT_EQ(image.Pixel(0, 0), clBlack);
    EXPECT_EQ(image.Pixel(c.Width() - 1, image.Height() - 1), clBlack);
    EXPECT_EQ(drag.DragCol, 1);
    EXPECT_TRUE(drag.ColumnDrag);
    // The plus cursor while a drop adds.
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), crDrag);
    drag.SetPlusCursor(true);
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), crDragPlus);
    // Where a drop is refused, the no-drop cursor wins even with the plus switched on.
    EXPECT_EQ(drag.GetDragCursor(false, 0, 0), crNoDrop);
}

TEST_F(Drag, AControlReleasedOutsideEveryTargetTellsWhereOnTheScreen) {
    TQvDragControlObject object(grid.get());
    TObject* sender = nullptr;
    // Starts out non-null, so that the null check below proves the handler was called with a null
    // target.
    TObject* target = grid.get();
    int x = 0, y = 0;
    object.SetOnEndDrag([&](TObject* s, TObject* t, int tx, int ty) {
        sender = s;
        target = t;
        x = tx;
        y = ty;
    });
    // The platform may not honour the move, so the checks compare with the cursor's actual
    // position and not with these numbers.
    QCursor::setPos(321, 234);
    // Not accepted: the target passed in and the point 5,6 are replaced by null and the screen
    // position. The accepted call further down hands both on unchanged.
    object.Finished(grid.get(), 5, 6, false);
    EXPECT_EQ(sender, grid.get());
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(x, QCursor::pos().x());
    EXPECT_EQ(y, QCursor::pos().y());
    object.Finished(grid.get(), 5, 6, true);
    EXPECT_EQ(target, grid.get());
    EXPECT_EQ(x, 5);
    // Unlike TQvDragObject, this object keeps the drag cursor where nothing accepts it, since a
    // release outside every target is a valid end here.
    EXPECT_EQ(object.GetDragCursor(false, 0, 0), crDrag);
}
