// The designers' rectangle arithmetic; see DesignGeometry.h.
#include "cards/core/DesignGeometry.h"

#include <algorithm>
#include <numeric>

TRect GetSizingRect(const TRect& r, int index, int size) {
    int x, y;
    switch (index) {
        // The min only matters when r is narrower than size. For Left 10, Right 14 and size 6 the
        // left handles start at 8 and end at the right edge, while the right handles start at 10
        // and end at 16. The vertical switch below works the same way.
        case 0: case 1: case 4: x = std::min(r.Left, r.Right - size); break;
        case 5: case 7: x = (r.Left + r.Right - size) / 2; break;
        default: x = std::max(r.Right - size, r.Left); break;
    }
    switch (index) {
        case 0: case 3: case 7: y = std::min(r.Top, r.Bottom - size); break;
        case 4: case 6: y = (r.Top + r.Bottom - size) / 2; break;
        default: y = std::max(r.Bottom - size, r.Top); break;
    }
    return TRect{x, y, x + size, y + size};
}

TRect RectNormalize(const TRect& r) {
    return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom)};
}

TRect RectAddOffset(const TRect& r, int dx, int dy) { return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// On each axis the rectangle that starts first must reach past the start of the other. The test
// expects normalised rectangles, since it takes Left and Top as the smaller edges.
bool RectOverlap(const TRect& a, const TRect& b) {
    const bool h = a.Left < b.Left ? b.Left < a.Right : a.Left < b.Right;
    const bool v = a.Top < b.Top ? b.Top < a.Bottom : a.Top < b.Bottom;
    return h && v;
}

bool RectHolds(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

TRect SnapMoveRect(const TRect& r, int dx, int dy, int grid) {
    TRect n = RectAddOffset(r, dx, dy);
    if (grid <= 0) return n;
    // With grid 8 a left of 13 has remainder 5, more than 4, and goes to 16; a left of 12 has
    // remainder 4 and goes back to 8. For a negative left the remainder is negative or 0, so the
    // shift goes towards zero.
    const int rx = n.Left % grid;
    const int sx = -rx + (rx > grid / 2 ? grid : 0);
    const int ry = n.Top % grid;
    const int sy = -ry + (ry > grid / 2 ? grid : 0);
    n = RectAddOffset(n, sx, sy);
    // Clamping comes after snapping, so a corner that landed on a negative grid point ends at 0,
    // itself a grid point. Both edges shift together, which keeps the size.
    if (n.Left < 0) n = RectAddOffset(n, -n.Left, 0);
    if (n.Top < 0) n = RectAddOffset(n, 0, -n.Top);
    return n;
}

TRect ResizeRect(const TRect& r, int dx, int dy, int handle, int grid) {
    const int g = grid > 0 ? grid : 1;
    const int h = g / 2;
    // Adding half a step before cutting off the remainder rounds to whole steps. With grid 8 a
    // movement of 5 gives 9 - 1 = 8 and one of 3 gives 7 - 7 = 0. The remainder takes the sign of
    // its operand, so -11 gives 0 and only -12 reaches -8. Without a grid g is 1 and h is 0, and
    // the movement passes unchanged.
    const int rdx = (dx + h) - ((dx + h) % g);
    const int rdy = (dy + h) - ((dy + h) % g);
    TRect n = r;
    switch (handle) {
        case 0: n.Left += rdx; n.Top += rdy; break;
        case 1: n.Left += rdx; n.Bottom += dy; break;
        case 2: n.Right += dx; n.Bottom += dy; break;
        case 3: n.Right += dx; n.Top += rdy; break;
        case 4: n.Left += rdx; break;
        case 5: n.Bottom += dy; break;
        case 6: n.Right += dx; break;
        case 7: n.Top += rdy; break;
        default: break;
    }
    return n;
}

// Normalising comes first because a flipped rectangle has a negative width and would be taken for
// one that is too small. Growth goes to the right and downwards, so the top-left corner stays.
TRect AdjustRectSize(const TRect& r, int grid) {
    TRect n = RectNormalize(r);
    if (n.Width() < grid) n.Right = n.Left + grid;
    if (n.Height() < grid) n.Bottom = n.Top + grid;
    return n;
}

// The edges are compared as they are, so the rectangles should be normalised. out keeps its old
// value when the list is empty.
bool BoundingRect(const std::vector<TRect>& rects, TRect& out) {
    if (rects.empty()) return false;
    out = rects.front();
    for (const TRect& r : rects) {
        out.Left = std::min(out.Left, r.Left);
        out.Top = std::min(out.Top, r.Top);
        out.Right = std::max(out.Right, r.Right);
        out.Bottom = std::max(out.Bottom, r.Bottom);
    }
    return true;
}

std::vector<int> ArrangeOrder(const std::vector<TRect>& bounds) {
    std::vector<int> order(bounds.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const TRect& x = bounds[static_cast<size_t>(a)];
        const TRect& y = bounds[static_cast<size_t>(b)];
        return x.Top != y.Top ? x.Top < y.Top : x.Height() < y.Height();
    });
    return order;
}

int ArrangeRects(int kind, std::vector<TRect>& bounds) {
    if (bounds.empty()) return 0;
    const std::vector<int> order = ArrangeOrder(bounds);
    // Position i in arranging order is mapped back to the caller's item, so changes through at(i)
    // land directly in bounds while the vector keeps its item order.
    auto at = [&](int i) -> TRect& { return bounds[static_cast<size_t>(order[static_cast<size_t>(i)])]; };
    const int n = static_cast<int>(order.size());
    int ref = 0;
    // ref is a position in the order, not an index into bounds. Among frames with the same left
    // the strict comparison keeps the one that comes first in the order.
    if (kind == arTop || kind == arVCenter || kind == arBottom)
        for (int i = 1; i < n; ++i)
            if (at(i).Left < at(ref).Left) ref = i;
    const TRect R = at(ref);
    int gap = 0;
    if (kind == arGap && n >= 3) {
        int sum = 0;
        // Overlapping frames add a negative gap. Frames at 0-10, 14-24 and 30-40 have gaps 4 and
        // 6, so the mean is 5 and the second frame moves to 15-25. The division drops the
        // fraction, so the last frame can end up slightly higher than it was.
        for (int i = 1; i < n; ++i) sum += at(i).Top - at(i - 1).Bottom;
        gap = sum / (n - 1);
    }
    auto place = [](TRect& r, int left, int top, int width, int height) { r = TRect{left, top, left + width, top + height}; };
    for (int i = 0; i < n; ++i) {
        if (i == ref) continue;
        TRect& r = at(i);
        const int w = r.Width(), h = r.Height();
        switch (kind) {
            case arWidth: place(r, r.Left, r.Top, R.Width(), h); break;
            case arHeight: place(r, r.Left, r.Top, w, R.Height()); break;
            case arGap:
                // The frame above has already been placed in this pass, so the loop must run
                // upwards through the order. With fewer than three frames gap stays 0 and nothing
                // moves.
                if (gap > 0) place(r, r.Left, at(i - 1).Bottom + gap, w, h);
                break;
            case arLeft: place(r, R.Left, r.Top, w, h); break;
            // Half the difference in width is taken off the left: a frame 30 wide against a
            // reference 50 wide at left 100 goes to 100 + 10 = 110. Kind arVCenter does the same
            // with heights.
            case arHCenter: place(r, R.Left - (w - R.Width()) / 2, r.Top, w, h); break;
            case arRight: place(r, R.Left + R.Width() - w, r.Top, w, h); break;
            case arTop: place(r, r.Left, R.Top, w, h); break;
            case arVCenter: place(r, r.Left, R.Top - (h - R.Height()) / 2, w, h); break;
            case arBottom: place(r, r.Left, R.Top + R.Height() - h, w, h); break;
            default: break;
        }
    }
    return n;
}
