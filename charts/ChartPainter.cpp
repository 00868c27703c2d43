// ChartPainter: layout and drawing of a chart on a canvas.
#include "charts/ChartPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ChartPainter {

namespace {

TColor Darker(TColor c, int percent) {
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    r = r * (100 - percent) / 100;
    g = g * (100 - percent) / 100;
    b = b * (100 - percent) / 100;
    return r | (g << 8) | (b << 16);
}

AnsiString AxisText(const TChartAxis& axis, double v) {
    char buf[64];
    double r = std::fabs(v) < 1e-9 ? 0 : v;
    // Whole numbers are written out (2500000, not 2.5e+06); others keep six significant digits.
    if (std::fabs(r) < 1e15 && r == std::floor(r)) std::snprintf(buf, sizeof buf, "%.0f", r);
    else std::snprintf(buf, sizeof buf, "%g", r);
    AnsiString s(buf);
    if (axis.LabelFormat == "0%") s += "%";
    return s;
}

// A step of 1, 2 or 5 times a power of ten giving about five labels.
double NiceStep(const TChartAxis& axis) {
    if (axis.Increment > 0) return axis.Increment;
    double range = axis.Maximum - axis.Minimum;
    if (range <= 0) return 1;
    double raw = range / 5, p = std::pow(10.0, std::floor(std::log10(raw)));
    double m = raw / p;
    return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
}

void Fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush().Color = color;
    c.Brush().Style = bsSolid;
    c.FillRect(r);
}

void Poly(TCanvas& c, std::vector<TPoint> pts, TColor fill) {
    c.Brush().Color = fill;
    c.Brush().Style = bsSolid;
    c.Pen().Color = clBlack;
    c.Pen().Width = 1;
    c.Polygon(pts);
}

bool IsPieChart(const TChart& chart) { return chart.SeriesCount() > 0 && chart.Series(0)->Kind() == skPie; }

void DrawPies(TChart& chart, TCanvas& c, const TRect& area) {
    int n = chart.SeriesCount();
    int w = area.Width() / std::max(1, n);
    for (int s = 0; s < n; ++s) {
        TChartSeries& ser = *chart.Series(s);
        int size = std::max(4, std::min(w, area.Height()) - 10);
        int cx = area.Left + w * s + w / 2, cy = area.Top + area.Height() / 2;
        double total = 0;
        for (int i = 0; i < ser.Count(); ++i)
            if (!ser.IsNull(i) && ser.Value(i) > 0) total += ser.Value(i);
        chart.PointBoxes[s].assign(ser.Count(), TChartRect{});
        if (total <= 0) continue;
        double angle = 90;  // first slice starts at the top, slices run counter-clockwise
        int radius = size / 2;
        for (int i = 0; i < ser.Count(); ++i) {
            if (ser.IsNull(i) || ser.Value(i) <= 0) continue;
            double sweep = ser.Value(i) / total * 360;
            std::vector<TPoint> pts{{cx, cy}};
            int steps = std::max(2, int(sweep / 3));
            for (int k = 0; k <= steps; ++k) {
                double a = (angle + sweep * k / steps) * M_PI / 180;
                pts.push_back({cx + int(std::lround(radius * std::cos(a))), cy - int(std::lround(radius * std::sin(a)))});
            }
            Poly(c, pts, ser.PointColor(i));
            chart.PointBoxes[s][i] = TChartRect{cx - radius, cy - radius, cx + radius, cy + radius};
            angle += sweep;
        }
    }
}

