// ChartPaintSeries: bars, lines, areas, points, pies and data labels of the chart painter.
#include "charts/ChartPaintSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "charts/ChartPaintLooks.h"

using ChartPaintLooks::Darker;
using ChartPaintLooks::Lighter;
using ChartPaintLooks::UsePen;

namespace ChartPaintSeries {

namespace {

// A polygon in fill, outlined with the canvas pen as it stands.
void Poly(TCanvas& c, const std::vector<TPoint>& pts, TColor fill) {
    c.Brush().Color = fill;
    c.Brush().Style = bsSolid;
    c.Polygon(pts);
}

// The outline of a bar shape in the bar's own frame: u across the bar (0..1), v from its base (0) to its
// tip (1); mapped onto r, tip at the top of a vertical bar and at the right of a horizontal one.
std::vector<TPoint> Shape(const TRect& r, bool horizontal, std::initializer_list<std::pair<double, double>> uv) {
    std::vector<TPoint> pts;
    for (auto [u, v] : uv) {
        if (horizontal)
            pts.push_back({int(std::lround(r.Left + v * r.Width())), int(std::lround(r.Top + u * r.Height()))});
        else
            pts.push_back({int(std::lround(r.Left + u * r.Width())), int(std::lround(r.Bottom - v * r.Height()))});
    }
    return pts;
}

// A bar of series s in r; the canvas pen is its outline (clear for bars too thin for one).
void DrawBar(TCanvas& c, const TRect& r, TColor color, TPoint d, const TChartSeries& s, bool outline, bool horizontal) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const int style = s.BarStyle;
    switch (style) {
        case 1:  // arrow: a shaft of half the width and a head of the last third
            Poly(c, Shape(r, horizontal, {{0.25, 0}, {0.75, 0}, {0.75, 0.67}, {1, 0.67}, {0.5, 1}, {0, 0.67}, {0.25, 0.67}}),
                 color);
            return;
        case 3: Poly(c, Shape(r, horizontal, {{0, 0}, {1, 0}, {0.5, 1}}), color); return;  // pyramid
        case 4: Poly(c, Shape(r, horizontal, {{0.5, 0}, {1, 1}, {0, 1}}), color); return;  // inverted pyramid
        case 5:  // ellipse
            c.Brush().Color = color;
            c.Brush().Style = bsSolid;
            c.Ellipse(r);
            return;
        default: break;
    }
    const bool sides = (d.X > 0 || d.Y > 0) && outline;  // bars too thin for an outline show only their fronts
    if (sides && style != 2) {
        const int top = s.Dark3D ? 10 : 0, side = s.Dark3D ? 25 : 0;
        Poly(c, {{r.Left, r.Top}, {r.Left + d.X, r.Top - d.Y}, {r.Right + d.X, r.Top - d.Y}, {r.Right, r.Top}},
             Darker(color, top));
        Poly(c, {{r.Right, r.Top}, {r.Right + d.X, r.Top - d.Y}, {r.Right + d.X, r.Bottom - d.Y}, {r.Right, r.Bottom}},
             Darker(color, side));
    }
    if (style == 2) {  // cylinder: shaded across, with an elliptic cap in 3D
        TRect left{r.Left, r.Top, (r.Left + r.Right) / 2, r.Bottom}, right{left.Right, r.Top, r.Right, r.Bottom};
        if (horizontal) {
            left = TRect{r.Left, r.Top, r.Right, (r.Top + r.Bottom) / 2};
            right = TRect{r.Left, left.Bottom, r.Right, r.Bottom};
        }
        c.GradientFill(left, Darker(color, 25), Lighter(color, 40), horizontal);
        c.GradientFill(right, Lighter(color, 40), Darker(color, 25), horizontal);
        if (sides) {
            c.Brush().Color = Lighter(color, 20);
            c.Brush().Style = bsSolid;
            const int h = std::max(d.X, d.Y) / 2;
            if (horizontal) c.Ellipse(TRect{r.Right - h, r.Top, r.Right + h, r.Bottom});
            else c.Ellipse(TRect{r.Left, r.Top - h, r.Right, r.Top + h});
        }
        return;
    }
    if (style == 6) {  // gradient rectangle: pale at the tip, the bar's colour at the base
        if (horizontal) c.GradientFill(r, color, Lighter(color, 70), false);
        else c.GradientFill(r, Lighter(color, 70), color, true);
        c.Brush().Style = bsClear;
        c.Rectangle(r);
        return;
    }
    c.Brush().Color = color;
    c.Brush().Style = bsSolid;
    c.Rectangle(r);
}

// The mark of a point of a line or point series, centred on (x, y), size pixels out from the centre; the
// canvas pen is its outline (and the lines of the crosses, drawn in the fill colour).
void DrawPointer(TCanvas& c, int x, int y, int size, int style, TColor color) {
    const int h = std::max(1, size);
    c.Brush().Color = color;
    c.Brush().Style = bsSolid;
    auto cross = [&] {
        c.Pen().Color = color;
        if (c.Pen().Style == psClear) c.Pen().Style = psSolid;
    };
    switch (style) {
        case 1: c.Ellipse(TRect{x - h, y - h, x + h + 1, y + h + 1}); break;
        case 2: c.Polygon({{x - h, y + h}, {x + h, y + h}, {x, y - h}}); break;
        case 3: c.Polygon({{x - h, y - h}, {x + h, y - h}, {x, y + h}}); break;
        case 4:
            cross();
            c.MoveTo(x - h, y), c.LineTo(x + h + 1, y);
            c.MoveTo(x, y - h), c.LineTo(x, y + h + 1);
            break;
        case 5:
            cross();
            c.MoveTo(x - h, y - h), c.LineTo(x + h + 1, y + h + 1);
            c.MoveTo(x + h, y - h), c.LineTo(x - h - 1, y + h + 1);
            break;
        case 6: {  // star: a cross over a diagonal cross
            cross();
            c.MoveTo(x - h, y), c.LineTo(x + h + 1, y);
            c.MoveTo(x, y - h), c.LineTo(x, y + h + 1);
            c.MoveTo(x - h, y - h), c.LineTo(x + h + 1, y + h + 1);
            c.MoveTo(x + h, y - h), c.LineTo(x - h - 1, y + h + 1);
            break;
        }
        case 7: c.Polygon({{x, y - h}, {x + h, y}, {x, y + h}, {x - h, y}}); break;
        case 8: c.FillRect(TRect{x, y, x + 2, y + 2}); break;
        case 9: break;
        case 10: c.Polygon({{x + h, y - h}, {x + h, y + h}, {x - h, y}}); break;
        case 11: c.Polygon({{x - h, y - h}, {x - h, y + h}, {x + h, y}}); break;
        default: c.Rectangle(TRect{x - h, y - h, x + h + 1, y + h + 1}); break;
    }
}

// The line of a run of points: flat with the line pen in the series colour; in 3D a band as deep as the
// plot in the series colour, outlined by the line pen.
void DrawLineRun(TCanvas& c, const TChartSeries& ser, const std::vector<TPoint>& run, TPoint d) {
    if (d.X > 0 || d.Y > 0) {
        const bool outline = UsePen(c, ser.LinePen);
        if (!outline) c.Pen().Style = psClear;
        for (size_t i = 1; i < run.size(); ++i) {
            const TPoint a = run[i - 1], b = run[i];
            Poly(c, {a, b, {b.X + d.X, b.Y - d.Y}, {a.X + d.X, a.Y - d.Y}}, ser.SeriesColor);
        }
        return;
    }
    if (!UsePen(c, ser.LinePen)) return;
    c.Pen().Color = ser.SeriesColor;
    c.Polyline(run);
}

}  // namespace

