// ChartPainter: layout and drawing of a chart on a canvas: the panel and its margins, titles, legend,
// the 3D view (depth, rotation, elevation, zoom and offsets), walls, grid, axes and their titles; the
// series and data labels are ChartPaintSeries'.
#include "charts/ChartPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "charts/ChartPaintLooks.h"
#include "charts/ChartPaintSeries.h"

using ChartPaintLooks::UseFont;
using ChartPaintLooks::UsePen;

namespace ChartPainter {

namespace {

// The lines of a title: the settings window's title box keeps one line per row, joined by CR LF.
std::vector<AnsiString> TitleLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    std::string line;
    for (char ch : text.str()) {
        if (ch == '\r') continue;
        if (ch == '\n') {
            lines.emplace_back(line.c_str());
            line.clear();
        } else {
            line += ch;
        }
    }
    lines.emplace_back(line.c_str());
    // A break after the last line adds no empty row.
    while (lines.size() > 1 && lines.back().IsEmpty()) lines.pop_back();
    return lines;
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

// Calls f with each label value of a value axis (none for a range of a thousand steps or more).
template <class F>
void EachTick(const TChartAxis& axis, F f) {
    const double step = NiceStep(axis);
    if (!(step > 0) || (axis.Maximum - axis.Minimum) / step >= 1000) return;
    for (double v = std::ceil(axis.Minimum / step) * step; v <= axis.Maximum + step * 1e-9; v += step) f(v);
}

void Fill(TCanvas& c, const TRect& r, TColor color) {
    c.Brush().Color = color;
    c.Brush().Style = bsSolid;
    c.FillRect(r);
}

bool IsPieChart(const TChart& chart) { return chart.SeriesCount() > 0 && chart.Series(0)->Kind() == skPie; }

// Text turned by angle degrees so that its end stands at (x, y) for angles up to 90, its start else.
void TurnedText(TCanvas& c, int x, int y, const AnsiString& t, int angle) {
    const double a = angle * M_PI / 180;
    const int w = c.TextWidth(t);
    if (angle > 0 && angle <= 90)
        c.TextOutAngle(x - int(std::lround(w * std::cos(a))), y + int(std::lround(w * std::sin(a))), t, angle);
    else c.TextOutAngle(x, y, t, angle);
}

struct Layout {
    TRect plot;
    TPoint d;  // the plot's back lies d.X right of and d.Y above its front
    bool horizontal;
    // The thickness of the left, bottom and back walls of a 3D plot, drawn outside the plot.
    int leftWall = 0, bottomWall = 0, backWall = 0;
};

// The slabs that give the walls of a 3D plot their thickness: the left wall's left of the plot, the bottom
// wall's under it, the back wall's behind it, each in its wall's colour, darkened on the faces turned away.
void DrawWallSlabs(TChart& chart, TCanvas& c, const Layout& l) {
    const TRect& p = l.plot;
    const int dx = l.d.X, dy = l.d.Y;
    auto slab = [&c](const TChartWall& wall, const std::vector<TPoint>& pts, int dark) {
        ChartPaintLooks::DrawWall(c, pts, wall, dark);
    };
    if (const int t = l.leftWall) {
        slab(chart.LeftWall, {{p.Left - t, p.Top}, {p.Left, p.Top}, {p.Left, p.Bottom}, {p.Left - t, p.Bottom}}, 20);
        slab(chart.LeftWall, {{p.Left - t, p.Top}, {p.Left - t + dx, p.Top - dy}, {p.Left + dx, p.Top - dy}, {p.Left, p.Top}}, 5);
    }
    if (const int t = l.bottomWall) {
        const int left = p.Left - l.leftWall;
        slab(chart.BottomWall, {{left, p.Bottom}, {p.Right, p.Bottom}, {p.Right, p.Bottom + t}, {left, p.Bottom + t}}, 20);
        slab(chart.BottomWall, {{p.Right, p.Bottom}, {p.Right + dx, p.Bottom - dy}, {p.Right + dx, p.Bottom - dy + t}, {p.Right, p.Bottom + t}},
             30);
    }
    if (const int t = l.backWall) {
        const int L = p.Left + dx, R = p.Right + dx, T = p.Top - dy, B = p.Bottom - dy;
        slab(chart.BackWall, {{L, T}, {L + t, T - t}, {R + t, T - t}, {R, T}}, 5);
        slab(chart.BackWall, {{R, T}, {R + t, T - t}, {R + t, B - t}, {R, B}}, 20);
    }
}

// Grid lines of the value axes across the back wall and along the side walls, in their grid pens.
void DrawGrid(TChart& chart, TCanvas& c, const Layout& l) {
    const TRect& p = l.plot;
    const TChartAxis& value = l.horizontal ? chart.BottomAxis : chart.LeftAxis;
    if (value.Visible && UsePen(c, value.GridPen))
        EachTick(value, [&](double v) {
            const int q = value.CalcPosValue(v);
            if (l.horizontal) {
                c.MoveTo(q, p.Bottom), c.LineTo(q + l.d.X, p.Bottom - l.d.Y);
                c.LineTo(q + l.d.X, p.Top - l.d.Y);
            } else {
                c.MoveTo(p.Left, q), c.LineTo(p.Left + l.d.X, q - l.d.Y);
                c.LineTo(p.Right + l.d.X, q - l.d.Y);
            }
        });
    const TChartAxis& r = chart.RightAxis;
    if (!l.horizontal && r.Visible && UsePen(c, r.GridPen))
        EachTick(r, [&](double v) {
            const int q = r.CalcPosValue(v);
            c.MoveTo(p.Left + l.d.X, q - l.d.Y), c.LineTo(p.Right + l.d.X, q - l.d.Y);
        });
    c.Pen().Style = psSolid;
}

// The axis lines, ticks and labels, each axis in its own pen and labels font. The right axis stands at the
// back of a 3D plot, beside the right wall, so that the series' depth does not cover its labels; labels
// under the plot are kept within area.
void DrawAxes(TChart& chart, TCanvas& c, const Layout& l, const TRect& area, const TFont& base) {
    const TRect& plot = l.plot;
    const bool horizontal = l.horizontal;
    TChartAxis& left = chart.LeftAxis;
    TChartAxis& bottom = chart.BottomAxis;
    TChartAxis& right = chart.RightAxis;
    const int rightX = plot.Right + l.d.X + l.backWall, rightDy = -l.d.Y;
    const int leftX = plot.Left - l.leftWall, underY = plot.Bottom + l.bottomWall;
    for (TChartAxis* axis : {&left, &bottom, &right}) {
        if (!axis->Visible || !UsePen(c, axis->AxisPen)) continue;
        if (axis == &left) c.MoveTo(plot.Left, plot.Top), c.LineTo(plot.Left, plot.Bottom + 1);
        else if (axis == &bottom) c.MoveTo(plot.Left, plot.Bottom), c.LineTo(plot.Right + 1, plot.Bottom);
        else c.MoveTo(rightX, plot.Top + rightDy), c.LineTo(rightX, plot.Bottom + rightDy + 1);
    }
    c.Brush().Style = bsClear;
    // A text of width w centred on x under the plot, moved in so that it stays within the area.
    auto underX = [&area](int x, int w) { return std::max(area.Left, std::min(x - w / 2, area.Right - w)); };
    // The value labels: left (or bottom for horizontal bars and scatter charts) and right.
    const bool scatter = chart.SeriesCount() > 0 && chart.Series(0)->Kind() == skPoint;
    TChartAxis& value = horizontal ? bottom : left;
    std::vector<TChartAxis*> valueAxes{&value, &right};
    if (scatter && !horizontal) valueAxes.push_back(&bottom);
    for (TChartAxis* axis : valueAxes) {
        if (!axis->Visible || (axis == &right && horizontal)) continue;
        UseFont(c, base, axis->LabelsFont, chart.FontZoom);
        const int th = c.TextHeight("0");
        EachTick(*axis, [&](double v) {
            const int p = axis->CalcPosValue(v);
            const AnsiString t = AxisText(*axis, v);
            c.Pen().Style = psSolid;
            c.Pen().Color = axis->AxisPen.Color;
            c.Pen().Width = 1;
            if (axis == &bottom) {
                if (axis->TicksVisible) c.MoveTo(p, underY), c.LineTo(p, underY + 4);
                if (axis->LabelsAngle % 360 == 0) c.TextOut(underX(p, c.TextWidth(t)), underY + 5, t);
                else TurnedText(c, p, underY + 5, t, axis->LabelsAngle % 360);
            } else if (axis == &left) {
                if (axis->TicksVisible) c.MoveTo(leftX - 4, p), c.LineTo(leftX, p);
                c.TextOut(leftX - 6 - c.TextWidth(t), p - th / 2, t);
            } else {
                if (axis->TicksVisible) c.MoveTo(rightX, p + rightDy), c.LineTo(rightX + 4, p + rightDy);
                c.TextOut(rightX + 6, p + rightDy - th / 2, t);
            }
        });
    }
    // Category labels of the first series, thinned so they do not overlap.
    if (chart.SeriesCount() == 0 || chart.Series(0)->Kind() == skPoint) return;
    const TChartSeries& s = *chart.Series(0);
    const TChartAxis& cat = horizontal ? left : bottom;
    if (!cat.Visible) return;
    UseFont(c, base, cat.LabelsFont, chart.FontZoom);
    const int th = c.TextHeight("0");
    const int angle = horizontal ? 0 : cat.LabelsAngle % 360;
    int lastEnd = -1000000;
    // Dense categories: only every step-th label is measured at all.
    const double slot = std::fabs(double(cat.CalcPosValue(1)) - cat.CalcPosValue(0));
    const int every = slot >= th ? 1 : int(std::ceil(th / std::max(slot, 1e-3)));
    for (int i = 0; i < s.Count(); i += every) {
        const int p = cat.CalcPosValue(i);
        AnsiString t = s.Label(i);
        if (chart.OnGetAxisLabel) chart.OnGetAxisLabel(cat, i, t);
        if (horizontal) {
            if (std::abs(p - lastEnd) < th) continue;
            c.TextOut(leftX - 6 - c.TextWidth(t), p - th / 2, t);
            lastEnd = p;
        } else if (angle != 0) {
            if (p - lastEnd < th) continue;  // turned labels stand a text height apart
            TurnedText(c, p, underY + 5, t, angle);
            lastEnd = p;
        } else {
            const int tw = c.TextWidth(t), x = underX(p, tw);
            if (x < lastEnd) continue;
            c.TextOut(x, underY + 5, t);
            lastEnd = x + tw + 4;
        }
    }
}

// The axis titles in their fonts: the left one turned upwards, the right one downwards.
void DrawAxisTitles(TChart& chart, TCanvas& c, const TRect& area, const TRect& plot, const TFont& base) {
    c.Brush().Style = bsClear;
    const int midY = (plot.Top + plot.Bottom) / 2, midX = (plot.Left + plot.Right) / 2;
    TChartAxis& left = chart.LeftAxis;
    TChartAxis& bottom = chart.BottomAxis;
    TChartAxis& right = chart.RightAxis;
    if (left.Visible && !left.Title.IsEmpty()) {
        UseFont(c, base, left.TitleFont, chart.FontZoom);
        const int w = c.TextWidth(left.Title), th = c.TextHeight("A");
        c.TextOutAngle(area.Left, midY + w / 2, left.Title, 90);
        left.TitleRect = TChartRect{area.Left, midY - w / 2, area.Left + th, midY + w / 2};
    }
    if (bottom.Visible && !bottom.Title.IsEmpty()) {
        UseFont(c, base, bottom.TitleFont, chart.FontZoom);
        const int w = c.TextWidth(bottom.Title), th = c.TextHeight("A"), y = area.Bottom - th;
        c.TextOut(midX - w / 2, y, bottom.Title);
        bottom.TitleRect = TChartRect{midX - w / 2, y, midX + w / 2, area.Bottom};
    }
    if (right.Visible && !right.Title.IsEmpty()) {
        UseFont(c, base, right.TitleFont, chart.FontZoom);
        const int w = c.TextWidth(right.Title), th = c.TextHeight("A"), x = area.Right;
        c.TextOutAngle(x, midY - w / 2, right.Title, -90);
        right.TitleRect = TChartRect{x - th, midY - w / 2, x, midY + w / 2};
    }
}

// The legend at the side its alignment names, in its font, colour or gradient, shadow and frame; area
// loses the legend's room. Left and right legends stand their start position (percent of the free
// height) down. The legend stays inside the area: a top or bottom legend wraps onto further rows
// (taking at most half the height), a side legend takes at most half the width with its texts cut, and
// entries that find no room are left out.
void DrawLegend(TChart& chart, TCanvas& c, TRect& area, const TFont& base) {
    if (!chart.Legend.Visible) return;
    const TChartLegend& lg = chart.Legend;
    UseFont(c, base, lg.Font, chart.FontZoom);
    const int th = c.TextHeight("A");
    const int sym = std::max(4, std::min(lg.SymbolWidth, 50));
    const int align = lg.Alignment, gap = 8 + std::max(0, lg.Margin);
    const bool row = align == 1 || align == 3;
    const int maxRows = lg.MaxRows > 0 ? lg.MaxRows : 100000;
    const int width = area.Right - area.Left, height = area.Bottom - area.Top;
    // Only the entries that can fit are made, measured and drawn.
    const int lines = std::max(0, std::min(((row ? height / 2 : height) - 4) / (th + 2), maxRows));
    const size_t most = row ? size_t(lines) * size_t(std::max(1, width / (sym + 13) + 1)) : size_t(lines);
    auto legend = LegendItems(chart, most);
    if (legend.empty()) return;
    if (lg.Inverted) std::reverse(legend.begin(), legend.end());
    // Each entry's place within the box: its line and its left edge.
    std::vector<TPoint> at(legend.size());
    int lw = 0, used = 0;
    size_t shown = 0;
    if (row) {
        const int room = std::max(0, width - 8);
        int x = 0, line = 0;
        for (; shown < legend.size(); ++shown) {
            const int w = c.TextWidth(legend[shown].first) + sym + 12;
            if (x > 0 && x + w > room) {
                ++line;
                x = 0;
            }
            if (line >= lines) break;
            at[shown] = TPoint{x, line};
            x += w;
            lw = std::max(lw, std::min(x, room));
            used = line + 1;
        }
        lw += 8;
    } else {
        for (; shown < legend.size() && int(shown) < lines; ++shown) {
            at[shown] = TPoint{0, int(shown)};
            lw = std::max(lw, c.TextWidth(legend[shown].first));
        }
        used = int(shown);
        lw = std::min(lw + sym + 12, std::max(sym + 12, width / 2));
    }
    if (shown == 0) return;
    const int lh = used * (th + 2) + 4;
    TRect box;
    if (row) {
        const int left = (area.Left + area.Right - lw) / 2;
        box = align == 1 ? TRect{left, area.Top, left + lw, area.Top + lh} : TRect{left, area.Bottom - lh, left + lw, area.Bottom};
    } else {
        const int room = std::max(0, area.Height() - lh);
        const int top = area.Top + std::clamp(room * lg.TopPos / 100, 0, room);
        box = align == 0 ? TRect{area.Left, top, area.Left + lw, top + lh} : TRect{area.Right - lw, top, area.Right, top + lh};
    }
    chart.LegendRect = TChartRect{box.Left, box.Top, box.Right, box.Bottom};
    if (!lg.Transparent) {
        if (lg.ShadowColor != clNone) Fill(c, TRect{box.Left + 3, box.Top + 3, box.Right + 3, box.Bottom + 3}, lg.ShadowColor);
        if (lg.Gradient.Visible) ChartPaintLooks::FillGradient(c, box, lg.Gradient);
        else Fill(c, box, lg.Color);
    }
    if (lg.FrameVisible) {
        c.Brush().Style = bsClear;
        c.Pen().Color = clBlack;
        c.Pen().Width = 1;
        c.Pen().Style = psSolid;
        c.Rectangle(box);
    }
    for (size_t i = 0; i < shown; ++i) {
        const int x = box.Left + 4 + at[i].X, y = box.Top + 2 + at[i].Y * (th + 2);
        Fill(c, TRect{x, y + 2, x + sym, y + th - 2}, legend[i].second);
        c.Brush().Style = bsClear;
        c.TextRect(TRect{x + sym + 4, y, box.Right - 2, y + th}, x + sym + 4, y, legend[i].first);
    }
    if (align == 0) area.Left = box.Right + gap;
    else if (align == 1) area.Top = box.Bottom + gap;
    else if (align == 3) area.Bottom = box.Top - gap;
    else area.Right = box.Left - gap;
}

// The widest value label of a visible vertical axis.
int LabelRoom(TCanvas& c, const TChart& chart, const TChartAxis& axis, const TFont& base) {
    if (!axis.Visible) return 0;
    UseFont(c, base, axis.LabelsFont, chart.FontZoom);
    int w = 0;
    EachTick(axis, [&](double v) { w = std::max(w, c.TextWidth(AxisText(axis, v))); });
    return w;
}

void Draw(TChart& chart, TCanvas& c, const TRect& b, const TFont& base) {
    const TChartGradient& g = chart.Gradient;
    if (g.Visible) ChartPaintLooks::FillGradient(c, b, g);
    else Fill(c, b, chart.Color);
    // The boxes are emptied in place: a chart of many series is laid out again without allocating.
    chart.PointBoxes.resize(chart.SeriesCount());
    for (auto& boxes : chart.PointBoxes) boxes.clear();
    chart.TitleRect = chart.LegendRect = chart.ChartRect = TChartRect{};
    chart.DepthX = chart.DepthY = 0;
    for (TChartAxis* axis : {&chart.LeftAxis, &chart.RightAxis, &chart.BottomAxis, &chart.TopAxis})
        axis->TitleRect = TChartRect{};
    // The margins are percent of the panel on each side.
    auto part = [](int length, int percent) { return length * std::clamp(percent, 0, 100) / 100; };
    TRect area{b.Left + part(b.Width(), chart.MarginLeft), b.Top + part(b.Height(), chart.MarginTop),
               b.Right - part(b.Width(), chart.MarginRight), b.Bottom - part(b.Height(), chart.MarginBottom)};
    chart.Bounds = TChartRect{area.Left, area.Top, area.Right, area.Bottom};
    if (area.Width() < 4 || area.Height() < 4) return;
    c.Brush().Style = bsClear;
    bool first = true;
    for (int k = 0; k < 2; ++k) {
        const AnsiString& t = k == 0 ? chart.Title : chart.SubTitle;
        if (t.IsEmpty() || (k == 1 && !chart.SubTitleVisible)) continue;
        UseFont(c, base, k == 0 ? chart.TitleFont : chart.SubTitleFont, chart.FontZoom);
        const int th = c.TextHeight("A");
        // Each line of the title centred on a row of its own.
        const std::vector<AnsiString> lines = TitleLines(t);
        TChartRect box{area.Right, area.Top, area.Left, area.Top};
        for (const AnsiString& line : lines) {
            const int w = c.TextWidth(line), x = (area.Left + area.Right - w) / 2;
            c.TextOut(x, area.Top, line);
            box.Left = std::min(box.Left, x);
            box.Right = std::max(box.Right, x + w);
            area.Top += th;
        }
        box.Bottom = area.Top;
        if (first) chart.TitleRect = box;
        first = false;
        area.Top += 4;
    }
    DrawLegend(chart, c, area, base);
    if (IsPieChart(chart)) {
        chart.Depth = 0;
        ChartPaintSeries::Pies(chart, c, area, chart.View3D);
        ChartPaintSeries::Marks(chart, c, base);
        return;
    }
    Layout l;
    l.horizontal = chart.SeriesCount() > 0 && chart.Series(0)->Horizontal();
    // Axis titles take a text row on their side; labels the room they need.
    auto rowOf = [&](const TChartAxis& a) {
        if (!a.Visible || a.Title.IsEmpty()) return 0;
        UseFont(c, base, a.TitleFont, chart.FontZoom);
        return c.TextHeight("A") + 4;
    };
    int leftRoom = l.horizontal ? 60 : std::max(20, LabelRoom(c, chart, chart.LeftAxis, base) + 10);
    if (!chart.LeftAxis.Visible) leftRoom = 4;
    const int rightRoom = chart.RightAxis.Visible && !l.horizontal ? LabelRoom(c, chart, chart.RightAxis, base) + 10 : 4;
    UseFont(c, base, chart.BottomAxis.LabelsFont, chart.FontZoom);
    int bottomRoom = 4;
    if (chart.BottomAxis.Visible) {
        bottomRoom = c.TextHeight("0") + 8;
        if (chart.BottomAxis.LabelsAngle % 360 != 0) bottomRoom = std::max(bottomRoom, area.Height() / 4);
    }
    // Walls of a 3D plot drawn with a thickness take room beside the plot.
    if (chart.View3D && chart.View3DWalls) {
        auto thickness = [](const TChartWall& w) { return w.Visible ? std::clamp(w.Size, 0, 40) : 0; };
        l.leftWall = thickness(chart.LeftWall);
        l.bottomWall = thickness(chart.BottomWall);
        l.backWall = thickness(chart.BackWall);
    }
    TRect& plot = l.plot;
    plot = TRect{area.Left + leftRoom + rowOf(chart.LeftAxis) + l.leftWall, area.Top + 4,
                 area.Right - rightRoom - rowOf(chart.RightAxis),
                 area.Bottom - bottomRoom - rowOf(chart.BottomAxis) - l.bottomWall};
    if (chart.View3D) {
        // Zoom about the plot's centre, then the offsets.
        const int zoom = std::max(1, chart.Zoom);
        const int w = plot.Width() * zoom / 100, h = plot.Height() * zoom / 100;
        const int cx = (plot.Left + plot.Right) / 2 + chart.HorizOffset, cy = (plot.Top + plot.Bottom) / 2 + chart.VertOffset;
        plot = TRect{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
    }
    if (plot.Width() < 4 || plot.Height() < 4) return;
    chart.Depth = chart.View3D ? std::max(4, plot.Width() * chart.Chart3DPercent / 1000) : 0;
    l.d = ChartPaintLooks::DepthOffset(chart, chart.Depth);
    chart.DepthX = l.d.X;
    chart.DepthY = l.d.Y;
    plot.Right -= l.d.X + l.backWall;
    plot.Top += l.d.Y + l.backWall;
    if (plot.Width() < 4 || plot.Height() < 4) return;
    chart.ChartRect = TChartRect{plot.Left, plot.Top, plot.Right, plot.Bottom};
    for (TChartAxis* axis : {&chart.LeftAxis, &chart.RightAxis}) {
        axis->IStartPos = plot.Top + axis->MaximumOffset;
        axis->IEndPos = plot.Bottom;
    }
    for (TChartAxis* axis : {&chart.BottomAxis, &chart.TopAxis}) {
        axis->IStartPos = plot.Left;
        axis->IEndPos = plot.Right;
    }
    const int dx = l.d.X, dy = l.d.Y;
    if ((dx > 0 || dy > 0) && chart.View3DWalls) {
        ChartPaintLooks::DrawWall(c, {{plot.Left, plot.Top}, {plot.Left + dx, plot.Top - dy}, {plot.Left + dx, plot.Bottom - dy}, {plot.Left, plot.Bottom}},
                                  chart.LeftWall, 10);
        ChartPaintLooks::DrawWall(c, {{plot.Left, plot.Bottom}, {plot.Left + dx, plot.Bottom - dy}, {plot.Right + dx, plot.Bottom - dy}, {plot.Right, plot.Bottom}},
                                  chart.BottomWall, 10);
        if (chart.RightAxis.Visible)
            ChartPaintLooks::DrawWall(c, {{plot.Right, plot.Top}, {plot.Right + dx, plot.Top - dy}, {plot.Right + dx, plot.Bottom - dy}, {plot.Right, plot.Bottom}},
                                      chart.RightWall, 10);
        ChartPaintLooks::DrawWall(c, {{plot.Left + dx, plot.Top - dy}, {plot.Right + dx, plot.Top - dy}, {plot.Right + dx, plot.Bottom - dy}, {plot.Left + dx, plot.Bottom - dy}},
                                  chart.BackWall, 0);
        DrawWallSlabs(chart, c, l);
    } else {
        ChartPaintLooks::DrawWall(c, {{plot.Left, plot.Top}, {plot.Right, plot.Top}, {plot.Right, plot.Bottom}, {plot.Left, plot.Bottom}},
                                  chart.BackWall, 0);
    }
    DrawGrid(chart, c, l);
    DrawAxes(chart, c, l, area, base);
    DrawAxisTitles(chart, c, area, plot, base);
    // Values beyond an axis limit the user set are cut at the plot and its depth: a bar taller than the
    // maximum ends at the plot's top, never running over the titles.
    QPainter* painter = c.Painter();
    if (painter) {
        painter->save();
        painter->setClipRect(QRect(QPoint(plot.Left, plot.Top - dy), QPoint(plot.Right + dx, plot.Bottom)), Qt::IntersectClip);
    }
    ChartPaintSeries::Series(chart, c, plot, l.horizontal, l.d);
    if (painter) painter->restore();
    ChartPaintSeries::Marks(chart, c, base);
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
    // The chart's fonts are put on the canvas font as it came; it is given back afterwards.
    TFont base;
    base.Assign(c.Font());
    Draw(chart, c, b, base);
    c.Font().Assign(base);
    c.Pen().Style = psSolid;
}

}  // namespace ChartPainter
