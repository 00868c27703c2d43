// ChartLooksApply: the appearance settings put on one chart.
#include "charts/ChartLooksApply.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace ChartLooksApply {

namespace {

// Writes the settings onto a chart's view, axes, legend and series. GetChartValue runs the group
// functions in a fixed order because several write the same fields: Outlines and Lines both set
// line and point pens, and Orthogonal has the last word over Rotation and Elevation. SetChartProp
// belongs before it, since Axes and Titles test the right axis visibility that it sets for the
// kind. Nothing is kept between calls; the chart itself carries what later steps read, such as
// View3D and PointerStyle.
bool IsPareto(const TChartSeries* s) { return dynamic_cast<const TPaLineSeries*>(s) != nullptr; }
bool IsBar(const TChartSeries* s) { return s->Kind() == skBar || s->Kind() == skHorizBar; }
bool IsScatter(const TChartSeries* s) { return dynamic_cast<const TQvPointSeries*>(s) != nullptr; }
// The point styles drawn with lines only (cross, diagonal cross, star): their pen is the series line's.
bool Cross(int style) { return style >= 4 && style <= 6; }

// Each series from the last to the first.
template <class F>
void EachSeries(TChart& c, F f) {
    for (int i = c.SeriesCount() - 1; i >= 0; --i) f(c.Series(i));
}

// A typed number: blanks around it allowed, nothing else.
bool ToDouble(const AnsiString& text, double& v) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    if (!*s) return false;
    char* end = nullptr;
    // v is written even when the text is then refused ("12a" leaves 12 in it), so callers must
    // test the result before using v.
    v = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    // Whatever follows the number must be blanks up to the end: "12 " passes, "12a" does not.
    return *end == '\0';
}

// Empty text counts as blank too, as the loop, which starts at 1 like AnsiString's indexes, does
// not run.
bool Blank(const AnsiString& text) {
    for (int i = 1; i <= text.Length(); ++i)
        if (text[i] != ' ') return false;
    return true;
}

// The point pen of a line series from the two width controls.
void LinePointPen(const TChartLooks& l, TChartSeries* s) {
    if (!s->PointerVisible) return;
    // A cross style consists of pen strokes only, so it follows the line width. With LineWidth 2
    // and OutlineWidth 0, style 5 gets a visible pen of 2, while style 0 gets a hidden one.
    s->PointerPen.Width = Cross(s->PointerStyle) ? l.LineWidth : l.OutlineWidth;
    s->PointerPen.Visible = s->PointerPen.Width > 0;
}

void LinesOf(const TChartLooks& l, TChart& c, TChartSeries* s) {
    if (s->Kind() == skLine) {
        LinePointPen(l, s);
        // In 3D LinePen serves as a black outline and follows OutlineWidth; in a flat chart it is
        // the series line itself, in the series colour and LineWidth.
        if (c.View3D) {
            s->LinePen.Visible = l.OutlineWidth > 0;
            s->LinePen.Width = l.OutlineWidth;
            s->LinePen.Color = clBlack;
        } else {
            s->LinePen.Visible = l.LineWidth > 0;
            s->LinePen.Width = l.LineWidth;
            s->LinePen.Color = s->SeriesColor;
        }
    } else if (auto* p = dynamic_cast<TQvPointSeries*>(s)) {
        p->AvgPen.Width = p->RegressionPen.Width = l.LineWidth;
        // Cross points would vanish at OutlineWidth 0, so their pen takes the line width and is
        // switched on.
        if (Cross(p->PointerStyle)) {
            p->PointerPen.Width = l.LineWidth;
            p->PointerPen.Visible = true;
        } else {
            p->PointerPen.Width = l.OutlineWidth;
            p->PointerPen.Visible = l.OutlineWidth > 0;
        }
    }
}

}  // namespace

