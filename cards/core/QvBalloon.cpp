// TQvBalloon: bounds, pointer and hit test of a balloon; see QvBalloon.h.
#include "cards/core/QvBalloon.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether pixel (x, y) lies in the ellipse inscribed in [l, r) x [t, b), tested at the pixel's centre.
bool InEllipse(double x, double y, double l, double t, double r, double b) {
    double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    if (rx <= 0 || ry <= 0) return false;
    double dx = (x + 0.5 - (l + rx)) / rx, dy = (y + 0.5 - (t + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Twice the signed area of (a, b, p): which side of the line a-b the point p lies on.
double Side(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

int TQvBalloon::Radius() const { return std::min(Rect.Width(), Rect.Height()) / 4; }

TQvBalloonRect TQvBalloon::Bounds() const {
    TQvBalloonRect b;
    b.Left = Rect.Left < TipX ? Rect.Left : TipX - 4;
    b.Top = Rect.Top < TipY ? Rect.Top : TipY - 4;
    b.Right = TipX < Rect.Right ? Rect.Right : TipX + 4;
    b.Bottom = TipY < Rect.Bottom ? Rect.Bottom : TipY + 4;
    return b;
}

bool TQvBalloon::Pointer(int pts[6]) const {
    int cx = Rect.Left + (Rect.Right - Rect.Left) / 2;
    int cy = Rect.Top + (Rect.Bottom - Rect.Top) / 2;
    long long dx = TipX - cx, dy = TipY - cy;
    int g = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (g == 0) return false;  // the tip on the centre: no direction, no triangle
    int ox = static_cast<int>(dy * Radius() / g), oy = static_cast<int>(-dx * Radius() / g);
    int p[6] = {cx - ox, cy - oy, TipX, TipY, cx + ox, cy + oy};
    std::copy(p, p + 6, pts);
    return true;
}

bool TQvBalloon::BodyContains(int x, int y) const {
    const TQvBalloonRect& r = Rect;
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) return false;
    switch (Body) {
        case bdRectangle:
            return true;
        case bdEllipse:
            return InEllipse(x, y, r.Left, r.Top, r.Right, r.Bottom);
        case bdRoundRect: {
            // Inside the rectangle; in a corner square only within that corner's quarter ellipse.
            int cw = std::min(CornerWidth, r.Width()), ch = std::min(CornerHeight, r.Height());
            int left = r.Left + cw / 2, right = r.Right - cw / 2, top = r.Top + ch / 2, bottom = r.Bottom - ch / 2;
            if ((x >= left && x < right) || (y >= top && y < bottom)) return true;
            int el = x < left ? r.Left : r.Right - cw, et = y < top ? r.Top : r.Bottom - ch;
            return InEllipse(x, y, el, et, el + cw, et + ch);
        }
    }
    return false;
}

bool TQvBalloon::Contains(int x, int y) const {
    if (BodyContains(x, y)) return true;
    int p[6];
    if (!Pointer(p)) return false;
    double px = x + 0.5, py = y + 0.5;
    double s0 = Side(p[0], p[1], p[2], p[3], px, py), s1 = Side(p[2], p[3], p[4], p[5], px, py),
           s2 = Side(p[4], p[5], p[0], p[1], px, py);
    bool anyNeg = s0 < 0 || s1 < 0 || s2 < 0, anyPos = s0 > 0 || s1 > 0 || s2 > 0;
    return !(anyNeg && anyPos);
}