void Pies(TChart& chart, TCanvas& c, const TRect& area, bool threeD) {
    const int n = chart.SeriesCount();
    const int w = area.Width() / std::max(1, n);
    for (int s = 0; s < n; ++s) {
        TChartSeries& ser = *chart.Series(s);
        // A 3D pie is seen from above at a slant: two thirds as high as wide, with an edge below it a fifth
        // of its radius deep at the default 3D depth (50).
        const double edgePart = threeD ? std::clamp(chart.Chart3DPercent, 1, 100) / 250.0 : 0;
        const double widthRoom = std::max(4, w - 10), heightRoom = std::max(4, area.Height() - 10);
        const double fit = std::min(widthRoom / 2, heightRoom / (threeD ? 4.0 / 3 + edgePart : 2.0));
        const int explode = std::max(0, ser.PieExplodeBiggest);
        // The pulled-out slice stays inside the pie's room: the automatic radii shrink to make space.
        const int autoR = std::max(2, int(fit) * 100 / (100 + explode));
        const int rx = ser.PieRadiusX > 0 ? ser.PieRadiusX : autoR;
        const int ry = ser.PieRadiusY > 0 ? ser.PieRadiusY : threeD ? autoR * 2 / 3 : autoR;
        const int edge = threeD ? std::max(2, int(std::lround(rx * edgePart))) : 0;
        const int cx = area.Left + w * s + w / 2, cy = area.Top + (area.Height() - edge) / 2;
        double total = 0, biggest = 0;
        int big = -1;
        for (int i = 0; i < ser.Count(); ++i)
            if (!ser.IsNull(i) && ser.Value(i) > 0) {
                total += ser.Value(i);
                if (ser.Value(i) > biggest) biggest = ser.Value(i), big = i;
            }
        chart.PointBoxes[s].assign(ser.Count(), TChartRect{});
        if (total <= 0) continue;
        // Each slice's centre (the biggest one pulled out) and arc, the first slice starting at the top and
        // the slices running counter-clockwise.
        struct Slice {
            int index;
            TPoint centre;
            std::vector<TPoint> arc;
        };
        std::vector<Slice> slices;
        double angle = 90 + ser.PieRotation;
        for (int i = 0; i < ser.Count(); ++i) {
            if (ser.IsNull(i) || ser.Value(i) <= 0) continue;
            const double sweep = ser.Value(i) / total * 360;
            int px = cx, py = cy;
            if (i == big && explode > 0) {
                const double mid = (angle + sweep / 2) * M_PI / 180;
                px += int(std::lround(rx * explode / 100.0 * std::cos(mid)));
                py -= int(std::lround(ry * explode / 100.0 * std::sin(mid)));
            }
            Slice slice{i, {px, py}, {}};
            const int steps = std::max(2, int(sweep / 3));
            for (int k = 0; k <= steps; ++k) {
                const double a = (angle + sweep * k / steps) * M_PI / 180;
                slice.arc.push_back({px + int(std::lround(rx * std::cos(a))), py - int(std::lround(ry * std::sin(a)))});
            }
            slices.push_back(std::move(slice));
            angle += sweep;
        }
        UsePen(c, ser.PiePen);
        // In 3D each slice's rim first: between its arc and the same arc edge pixels lower, darkened.
        for (const Slice& slice : slices) {
            if (edge <= 0) break;
            std::vector<TPoint> rim = slice.arc;
            for (size_t k = slice.arc.size(); k-- > 0;) rim.push_back({slice.arc[k].X, slice.arc[k].Y + edge});
            Poly(c, rim, Darker(ser.PointColor(slice.index), 30));
        }
        for (const Slice& slice : slices) {
            std::vector<TPoint> pts{slice.centre};
            pts.insert(pts.end(), slice.arc.begin(), slice.arc.end());
            Poly(c, pts, ser.PointColor(slice.index));
            const TPoint& p = slice.centre;
            chart.PointBoxes[s][slice.index] = TChartRect{p.X - rx, p.Y - ry, p.X + rx, p.Y + ry};
        }
    }
}

