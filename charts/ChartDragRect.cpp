// ChartDragRect: handles, hit test and adjustment of a dragged rectangle.
#include "charts/ChartDragRect.h"

#include <cstdlib>
#include <utility>

namespace ChartDragRect {

// Does the arithmetic of dragging a rectangle and keeps no state between calls. The handle number
// found by CheckResizePos tells AdjustRect which edges to move and HandleCursor which pointer to
// show. AdjustRect adds the move since the last point, so the caller has to hand over each point
// as the next call's last one. Edges may cross during a drag; Normalize puts them in order.
TChartRect HandleRect(const TChartRect& r, int handle) {
    const int midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
    int cx = r.Left, cy = r.Top;
    switch (handle) {
    case 0: cx = r.Left, cy = r.Top; break;
    case 1: cx = r.Left, cy = r.Bottom; break;
    case 2: cx = r.Right, cy = r.Bottom; break;
    case 3: cx = r.Right, cy = r.Top; break;
    case 4: cx = r.Left, cy = midY; break;
    case 5: cx = midX, cy = r.Bottom; break;
    case 6: cx = r.Right, cy = midY; break;
    case 7: cx = midX, cy = r.Top; break;
    default: return TChartRect{};
    }
    const int h = HandleSize / 2;
    return TChartRect{cx - h, cy - h, cx + h, cy + h};
}

int CheckResizePos(const TChartRect& selected, const TChartRect& rect, int x, int y) {
    if (selected.Right - selected.Left <= 0) return -1;
    auto inside = [x, y](const TChartRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
    if (!inside(rect)) return -1;
    // In a small rectangle the squares overlap; the corners 0 to 3 are tried first and win over
    // the edge middles.
    for (int h = 0; h < 8; ++h)
        if (inside(HandleRect(rect, h))) return h;
    return 8;
}

void AdjustRect(TChartRect& r, int mode, int handle, int lastX, int lastY, int x, int y) {
    const int dx = x - lastX, dy = y - lastY;
    // A new rectangle keeps its left top corner and takes the pointer as the other one, so Right
    // can fall below Left. Modes other than 0, 2 and 3 change nothing.
    if (mode == 0) {
        r.Right = x;
        r.Bottom = y;
    } else if (mode == 2) {
        r.Left += dx, r.Right += dx, r.Top += dy, r.Bottom += dy;
    } else if (mode == 3) {
        switch (handle) {
        case 0: r.Left += dx, r.Top += dy; break;
        case 1: r.Left += dx, r.Bottom += dy; break;
        case 2: r.Right += dx, r.Bottom += dy; break;
        case 3: r.Right += dx, r.Top += dy; break;
        case 4: r.Left += dx; break;
        case 5: r.Bottom += dy; break;
        case 6: r.Right += dx; break;
        case 7: r.Top += dy; break;
        default: break;
        }
    }
}

void Normalize(TChartRect& r) {
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
}

// 4 pixels across and 3 down make 7 and start a drag; 6 straight across do not.
bool DragStarts(int pressX, int pressY, int x, int y) { return std::abs(x - pressX) + std::abs(y - pressY) >= 7; }

int HandleCursor(int handle) {
    switch (handle) {
    case 0: case 2: return 1;
    case 1: case 3: return 2;
    case 4: case 6: return 3;
    case 5: case 7: return 4;
    case 8: return 5;
    default: return 0;
    }
}

}  // namespace ChartDragRect
