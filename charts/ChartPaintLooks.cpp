// ChartPaintLooks: fonts, pens, gradients, walls and the 3D offset of the chart painter.
#include "charts/ChartPaintLooks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "charts/FontStr.h"

namespace ChartPaintLooks {

// Sets up the canvas and fills shapes for the chart painter, and works out the shift of a 3D
// chart's back plane. DrawWall joins most of it: a gradient or brush fill under the wall's
// opacity, then an outline through UsePen. The polygon gradient clips the painter and passes its
// bounds to the rectangle gradient. The canvas font, pen and brush stay changed after a call,
// while the painter's clip and opacity are put back.
TColor Darker(TColor c, int percent) {
    c = ColorToRGB(c);
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    r = r * (100 - percent) / 100;
    g = g * (100 - percent) / 100;
    b = b * (100 - percent) / 100;
    return r | (g << 8) | (b << 16);
}

TColor Lighter(TColor c, int percent) {
    c = ColorToRGB(c);
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // Moves each channel part of the way to 255: 200 at 50 percent becomes 227, as the division
    // drops the half.
    r += (255 - r) * percent / 100;
    g += (255 - g) * percent / 100;
    b += (255 - b) * percent / 100;
    return r | (g << 8) | (b << 16);
}

void UseFont(TCanvas& c, const TFont& base, const TFontTextValues& f, int fontZoom) {
    TFont& font = c.Font();
    font.Assign(base);
    if (!f.Name.IsEmpty()) font.SetName(f.Name);  // TFont puts the installed Japanese face behind it
    const int zoom = fontZoom > 0 ? fontZoom : 100;
    const int size = f.Size > 0 ? f.Size : font.Size();
    // Adding 50 rounds to the nearest size: 9 at 150 percent is 13.5 and gives 14. The result is
    // at least 1.
    font.SetSize(std::max(1, (size * zoom + 50) / 100));
    font.SetColor(f.Color);
    font.SetStyle(FontStylesFromBits(f.Style));
}

bool UsePen(TCanvas& c, const TChartPen& p) {
    c.Pen().Mode = pmCopy;
    c.Pen().Color = p.Color;
    c.Pen().Width = std::max(1, p.Width);
    // Style is a number cast to TPenStyle; one outside 0 to 4 counts as not drawn. A visible pen
    // of width 0 still draws one pixel wide.
    const bool drawn = p.Visible && p.Style >= 0 && p.Style < 5;
    c.Pen().Style = drawn ? static_cast<TPenStyle>(p.Style) : psClear;
    return drawn;
}

namespace {

// The gradient as the canvas draws it: two colours from top to bottom or left to right.
void TwoColour(TCanvas& c, const TRect& r, TColor from, TColor to, int direction) {
    // GradientFill is told only the axis, so the reversed directions 1 and 3 are made by
    // exchanging the colours.
    const bool swap = direction == 1 || direction == 3;
    c.GradientFill(r, swap ? to : from, swap ? from : to, direction < 2);
}

}  // namespace

void FillGradient(TCanvas& c, const TRect& r, const TChartGradient& g) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    if (g.MidColor == clNone) {
        TwoColour(c, r, g.StartColor, g.EndColor, g.Direction);
        return;
    }
    // Start to middle over the first half in the gradient's direction, middle to end over the second.
    const bool vertical = g.Direction < 2, reversed = g.Direction == 1 || g.Direction == 3;
    TRect first = r, second = r;
    if (vertical) first.Bottom = second.Top = (r.Top + r.Bottom) / 2;
    else first.Right = second.Left = (r.Left + r.Right) / 2;
    // In a reversed direction the start colour lies at the bottom or right, so the start half must
    // be there too. For a height of 100 and direction 1, start to middle fills 50 to 100.
    if (reversed) std::swap(first, second);
    TwoColour(c, first, g.StartColor, g.MidColor, g.Direction);
    TwoColour(c, second, g.MidColor, g.EndColor, g.Direction);
}

void FillGradient(TCanvas& c, const std::vector<TPoint>& pts, const TChartGradient& g) {
    if (pts.empty()) return;
    TRect bounds{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
    QPolygon poly;
    for (const TPoint& p : pts) {
        bounds.Left = std::min(bounds.Left, p.X);
        bounds.Top = std::min(bounds.Top, p.Y);
        // Right and bottom edges are exclusive, so one is added to cover the last pixel.
        bounds.Right = std::max(bounds.Right, p.X + 1);
        bounds.Bottom = std::max(bounds.Bottom, p.Y + 1);
        poly << QPoint(p.X, p.Y);
    }
    QPainter* painter = c.Painter();
    if (!painter) return;
    painter->save();
    QPainterPath path;
    path.addPolygon(QPolygonF(poly));
    // Intersecting keeps a clip already set on the painter in force.
    painter->setClipPath(path, Qt::IntersectClip);
    FillGradient(c, bounds, g);
    painter->restore();
}

void DrawWall(TCanvas& c, const std::vector<TPoint>& pts, const TChartWall& w, int darkPercent) {
    if (w.Visible && !w.Transparent && w.Transparency < 100) {
        QPainter* painter = c.Painter();
        const qreal opacity = painter ? painter->opacity() : 1;
        // Multiplies the opacity in force: 0.5 with a transparency of 40 gives 0.3.
        if (painter) painter->setOpacity(opacity * (100 - std::max(0, w.Transparency)) / 100.0);
        if (w.Gradient.Visible) {
            FillGradient(c, pts, w.Gradient);
        } else {
            c.Brush().Color = w.Dark3D && darkPercent > 0 ? Darker(w.Color, darkPercent) : w.Color;
            c.Brush().Style = bsSolid;
            c.Pen().Style = psClear;
            c.Polygon(pts);
        }
        // Put back before the outline, which is not faded by the wall's transparency.
        if (painter) painter->setOpacity(opacity);
    }
    if (UsePen(c, w.Pen)) {
        std::vector<TPoint> closed = pts;
        // Repeats the first point to close the outline; pts must not be empty when the pen is
        // drawn.
        closed.push_back(pts.front());
        c.Polyline(closed);
    }
    // The fill or UsePen may have left the pen clear, which would hide lines drawn next.
    c.Pen().Style = psSolid;
}

TPoint DepthOffset(const TChart& chart, int depth) {
    if (depth <= 0) return TPoint{0, 0};
    if (chart.Orthogonal) return TPoint{depth, depth};
    // 315 degrees is the orthogonal view's 45-degree slant; 360 looks straight on.
    auto along = [depth](int angle) {
        // The root of 2 makes 315 degrees give exactly depth, as in the orthogonal view. For depth
        // 20, 360 gives 0, 340 gives 10 and 270 gives 28.
        const double a = (360 - std::clamp(angle, 270, 360)) * M_PI / 180;
        return int(std::lround(depth * std::sin(a) * M_SQRT2));
    };
    return TPoint{along(chart.Rotation), along(chart.Elevation)};
}

}  // namespace ChartPaintLooks
