// The arithmetic of the layout designers, without windows: the eight sizing handles of a rectangle,
// normalising, shifting and overlapping rectangles, where a move lands on the snapping grid, what a resize
// by one handle gives, the 2-pixel drag start, and the card designer's arrangements of several frames.
#pragma once
#include <vector>

#include "vcl/Classes.h"

// The square of handle index (0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right, 4 left middle,
// 5 bottom middle, 6 right middle, 7 top middle; above 7 as the bottom-right corner) of r, size pixels
// wide. Handles lie inside r; on a rectangle narrower or lower than size they stick out on the far side.
TRect GetSizingRect(const TRect& r, int index, int size);
// left <= right and top <= bottom.
TRect RectNormalize(const TRect& r);
TRect RectAddOffset(const TRect& r, int dx, int dy);
// Whether the open intervals of a and b overlap on both axes: edges that only touch do not count.
bool RectOverlap(const TRect& a, const TRect& b);
// Whether (x, y) lies in r, left and top inclusive, right and bottom exclusive.
bool RectHolds(const TRect& r, int x, int y);

// A drag starts once the mouse has gone this far from where it was pressed, on either axis.
constexpr int DragStartDistance = 2;
inline bool DragStarted(int dx, int dy) {
    return dx >= DragStartDistance || dx <= -DragStartDistance || dy >= DragStartDistance || dy <= -DragStartDistance;
}

// r moved by (dx, dy) onto the grid of step grid (0: no grid): the top-left corner goes to the nearest grid
// point (a remainder of exactly half a step rounds down) and never below 0, the size kept. Without a grid
// the rectangle is only shifted.
TRect SnapMoveRect(const TRect& r, int dx, int dy, int grid);
// r resized by handle (0 to 7) for a mouse movement (dx, dy): left and top edges move by the movement
// rounded to whole steps of grid (toward zero for negative movements), right and bottom edges by the
// movement itself. Not normalised.
TRect ResizeRect(const TRect& r, int dx, int dy, int handle, int grid);
// Normalised and at least grid pixels wide and high.
TRect AdjustRectSize(const TRect& r, int grid);
// The smallest rectangle holding every one of rects; false when there is none.
bool BoundingRect(const std::vector<TRect>& rects, TRect& out);

// The card designer's arrangements of frames: 1 same width, 2 same height, 3 even vertical gaps, 4 left
// edges, 5 horizontal centres, 6 right edges, 7 top edges, 8 vertical centres, 9 bottom edges.
enum TArrangeKind {
    arWidth = 1, arHeight, arGap, arLeft, arHCenter, arRight, arTop, arVCenter, arBottom
};
// Arranges frames given by their bounds in item order: they are taken in order of top, ties by height
// (then item order); the first is the reference (for kinds 7 to 9 the one with the smallest left). Every
// other frame is set from the reference, or for kind 3 placed below the frame before it by the mean gap
// when that is positive (three frames or more). Returns the number of frames.
int ArrangeRects(int kind, std::vector<TRect>& bounds);
// The order ArrangeRects takes the frames in: indexes into bounds.
std::vector<int> ArrangeOrder(const std::vector<TRect>& bounds);