void View(const TChartLooks& l, TChart& c) {
    // The pen, rotation and recolouring code reads the chart's View3D, not the setting, so a 3D
    // change must be put on the chart before those functions run.
    c.View3D = l.View3D;
    c.Chart3DPercent = l.Depth;
    c.Zoom = l.Zoom;
    c.HorizOffset = l.HorizOffset;
    c.VertOffset = l.VertOffset;
    c.FontZoom = l.FontZoom;
    c.MarginTop = l.MarginTop;
    // These two settings are positions measured from the left and top edges: 95 gives a right
    // margin of 5, and 90 below gives a bottom margin of 10.
    c.MarginRight = 100 - l.MarginRight;
    c.MarginBottom = 100 - l.MarginBottom;
    c.MarginLeft = l.MarginLeft;
}

void Orthogonal(const TChartLooks& l, int kind, TChart& c) { c.Orthogonal = kind == 3 ? false : l.Orthogonal; }

void Rotation(const TChartLooks& l, int kind, TChart& c) {
    if (kind == 3) {
        c.Orthogonal = false;
        c.Rotation = 0;
        return;
    }
    // Only Orthogonal depends on 3D. The angle is stored on a flat chart as well, so it is there
    // when 3D is switched on.
    if (c.View3D) c.Orthogonal = false;
    c.Rotation = l.Rotation;
}

void Elevation(const TChartLooks& l, TChart& c) {
    // There is no case for pie charts here: unlike the rotation, their elevation is taken from the
    // setting.
    if (c.View3D) c.Orthogonal = false;
    c.Elevation = l.Elevation;
}

void Bars(const TChartLooks& l, int kind, TChart& c) {
    EachSeries(c, [&](TChartSeries* s) {
        if (!IsBar(s)) return;
        s->Dark3D = l.BarShadow;
        s->SideMargins = l.BarMargins;
        // Styles 0 to 5 are plain and 6 is the gradient entry. BarGradient is written both ways,
        // or a gradient chosen earlier would stay on.
        if (l.BarStyle < 6) {
            s->BarGradient = false;
            s->BarStyle = l.BarStyle;
        } else {
            s->BarGradient = true;
            s->BarStyle = 6;
        }
        // The setting is used directly as the TMultiBar number, so its range of 0 to 3 must match
        // that enum. Other kinds keep the arrangement they have.
        if (kind == 0 || kind == 1) s->MultiBar = static_cast<TMultiBar>(l.Arrangement);
    });
}

void Pies(const TChartLooks& l, TChart& c) {
    EachSeries(c, [&](TChartSeries* s) {
        if (s->Kind() != skPie) return;
        s->PieExplodeBiggest = l.PieExplode;
        s->PieRotation = l.PieRotation;
        // Automatic is passed on as radius 0; the typed radius stays in the settings and returns
        // when automatic is switched off.
        s->PieRadiusX = l.PieAutoX ? 0 : l.PieRadiusX;
        s->PieRadiusY = l.PieAutoY ? 0 : l.PieRadiusY;
    });
}

void Points(const TChartLooks& l, TChart& c) {
    EachSeries(c, [&](TChartSeries* s) {
        if (IsScatter(s)) {
            s->PointerSize = l.ScatterPointSize;
            // The Pareto line takes the new size but keeps its own point style.
            if (!IsPareto(s)) s->PointerStyle = l.ScatterPointStyle;
        } else if (s->Kind() == skLine) {
            s->PointerSize = l.LinePointSize;
            s->PointerStyle = l.LinePointStyle;
        }
    });
    // Pens depend on the point style just set, since cross styles use the line width. Lines goes
    // second: for plain scatter points it replaces the outline pen's width and visibility but
    // keeps its colour.
    Outlines(l, c);
    Lines(l, c);
}

void Marks(const TChartLooks& l, int kind, TChart& c) {
    EachSeries(c, [&](TChartSeries* s) {
        if (IsPareto(s)) return;
        // Scatter charts have their own visibility setting and keep their label colour and font;
        // the leader, frame and transparency settings below apply to both cases.
        if (kind == 8) {
            s->MarksVisible = l.ScatterMarks;
        } else {
            s->MarksVisible = l.MarksVisible;
            s->MarksBackColor = l.LabelBackColor;
            s->MarksFont = l.LabelFont;
        }
        s->MarksArrowLength = l.LeaderLength;
        s->MarksLeaderVisible = l.Leaders;
        s->MarksFrameVisible = l.LabelFrame;
        s->MarksTransparent = l.LabelTransparent;
    });
}