void DrawAxes(TChart& chart, TCanvas& c, const TRect& plot, bool horizontal) {
    c.Pen().Color = clBlack;
    c.Pen().Width = 1;
    c.Brush().Style = bsClear;
    const TChartAxis& value = horizontal ? chart.BottomAxis : chart.LeftAxis;
    double step = NiceStep(value);
    int th = c.TextHeight("0");
    if (step > 0 && (value.Maximum - value.Minimum) / step < 1000) {
        for (double v = std::ceil(value.Minimum / step) * step; v <= value.Maximum + step * 1e-9; v += step) {
            int p = value.CalcPosValue(v);
            AnsiString t = AxisText(value, v);
            if (horizontal) {
                c.MoveTo(p, plot.Bottom);
                c.LineTo(p, plot.Bottom + 4);
                c.TextOut(p - c.TextWidth(t) / 2, plot.Bottom + 5, t);
            } else {
                c.MoveTo(plot.Left - 4, p);
                c.LineTo(plot.Left, p);
                c.TextOut(plot.Left - 6 - c.TextWidth(t), p - th / 2, t);
            }
        }
    }
    if (chart.RightAxis.Visible) {
        const TChartAxis& r = chart.RightAxis;
        double rs = NiceStep(r);
        if (rs > 0 && (r.Maximum - r.Minimum) / rs < 1000)
            for (double v = std::ceil(r.Minimum / rs) * rs; v <= r.Maximum + rs * 1e-9; v += rs) {
                int p = r.CalcPosValue(v);
                c.MoveTo(plot.Right, p);
                c.LineTo(plot.Right + 4, p);
                c.TextOut(plot.Right + 6, p - th / 2, AxisText(r, v));
            }
    }
    // Category labels of the first series, thinned so they do not overlap.
    if (chart.SeriesCount() == 0 || chart.Series(0)->Kind() == skPoint) return;
    const TChartSeries& s = *chart.Series(0);
    const TChartAxis& cat = horizontal ? chart.LeftAxis : chart.BottomAxis;
    int lastEnd = -1000000;
    // Dense categories: only every step-th label is measured at all.
    double slot = std::fabs(double(cat.CalcPosValue(1)) - cat.CalcPosValue(0));
    int every = slot >= th ? 1 : int(std::ceil(th / std::max(slot, 1e-3)));
    for (int i = 0; i < s.Count(); i += every) {
        int p = cat.CalcPosValue(i);
        AnsiString t = s.Label(i);
        if (chart.OnGetAxisLabel) chart.OnGetAxisLabel(cat, i, t);
        int tw = c.TextWidth(t);
        if (horizontal) {
            if (std::abs(p - lastEnd) < th) continue;
            c.TextOut(plot.Left - 6 - tw, p - th / 2, t);
            lastEnd = p;
        } else {
            if (p - tw / 2 < lastEnd) continue;
            c.TextOut(p - tw / 2, plot.Bottom + 5, t);
            lastEnd = p + tw / 2 + 4;
        }
    }
}

TColor Lighter(TColor c, int percent) {
    int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    r += (255 - r) * percent / 100;
    g += (255 - g) * percent / 100;
    b += (255 - b) * percent / 100;
    return r | (g << 8) | (b << 16);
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

void DrawBar(TCanvas& c, const TRect& r, TColor color, int depth, bool outline, int style, bool horizontal) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    c.Pen().Color = clBlack;
    c.Pen().Width = 1;
    switch (style) {
        case 1:  // arrow: a shaft of half the width and a head of the last third
            Poly(c, Shape(r, horizontal, {{0.25, 0}, {0.75, 0}, {0.75, 0.67}, {1, 0.67}, {0.5, 1}, {0, 0.67}, {0.25, 0.67}}),
                 color);
            return;
        case 3:  // pyramid
            Poly(c, Shape(r, horizontal, {{0, 0}, {1, 0}, {0.5, 1}}), color);
            return;
        case 4:  // inverted pyramid
            Poly(c, Shape(r, horizontal, {{0.5, 0}, {1, 1}, {0, 1}}), color);
            return;
        case 5:  // ellipse
            c.Brush().Color = color;
            c.Brush().Style = bsSolid;
            c.Ellipse(r);
            return;
        default: break;
    }
    if (depth > 0 && outline && style != 2) {  // bars too thin for an outline show only their fronts
        Poly(c, {{r.Left, r.Top}, {r.Left + depth, r.Top - depth}, {r.Right + depth, r.Top - depth}, {r.Right, r.Top}},
             Darker(color, 10));
        Poly(c, {{r.Right, r.Top}, {r.Right + depth, r.Top - depth}, {r.Right + depth, r.Bottom - depth}, {r.Right, r.Bottom}},
             Darker(color, 25));
    }
    if (style == 2) {  // cylinder: shaded across, with an elliptic cap in 3D
        TRect left{r.Left, r.Top, (r.Left + r.Right) / 2, r.Bottom}, right{left.Right, r.Top, r.Right, r.Bottom};
        if (horizontal) {
            left = TRect{r.Left, r.Top, r.Right, (r.Top + r.Bottom) / 2};
            right = TRect{r.Left, left.Bottom, r.Right, r.Bottom};
        }
        c.GradientFill(left, Darker(color, 25), Lighter(color, 40), horizontal);
        c.GradientFill(right, Lighter(color, 40), Darker(color, 25), horizontal);
        if (depth > 0 && outline) {
            c.Brush().Color = Lighter(color, 20);
            c.Brush().Style = bsSolid;
            if (horizontal) c.Ellipse(TRect{r.Right - depth / 2, r.Top, r.Right + depth / 2, r.Bottom});
            else c.Ellipse(TRect{r.Left, r.Top - depth / 2, r.Right, r.Top + depth / 2});
        }
        return;
    }
    if (style == 6) {  // gradient rectangle: pale at the tip, the bar's colour at the base
        if (horizontal) c.GradientFill(r, color, Lighter(color, 70), false);
        else c.GradientFill(r, Lighter(color, 70), color, true);
        if (outline) {
            c.Brush().Style = bsClear;
            c.Rectangle(r);
        }
        return;
    }
    c.Brush().Color = color;
    c.Brush().Style = bsSolid;
    if (outline) c.Rectangle(r);
    else c.FillRect(r);
}