void Series(TChart& chart, TCanvas& c, const TRect& plot, bool horizontal, TPoint d) {
    (void)plot;
    // Bar series of the chart share each category's slot.
    std::vector<int> barIndex(chart.SeriesCount(), 0);
    int bars = 0;
    bool stacked = false;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        TChartSeries& ser = *chart.Series(s);
        if (ser.Kind() == skBar || ser.Kind() == skHorizBar) {
            if (ser.MultiBar == mbStacked || ser.MultiBar == mbStacked100) stacked = true;
            barIndex[s] = bars++;
        }
    }
    const TChartAxis& cat = horizontal ? chart.LeftAxis : chart.BottomAxis;
    const double slot = std::fabs(double(cat.CalcPosValue(1)) - cat.CalcPosValue(0));
    const int groups = stacked ? 1 : std::max(1, bars);
    const double barW = std::max(1.0, slot * chart.BarWidthPercent / 100 / groups);
    const bool outline = barW >= 4;
    std::vector<double> pos, neg, total;
    if (stacked)
        for (int s = 0; s < chart.SeriesCount(); ++s) {
            const TChartSeries& ser = *chart.Series(s);
            if (total.size() < size_t(ser.Count())) total.resize(ser.Count(), 0);
            for (int i = 0; i < ser.Count(); ++i)
                if (!ser.IsNull(i)) total[i] += std::fabs(ser.Value(i));
        }
    pos.assign(total.size(), 0);
    neg.assign(total.size(), 0);
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        TChartSeries& ser = *chart.Series(s);
        const TChartAxis& val = horizontal ? chart.BottomAxis : (ser.UseRightAxis ? chart.RightAxis : chart.LeftAxis);
        auto& boxes = chart.PointBoxes[s];
        boxes.assign(ser.Count(), TChartRect{});
        switch (ser.Kind()) {
            case skBar:
            case skHorizBar: {
                const int zero = val.CalcPosValue(std::max(val.Minimum, 0.0));
                for (int i = 0; i < ser.Count(); ++i) {
                    if (ser.IsNull(i)) continue;
                    double v = ser.Value(i), from = 0;
                    if (stacked) {
                        if (ser.MultiBar == mbStacked100 && total[i] > 0) v = v / total[i] * 100;
                        double& acc = v >= 0 ? pos[i] : neg[i];
                        from = acc;
                        acc += v;
                        v = acc;
                    }
                    const int a = stacked ? val.CalcPosValue(from) : zero, b = val.CalcPosValue(v);
                    const int centre = cat.CalcPosValue(i);
                    const int off = int(centre - barW * groups / 2 + (stacked ? 0 : barIndex[s] * barW));
                    const TRect r = horizontal ? TRect{std::min(a, b), off, std::max(a, b), int(off + barW)}
                                               : TRect{off, std::min(a, b), int(off + barW), std::max(a, b)};
                    boxes[i] = TChartRect{r.Left, r.Top, r.Right, r.Bottom};
                    // A part of a stack thinner than a pixel is not seen: thousands of them cost only time.
                    if (stacked && a == b) continue;
                    if (!outline || !UsePen(c, ser.BarPen)) c.Pen().Style = psClear;
                    DrawBar(c, r, ser.PointColor(i), d, ser, outline, horizontal);
                }
                break;
            }
            case skLine:
            case skArea:
            case skPoint: {
                std::vector<TPoint> run;
                auto flush = [&] {
                    if (ser.Kind() == skArea && run.size() > 1) {
                        const int zero = val.CalcPosValue(std::max(val.Minimum, 0.0));
                        std::vector<TPoint> poly = run;
                        poly.push_back({run.back().X, zero});
                        poly.push_back({run.front().X, zero});
                        if (!UsePen(c, ser.AreaLinesPen)) c.Pen().Style = psClear;
                        if (d.X > 0 || d.Y > 0) {
                            // In 3D the area is a slab as deep as the plot: its top and its right side
                            // stand behind its front.
                            for (size_t k = 1; k < run.size(); ++k) {
                                const TPoint a = run[k - 1], b = run[k];
                                Poly(c, {a, b, {b.X + d.X, b.Y - d.Y}, {a.X + d.X, a.Y - d.Y}}, Darker(ser.SeriesColor, 10));
                            }
                            const TPoint e = run.back();
                            Poly(c, {e, {e.X + d.X, e.Y - d.Y}, {e.X + d.X, zero - d.Y}, {e.X, zero}},
                                 Darker(ser.SeriesColor, 25));
                        }
                        Poly(c, poly, ser.SeriesColor);
                    } else if (ser.Kind() == skLine && run.size() > 1) {
                        DrawLineRun(c, ser, run, d);
                    }
                    run.clear();
                };
                for (int i = 0; i < ser.Count(); ++i) {
                    if (ser.IsNull(i)) {
                        flush();  // a null point breaks the line
                        continue;
                    }
                    const int x = ser.Kind() == skPoint ? chart.BottomAxis.CalcPosValue(ser.XValue(i)) : cat.CalcPosValue(i);
                    const int y = val.CalcPosValue(ser.YValue(i));
                    run.push_back({x, y});
                    boxes[i] = TChartRect{x - ser.PointerSize, y - ser.PointerSize, x + ser.PointerSize + 1, y + ser.PointerSize + 1};
                }
                flush();
                if (ser.Kind() != skArea && ser.PointerVisible && ser.Count() <= 5000)
                    for (int i = 0; i < ser.Count(); ++i) {
                        if (ser.IsNull(i)) continue;
                        const TChartRect& b = boxes[i];
                        if (!UsePen(c, ser.PointerPen)) c.Pen().Style = psClear;
                        const TColor fill = ser.Kind() == skLine && ser.PointerColor != clDefault ? ser.PointerColor
                                                                                                 : ser.PointColor(i);
                        DrawPointer(c, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2, ser.PointerSize - 1,
                                    ser.PointerStyle, fill);
                    }
                break;
            }
            case skPie: break;
        }
    }
    c.Pen().Style = psSolid;
}