void Legend(const TChartLooks& l, int kind, TChart& c) {
    const int need = kind == 7 || kind == 9 ? 3 : 2;
    // With fewer series Visible is not written, so SetChartProp's choice stands: a pie with one
    // series keeps its legend whatever LegendShown says.
    if (c.SeriesCount() >= need) c.Legend.Visible = l.LegendShown;
    c.Legend.Alignment = l.LegendPos;
    c.Legend.SymbolWidth = l.LegendColorWidth;
    c.Legend.TopPos = l.LegendStart;
    c.Legend.Margin = l.LegendDistance;
    c.Legend.ShadowColor = l.LegendShadow ? clGray : clNone;
    c.Legend.FrameVisible = l.LegendFrame;
    c.Legend.Transparent = l.LegendTransparent;
}

void Axes(const TChartLooks& l, int kind, TChart& c) {
    c.BottomAxis.Visible = l.BottomAxisVisible;
    c.BottomAxis.LabelsAngle = l.BottomLabelAngle;
    c.LeftAxis.MaximumOffset = l.LeftTopGap;
    if (c.RightAxis.Visible) c.RightAxis.MaximumOffset = l.RightTopGap;
    c.BottomAxis.MaximumOffset = l.BottomRightGap;
    // In these kinds the bottom axis carries values. In the others SetChartProp gives it text
    // labels, so typed limits and increments have no use there.
    const bool bottomValues = kind == 1 || kind == 6 || kind == 8;
    if (bottomValues) SetIncrement(l.BottomIncrement, c.BottomAxis);
    SetIncrement(l.LeftIncrement, c.LeftAxis);
    if (c.RightAxis.Visible) SetIncrement(l.RightIncrement, c.RightAxis);
    // Kinds 1 and 6 have text labels on the left axis, so only its increment is set, not its
    // limits.
    if (kind != 1 && kind != 6) {
        SetAxisMaximum(l.LeftMax, c.LeftAxis);
        SetAxisMinimum(l.LeftMin, c.LeftAxis);
    }
    if (kind == 9) {
        // Under the right rule each end is tested against the present other end, so order counts.
        // Going from 0..10 to 20..30 works with the maximum first; a minimum of 20 tried first
        // would be refused against 10.
        SetAxisMaximum(l.RightMax, c.RightAxis, true);
        SetAxisMinimum(l.RightMin, c.RightAxis, true);
    }
    if (bottomValues) {
        SetAxisMaximum(l.BottomMax, c.BottomAxis);
        SetAxisMinimum(l.BottomMin, c.BottomAxis);
    }
}

void Outlines(const TChartLooks& l, TChart& c) {
    EachSeries(c, [&](TChartSeries* s) {
        if (IsBar(s)) {
            s->BarPen = l.OutlinePen;
        } else if (s->Kind() == skPie) {
            s->PiePen = l.OutlinePen;
        } else if (s->Kind() == skArea) {
            // An area series has two pens, and both must change together to give one outline.
            s->LinePen = s->AreaLinesPen = l.OutlinePen;
        } else if (s->Kind() == skLine) {
            // The points of a line series do not take the outline pen; their width comes from the
            // two width settings.
            LinePointPen(l, s);
            if (c.View3D) {
                s->LinePen = l.OutlinePen;
            } else {
                s->LinePen.Visible = l.LineWidth > 0;
                s->LinePen.Width = l.LineWidth;
                s->LinePen.Color = s->SeriesColor;
            }
        } else if (IsScatter(s)) {
            // The outline pen would replace the strokes a cross style is made of, so such points
            // go through the line width rule instead.
            if (Cross(s->PointerStyle)) LinesOf(l, c, s);
            else s->PointerPen = l.OutlinePen;
        }
    });
}