// The mark of a point of a line or point series, centred on (x, y), size pixels out from the centre.
void DrawPointer(TCanvas& c, int x, int y, int size, int style, TColor color) {
    const int h = std::max(1, size);
    c.Pen().Color = clBlack;
    c.Pen().Width = 1;
    c.Brush().Color = color;
    c.Brush().Style = bsSolid;
    switch (style) {
        case 1: c.Ellipse(TRect{x - h, y - h, x + h + 1, y + h + 1}); break;
        case 2: c.Polygon({{x - h, y + h}, {x + h, y + h}, {x, y - h}}); break;
        case 3: c.Polygon({{x - h, y - h}, {x + h, y - h}, {x, y + h}}); break;
        case 4:
            c.Pen().Color = color;
            c.MoveTo(x - h, y), c.LineTo(x + h + 1, y);
            c.MoveTo(x, y - h), c.LineTo(x, y + h + 1);
            break;
        case 5:
            c.Pen().Color = color;
            c.MoveTo(x - h, y - h), c.LineTo(x + h + 1, y + h + 1);
            c.MoveTo(x + h, y - h), c.LineTo(x - h - 1, y + h + 1);
            break;
        case 6: {  // star: a cross over a diagonal cross
            c.Pen().Color = color;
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

void DrawSeries(TChart& chart, TCanvas& c, const TRect& plot, bool horizontal) {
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
    double slot = std::fabs(double(cat.CalcPosValue(1)) - cat.CalcPosValue(0));
    int groups = stacked ? 1 : std::max(1, bars);
    double barW = std::max(1.0, slot * chart.BarWidthPercent / 100 / groups);
    bool outline = barW >= 4;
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
                int zero = val.CalcPosValue(std::max(val.Minimum, 0.0));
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
                    int a = stacked ? val.CalcPosValue(from) : zero, b = val.CalcPosValue(v);
                    int centre = cat.CalcPosValue(i);
                    int off = int(centre - barW * groups / 2 + (stacked ? 0 : barIndex[s] * barW));
                    TRect r = horizontal ? TRect{std::min(a, b), off, std::max(a, b), int(off + barW)}
                                         : TRect{off, std::min(a, b), int(off + barW), std::max(a, b)};
                    boxes[i] = TChartRect{r.Left, r.Top, r.Right, r.Bottom};
                    // A part of a stack thinner than a pixel is not seen: thousands of them cost only time.
                    if (stacked && a == b) continue;
                    DrawBar(c, r, ser.PointColor(i), chart.Depth, outline, ser.BarStyle, horizontal);
                }
                break;
            }
            case skLine:
            case skArea:
            case skPoint: {
                std::vector<TPoint> run;
                auto flush = [&] {
                    if (ser.Kind() == skArea && run.size() > 1) {
                        int zero = val.CalcPosValue(std::max(val.Minimum, 0.0));
                        std::vector<TPoint> poly = run;
                        poly.push_back({run.back().X, zero});
                        poly.push_back({run.front().X, zero});
                        Poly(c, poly, ser.SeriesColor);
                    } else if (ser.Kind() == skLine && run.size() > 1 && (ser.LinePen.Visible || chart.View3D)) {
                        // Flat: the line pen; 3D: the line is a band whose outline that pen is.
                        c.Pen().Color = ser.SeriesColor;
                        c.Pen().Width = std::max(1, ser.LinePen.Width);
                        c.Polyline(run);
                    }
                    run.clear();
                };
                for (int i = 0; i < ser.Count(); ++i) {
                    if (ser.IsNull(i)) {
                        flush();  // a null point breaks the line
                        continue;
                    }
                    int x = ser.Kind() == skPoint ? chart.BottomAxis.CalcPosValue(ser.XValue(i)) : cat.CalcPosValue(i);
                    int y = val.CalcPosValue(ser.YValue(i));
                    run.push_back({x, y});
                    boxes[i] = TChartRect{x - ser.PointerSize, y - ser.PointerSize, x + ser.PointerSize + 1, y + ser.PointerSize + 1};
                }
                flush();
                if (ser.Kind() != skArea && ser.PointerVisible && ser.Count() <= 5000)
                    for (int i = 0; i < ser.Count(); ++i) {
                        if (ser.IsNull(i)) continue;
                        const TChartRect& b = boxes[i];
                        DrawPointer(c, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2, ser.PointerSize - 1,
                                    ser.PointerStyle, ser.PointColor(i));
                    }
                break;
            }
            case skPie: break;
        }
    }
}