void Marks(TChart& chart, TCanvas& c, const TFont& base) {
    // Labels of thousands of points would hide the chart (and a stack's ratio sums every series per label).
    long long points = 0;
    for (int s = 0; s < chart.SeriesCount(); ++s)
        if (chart.Series(s)->MarksVisible) points += chart.Series(s)->Count();
    if (points > 2000) return;
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TChartSeries& ser = *chart.Series(s);
        if (!ser.MarksVisible) continue;
        ChartPaintLooks::UseFont(c, base, ser.MarksFont, chart.FontZoom);
        // The label stands the leader's length above its point (below it for a negative length).
        const int len = ser.MarksArrowLength;
        for (int i = 0; i < ser.Count() && i < int(chart.PointBoxes[s].size()); ++i) {
            if (ser.IsNull(i)) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", ser.Value(i));
            AnsiString text(buf);
            if (ser.OnGetMarkText) ser.OnGetMarkText(ser, i, text);
            if (text.IsEmpty()) continue;
            const TChartRect& b = chart.PointBoxes[s][i];
            const int x = (b.Left + b.Right) / 2, y = b.Top;
            if (ser.MarksLeaderVisible && len != 0) {
                c.Pen().Color = clBlack;
                c.Pen().Width = 1;
                c.Pen().Style = psSolid;
                c.MoveTo(x, y);
                c.LineTo(x, y - len);
            }
            TRect r{x, y, x, y};
            DrawText(c, text, r, DT_CALCRECT | DT_NOPREFIX);
            const int w = r.Width(), h = r.Height();
            const int bottom = len >= 0 ? y - len : y - len + h + 4;
            const TRect box{x - w / 2 - 2, bottom - h - 2, x + w / 2 + 2 + (w & 1), bottom};
            if (!ser.MarksTransparent) {
                c.Brush().Color = ser.MarksBackColor;
                c.Brush().Style = bsSolid;
                c.FillRect(box);
            }
            if (ser.MarksFrameVisible) {
                c.Brush().Style = bsClear;
                c.Pen().Color = clBlack;
                c.Pen().Width = 1;
                c.Pen().Style = psSolid;
                c.Rectangle(box);
            }
            TRect tr{box.Left + 2, box.Top + 1, box.Right - 2, box.Bottom};
            c.Brush().Style = bsClear;
            DrawText(c, text, tr, DT_CENTER | DT_NOPREFIX);
        }
    }
}

}  // namespace ChartPaintSeries