void Lines(const TChartLooks& l, TChart& c) {
    EachSeries(c, [&](TChartSeries* s) { LinesOf(l, c, s); });
}

void Titles(const TChartLooks& l, TChart& c) {
    c.Title = l.Title;
    c.LeftAxis.Title = l.LeftTitle;
    c.BottomAxis.Title = l.BottomTitle;
    if (c.RightAxis.Visible) c.RightAxis.Title = l.RightTitle;
}

bool SetIncrement(const AnsiString& text, TChartAxis& axis) {
    double v = 0;
    if (Blank(text)) v = 0;
    else if (!ToDouble(text, v)) return false;
    // A negative number is accepted but stored as 0, the automatic increment: "-5" gives 0 and
    // true.
    axis.Increment = v < 0 ? 0 : v;
    return true;
}

bool SetAxisMaximum(const AnsiString& text, TChartAxis& axis, bool rightRule) {
    if (Blank(text)) {
        axis.SplitAutomatic();
        axis.AutomaticMaximum = true;
        return true;
    }
    double v = 0;
    if (!ToDouble(text, v)) return false;
    // Refused before the axis is touched, so a failed call leaves both limits and the automatic
    // flags as they were. A maximum equal to the minimum passes.
    if (rightRule && v < axis.Minimum) return false;
    axis.SplitAutomatic();
    axis.AutomaticMaximum = false;
    // A stored range that is already reversed is straightened first. With minimum 10 and maximum
    // 5, typing 20 gives 5..20; without this step it would give 10..20.
    if (axis.Maximum < axis.Minimum) axis.Minimum = axis.Maximum;
    // The other end gives way to the typed one: on 10..50, typing 5 gives 5..5.
    if (!(axis.Minimum < v)) axis.Minimum = v;
    axis.Maximum = v;
    return true;
}

bool SetAxisMinimum(const AnsiString& text, TChartAxis& axis, bool rightRule) {
    if (Blank(text)) {
        axis.SplitAutomatic();
        axis.AutomaticMinimum = true;
        return true;
    }
    double v = 0;
    if (!ToDouble(text, v)) return false;
    if (rightRule && axis.Maximum < v) return false;
    axis.SplitAutomatic();
    axis.AutomaticMinimum = false;
    if (axis.Maximum < axis.Minimum) axis.Minimum = axis.Maximum;
    // Mirror of the maximum's rule: on 0..10, typing 20 gives 20..20. As Axes sets the minimum
    // last, a left maximum of 5 with a minimum of 8 ends as 8..8.
    if (!(axis.Maximum > v)) axis.Maximum = v;
    axis.Minimum = v;
    return true;
}

void ChangeChartColor(const TChartLooks& l, int kind, TChart& c) {
    const CColorList &graph = l.ColorLists[1], &line = l.ColorLists[2], &point = l.ColorLists[3];
    // A line drawn over bars (bar and line) never takes a bar's colour: the next line colour that differs
    // from every bar's, else the line colour as listed.
    std::vector<TColor> barColours;
    // Bar colours are collected before any series is recoloured, by the same index rule as the
    // main loop below, so a line can avoid bars that come after it.
    for (int i = 0; i < c.SeriesCount(); ++i)
        if (IsBar(c.Series(i)))
            barColours.push_back(graph.At(IsPareto(c.Series(i)) ? 1 : i));
    auto lineColour = [&](int k) {
        for (int step = 0; step < 40; ++step) {
            const TColor colour = line.At(k + step * std::max<int>(1, int(barColours.size())));
            if (std::find(barColours.begin(), barColours.end(), colour) == barColours.end()) return colour;
        }
        return line.At(k);
    };
    // k counts line series only, while i counts all series: a line after two bars still starts at
    // entry 0 of lists 2 and 3.
    int k = 0;
    for (int i = 0; i < c.SeriesCount(); ++i) {
        TChartSeries* s = c.Series(i);
        s->SeriesColor = graph.At(IsPareto(s) ? 1 : i);
        if (s->Kind() == skLine) {
            s->SeriesColor = lineColour(k);
            s->LinePen.Color = c.View3D ? clBlack : s->SeriesColor;
            s->PointerColor = s->PointerPen.Color = point.At(k);
            for (int j = 0; j < s->Count(); ++j)
                if (!s->IsNull(j)) s->SetPointColor(j, s->SeriesColor);
            ++k;
            // Line points already have the line's colour; going on would repaint them from the
            // graph list.
            continue;
        }
        if (auto* p = dynamic_cast<TQvPointSeries*>(s)) {
            p->AvgPen.Color = line.At(i);
            p->RegressionPen.Color = point.At(i);
        }
        if (s->Kind() == skPie) {
            // Entry 0 goes to the last point: with four points, point 3 gets entry 0 and point 0
            // gets entry 3.
            for (int j = 0; j < s->Count(); ++j) s->SetPointColor(s->Count() - 1 - j, graph.At(j));
            continue;
        }
        for (int j = 0; j < s->Count(); ++j)
            if (!s->IsNull(j)) s->SetPointColor(j, graph.At(i));
    }
    Marks(l, kind, c);
    // Must follow the recolouring, because in a flat chart Outlines copies SeriesColor into the
    // line pen.
    Outlines(l, c);
}