// Data labels above each point (or beside a horizontal bar), joined to it by a short leader line.
void DrawMarks(TChart& chart, TCanvas& c) {
    // Labels of thousands of points would hide the chart (and a stack's ratio sums every series per label).
    long long points = 0;
    for (int s = 0; s < chart.SeriesCount(); ++s)
        if (chart.Series(s)->MarksVisible) points += chart.Series(s)->Count();
    if (points > 2000) return;
    int th = c.TextHeight("A");
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const TChartSeries& ser = *chart.Series(s);
        if (!ser.MarksVisible) continue;
        for (int i = 0; i < ser.Count() && i < int(chart.PointBoxes[s].size()); ++i) {
            if (ser.IsNull(i)) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", ser.Value(i));
            AnsiString text(buf);
            if (ser.OnGetMarkText) ser.OnGetMarkText(ser, i, text);
            if (text.IsEmpty()) continue;
            const TChartRect& b = chart.PointBoxes[s][i];
            int x = (b.Left + b.Right) / 2, y = b.Top;
            c.Pen().Color = clBlack;
            c.Pen().Width = 1;
            c.MoveTo(x, y);
            c.LineTo(x, y - 8);
            TRect r{x, y - 8 - th, x, y - 8};
            DrawText(c, text, r, DT_CALCRECT | DT_NOPREFIX);
            int w = r.Width(), h = r.Height();
            TRect box{x - w / 2 - 2, y - 8 - h - 2, x + w / 2 + 2 + (w & 1), y - 8};
            c.Brush().Color = 0xE1FFFF;  // pale yellow
            c.Brush().Style = bsSolid;
            c.Rectangle(box);
            TRect tr{box.Left + 2, box.Top + 1, box.Right - 2, box.Bottom};
            c.Brush().Style = bsClear;
            DrawText(c, text, tr, DT_CENTER | DT_NOPREFIX);
        }
    }
}

}  // namespace

std::vector<std::pair<AnsiString, TColor>> LegendItems(const TChart& chart, size_t most) {
    std::vector<std::pair<AnsiString, TColor>> items;
    if (IsPieChart(chart)) {
        const TChartSeries& s = *chart.Series(0);
        for (int i = 0; i < s.Count() && items.size() < most; ++i) items.emplace_back(s.Label(i), s.PointColor(i));
        return items;
    }
    for (int i = 0; i < chart.SeriesCount() && items.size() < most; ++i)
        if (chart.Series(i)->ShowInLegend) items.emplace_back(chart.Series(i)->Title, chart.Series(i)->SeriesColor);
    return items;
}