// The pointer leads into the chart's own series, so it must not be kept after that series is
// removed. Series of other kinds are passed over.
const TChartPen* GetOutlinePen(const TChart& c) {
    for (int i = 0; i < c.SeriesCount(); ++i) {
        const TChartSeries* s = c.Series(i);
        if (IsBar(s)) return &s->BarPen;
        if (s->Kind() == skPie) return &s->PiePen;
        if (s->Kind() == skArea || s->Kind() == skLine) return &s->LinePen;
        if (IsScatter(s)) return &s->PointerPen;
    }
    return nullptr;
}

void GetChartValue(const TChartLooks& l, int kind, TChart& c) {
    Axes(l, kind, c);
    Bars(l, kind, c);
    Legend(l, kind, c);
    View(l, c);
    Pies(l, c);
    Points(l, c);
    Rotation(l, kind, c);
    Elevation(l, c);
    // Needs View before it for the 3D test.
    ChangeChartColor(l, kind, c);  // the labels and outlines too
    // In 3D the recolouring ends with line series holding the whole outline pen; this brings back
    // the black pen at OutlineWidth.
    Lines(l, c);
    Titles(l, c);
    // Titles skips a hidden right axis, so a title left from an earlier kind is cleared here.
    if (!c.RightAxis.Visible) c.RightAxis.Title = AnsiString();
    // Rotation and Elevation have just switched Orthogonal off in a 3D chart. Any earlier and the
    // setting would be lost; kind 3 stays off.
    Orthogonal(l, kind, c);
}

void SetChartProp(int kind, TChart& c, int captionCount) {
    for (TChartAxis* a : {&c.LeftAxis, &c.BottomAxis}) {
        // Drops limits fixed for an earlier chart; Axes fixes the typed ones again afterwards.
        a->Automatic = a->AutomaticMinimum = a->AutomaticMaximum = true;
    }
    c.Foot = AnsiString();
    c.SubTitleFont = c.BottomAxis.TitleFont;
    // After the font copy, which would otherwise overwrite the colour.
    c.SubTitleFont.Color = c.TitleFont.Color;
    c.SubTitle = AnsiString();
    // Kinds 1 and 6 lie on their side: names go up the left axis and values along the bottom, so
    // ticks go to the bottom axis.
    if (kind == 1 || kind == 6) {
        c.LeftAxis.LabelsAsText = true;
        c.BottomAxis.LabelsAsText = false;
        c.LeftAxis.TicksVisible = false;
        c.BottomAxis.TicksVisible = true;
    } else if (kind == 8) {
        c.LeftAxis.LabelsAsText = c.BottomAxis.LabelsAsText = false;
        c.LeftAxis.TicksVisible = c.BottomAxis.TicksVisible = true;
    } else {
        c.LeftAxis.LabelsAsText = false;
        c.LeftAxis.TicksVisible = true;
        c.BottomAxis.LabelsAsText = true;
        c.BottomAxis.TicksVisible = false;
    }
    // Hidden first, so that a chart changed from kind 9 to another loses its right axis.
    c.RightAxis.Visible = false;
    if (kind == 9) {
        c.RightAxis.Automatic = c.RightAxis.AutomaticMinimum = c.RightAxis.AutomaticMaximum = true;
        c.RightAxis.LabelFormat = "#,##0.###";
        c.RightAxis.TitleAngle = 90;
        c.RightAxis.TicksVisible = true;
        c.RightAxis.Visible = true;
    }
    c.Legend.MaxRows = 100;
    if (kind == 3) {
        c.Legend.Inverted = true;
        c.Legend.Visible = true;
        c.LeftAxis.Visible = c.BottomAxis.Visible = false;
    } else {
        c.Legend.Inverted = false;
        c.LeftAxis.Visible = c.BottomAxis.Visible = true;
        // A first choice by captions; Legend replaces it once the chart has enough series.
        c.Legend.Visible = captionCount > 1;
    }
}

void MarkContentChange(int contents[4], int code, bool checked) {
    int at = -1;
    for (int i = 0; i < 4; ++i)
        if (contents[i] == code) at = i;
    if (at >= 0 && !checked) {
        contents[at] = 0;
    } else if (at < 0 && checked) {
        for (int i = 0; i < 4; ++i)
            if (contents[i] <= 0) {
                contents[i] = code;
                break;
            }
    }
    // Closes gaps in place. out never passes i, so no unread entry is overwritten: clearing 2 in
    // {1, 2, 3, 0} leaves {1, 0, 3, 0}, then {1, 3, 0, 0}.
    int out = 0;
    for (int i = 0; i < 4; ++i)
        if (contents[i] > 0) contents[out++] = contents[i];
    // Without this the moved codes would also remain at their old places, as in {1, 3, 3, 0}.
    for (; out < 4; ++out) contents[out] = 0;
}

bool ChartSync(const TChart& cur, TChart& other, const void* object) {
    // Objects are recognised by address alone, so the two arrays must keep the same order. A
    // wall's gradient address copies the whole wall.
    const TChartWall* walls[] = {&cur.BackWall, &cur.LeftWall, &cur.BottomWall, &cur.RightWall};
    TChartWall* owalls[] = {&other.BackWall, &other.LeftWall, &other.BottomWall, &other.RightWall};
    for (int i = 0; i < 4; ++i)
        if (object == walls[i] || object == &walls[i]->Gradient) {
            *owalls[i] = *walls[i];
            return true;
        }
    if (object == &cur.Gradient) {
        // The plain colour follows the gradient's start colour, not cur.Color, so both charts need
        // not agree in it afterwards.
        other.Color = cur.Gradient.StartColor;
        other.Gradient = cur.Gradient;
        return true;
    }
    if (object == &cur.Legend.Gradient) {
        other.Legend.Color = cur.Legend.Gradient.StartColor;
        other.Legend.Gradient = cur.Legend.Gradient;
        return true;
    }
    const TChartAxis* axes[] = {&cur.LeftAxis, &cur.BottomAxis, &cur.RightAxis};
    TChartAxis* oaxes[] = {&other.LeftAxis, &other.BottomAxis, &other.RightAxis};
    if (object == &cur.TitleFont) {
        other.TitleFont = cur.TitleFont;
        return true;
    }
    if (object == &cur.Legend.Font) {
        other.Legend.Font = cur.Legend.Font;
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (object == &axes[i]->TitleFont) oaxes[i]->TitleFont = axes[i]->TitleFont;
        else if (object == &axes[i]->LabelsFont) oaxes[i]->LabelsFont = axes[i]->LabelsFont;
        else if (object == &axes[i]->AxisPen) oaxes[i]->AxisPen = axes[i]->AxisPen;
        else if (object == &axes[i]->GridPen) oaxes[i]->GridPen = axes[i]->GridPen;
        else continue;
        return true;
    }
    return false;
}

}  // namespace ChartLooksApply