void Paint(TChart& chart, TCanvas& c, const TRect& b) {
    const TChartGradient& g = chart.Gradient;
    if (g.Visible) {
        const bool swap = g.Direction == 1 || g.Direction == 3;
        c.GradientFill(b, swap ? g.EndColor : g.StartColor, swap ? g.StartColor : g.EndColor, g.Direction < 2);
    } else {
        Fill(c, b, chart.Color);
    }
    // The boxes are emptied in place: a chart of many series is laid out again without allocating.
    chart.PointBoxes.resize(chart.SeriesCount());
    for (auto& boxes : chart.PointBoxes) boxes.clear();
    chart.TitleRect = chart.LegendRect = chart.ChartRect = TChartRect{};
    for (TChartAxis* axis : {&chart.LeftAxis, &chart.RightAxis, &chart.BottomAxis, &chart.TopAxis})
        axis->TitleRect = TChartRect{};
    int th = c.TextHeight("A");
    TRect area{b.Left + 8, b.Top + 8, b.Right - 8, b.Bottom - 8};
    chart.Bounds = TChartRect{area.Left, area.Top, area.Right, area.Bottom};
    c.Font().SetColor(clBlack);
    c.Brush().Style = bsClear;
    bool first = true;
    for (const AnsiString* t : {&chart.Title, chart.SubTitleVisible ? &chart.SubTitle : nullptr}) {
        if (!t || t->IsEmpty()) continue;
        const int w = c.TextWidth(*t), x = (b.Left + b.Right - w) / 2;
        c.TextOut(x, area.Top, *t);
        if (first) chart.TitleRect = TChartRect{x, area.Top, x + w, area.Top + th};
        first = false;
        area.Top += th + 4;
    }
    // Only the entries that fit the height are made, measured and drawn.
    const size_t rows = size_t(std::max(0, (area.Bottom - area.Top - 4) / (th + 2)));
    auto legend = chart.Legend.Visible ? LegendItems(chart, rows) : decltype(LegendItems(chart)){};
    if (!legend.empty()) {
        // The legend stands at the side its alignment names: a column left or right, a row above or below.
        const int sym = std::max(4, std::min(chart.Legend.SymbolWidth, 50));
        const int align = chart.Legend.Alignment, gap = 8 + std::max(0, chart.Legend.Margin);
        const bool row = align == 1 || align == 3;
        int lw = 0;
        for (auto& it : legend) lw = row ? lw + c.TextWidth(it.first) + sym + 12 : std::max(lw, c.TextWidth(it.first));
        if (!row) lw += sym + 12;
        const int lh = row ? th + 6 : int(legend.size()) * (th + 2) + 4;
        TRect box;
        if (align == 0) box = TRect{area.Left, area.Top, area.Left + lw, area.Top + lh};
        else if (align == 1) box = TRect{(area.Left + area.Right - lw) / 2, area.Top, (area.Left + area.Right + lw) / 2, area.Top + lh};
        else if (align == 3) box = TRect{(area.Left + area.Right - lw) / 2, area.Bottom - lh, (area.Left + area.Right + lw) / 2, area.Bottom};
        else box = TRect{area.Right - lw, area.Top, area.Right, area.Top + lh};
        chart.LegendRect = TChartRect{box.Left, box.Top, box.Right, box.Bottom};
        if (!chart.Legend.Transparent) {
            if (chart.Legend.ShadowColor != clNone)
                Fill(c, TRect{box.Left + 3, box.Top + 3, box.Right + 3, box.Bottom + 3}, chart.Legend.ShadowColor);
            Fill(c, box, chart.Legend.Color);
        }
        if (chart.Legend.FrameVisible) {
            c.Brush().Style = bsClear;
            c.Pen().Color = clBlack;
            c.Rectangle(box);
        }
        int x = box.Left + 4, y = box.Top + 2;
        for (auto& it : legend) {
            if (y + th > box.Bottom) break;
            Fill(c, TRect{x, y + 2, x + sym, y + th - 2}, it.second);
            c.Brush().Style = bsClear;
            c.TextOut(x + sym + 4, y, it.first);
            if (row) x += c.TextWidth(it.first) + sym + 12;
            else y += th + 2;
        }
        if (align == 0) area.Left = box.Right + gap;
        else if (align == 1) area.Top = box.Bottom + gap;
        else if (align == 3) area.Bottom = box.Top - gap;
        else area.Right = box.Left - gap;
    }
    if (IsPieChart(chart)) {
        chart.Depth = 0;
        DrawPies(chart, c, area);
        DrawMarks(chart, c);
        return;
    }
    bool horizontal = chart.SeriesCount() > 0 && chart.Series(0)->Horizontal();
    // Axis titles take a text row on their side: the left one turned upwards, the right one downwards.
    const int titleRow = th + 4;
    const bool leftTitle = !chart.LeftAxis.Title.IsEmpty(), bottomTitle = !chart.BottomAxis.Title.IsEmpty();
    const bool rightTitle = chart.RightAxis.Visible && !chart.RightAxis.Title.IsEmpty();
    TRect plot{area.Left + 60 + (leftTitle ? titleRow : 0), area.Top + 4,
               area.Right - (chart.RightAxis.Visible ? 50 : 4) - (rightTitle ? titleRow : 0),
               area.Bottom - th - 8 - (bottomTitle ? titleRow : 0)};
    if (plot.Width() < 4 || plot.Height() < 4) return;
    chart.Depth = chart.View3D ? std::max(4, plot.Width() * chart.Chart3DPercent / 1000) : 0;
    plot.Right -= chart.Depth;
    plot.Top += chart.Depth;
    chart.ChartRect = TChartRect{plot.Left, plot.Top, plot.Right, plot.Bottom};
    for (TChartAxis* axis : {&chart.LeftAxis, &chart.RightAxis}) {
        axis->IStartPos = plot.Top + axis->MaximumOffset;
        axis->IEndPos = plot.Bottom;
    }
    for (TChartAxis* axis : {&chart.BottomAxis, &chart.TopAxis}) {
        axis->IStartPos = plot.Left;
        axis->IEndPos = plot.Right;
    }
    int d = chart.Depth;
    if (d > 0 && chart.View3DWalls) {
        Poly(c, {{plot.Left, plot.Top}, {plot.Left + d, plot.Top - d}, {plot.Left + d, plot.Bottom - d}, {plot.Left, plot.Bottom}},
             chart.LeftWall.Color);
        Poly(c, {{plot.Left, plot.Bottom}, {plot.Left + d, plot.Bottom - d}, {plot.Right + d, plot.Bottom - d}, {plot.Right, plot.Bottom}},
             chart.BottomWall.Color);
        c.Brush().Color = chart.BackWall.Color;
        c.Pen().Color = clBlack;
        c.Rectangle(TRect{plot.Left + d, plot.Top - d, plot.Right + d, plot.Bottom - d});
    } else {
        c.Brush().Color = chart.BackWall.Color;
        c.Pen().Color = clBlack;
        c.Rectangle(plot);
    }
    DrawAxes(chart, c, plot, horizontal);
    c.Brush().Style = bsClear;
    c.Font().SetColor(clBlack);
    const int midY = (plot.Top + plot.Bottom) / 2, midX = (plot.Left + plot.Right) / 2;
    if (leftTitle) {
        const int w = c.TextWidth(chart.LeftAxis.Title);
        c.TextOutAngle(area.Left, midY + w / 2, chart.LeftAxis.Title, 90);
        chart.LeftAxis.TitleRect = TChartRect{area.Left, midY - w / 2, area.Left + th, midY + w / 2};
    }
    if (bottomTitle) {
        const int w = c.TextWidth(chart.BottomAxis.Title), y = area.Bottom - th;
        c.TextOut(midX - w / 2, y, chart.BottomAxis.Title);
        chart.BottomAxis.TitleRect = TChartRect{midX - w / 2, y, midX + w / 2, area.Bottom};
    }
    if (rightTitle) {
        const int w = c.TextWidth(chart.RightAxis.Title), x = area.Right;
        c.TextOutAngle(x, midY - w / 2, chart.RightAxis.Title, -90);
        chart.RightAxis.TitleRect = TChartRect{x - th, midY - w / 2, x, midY + w / 2};
    }
    DrawSeries(chart, c, plot, horizontal);
    DrawMarks(chart, c);
}

}  // namespace ChartPainter
