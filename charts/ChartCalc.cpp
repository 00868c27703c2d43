// The computations of summary charts: label texts, stack sums, 100% axis labels, least squares.
#include "charts/ChartCalc.h"

#include <cmath>
#include <cstdio>

namespace ChartCalc {

// Derives label texts, sums, fitted lines and hit-test results from a chart's series, axes and
// rectangles. MarkText draws its totals from StackSum where the graph is stacked, otherwise from
// the series itself. CalcScatterLines stores averages and the LeastSM fit in the scatter series,
// while CalcCrossedPt cuts a given line to the axis ranges. The axis positions and the rectangles
// CalcPart tests are read as they stand, so the chart must be laid out first.
double StackSum(const TChartSeries& series, int index) {
    if (index < 0) return 0;
    const TChart* chart = series.ParentChart();
    if (!chart) return index < series.Count() ? series.Value(index) : 0;
    double sum = 0;
    bool horizontal = series.Horizontal();
    for (int s = chart->SeriesCount() - 1; s >= 0; --s) {
        const TChartSeries* other = chart->Series(s);
        if (other->Count() > index) sum += horizontal ? other->XValue(index) : other->YValue(index);
    }
    return sum;
}

namespace {

// A ratio in the pattern "0.##": at most two decimals, trailing zeros dropped.
AnsiString Percent(double ratio) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", ratio);
    AnsiString s(buf);
    // AnsiString counts from 1. The two decimals are always present, so the trimming stops at the
    // point at the latest: "12.50" becomes "12.5", "40.00" becomes "40", and the zeros of "100"
    // survive.
    int n = s.Length();
    while (n > 0 && s[n] == '0') --n;
    if (n > 0 && s[n] == '.') --n;
    return s.SubString(1, n) + "%";
}

AnsiString Plain(const std::function<AnsiString(double)>& f, double v) {
    // An empty formatter falls back to %g, which keeps six significant digits.
    if (f) return f(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

AnsiString MarkText(const TChartSeries& series, int index, int graphKind, int stackMode, bool multiLine,
                    const TMarkFormat& format, const int contents[4]) {
    if (index < 0 || index >= series.Count()) return "";
    double v = series.Value(index);
    if (v == 0) return "";
    // Evaluated only when a ratio or total is asked for. Stacked graphs total across the series at
    // this index, others across the points of this series: 20 among 20, 30 and 50 gives 20%.
    auto total = [&] {
        if (graphKind == 5 || graphKind == 6 || ((graphKind == 0 || graphKind == 1) && stackMode >= 2))
            return StackSum(series, index);
        double sum = 0;
        for (int i = 0; i < series.Count(); ++i) sum += series.Value(i);
        return sum;
    };
    AnsiString text;
    for (int k = 0; k < 4; ++k) {
        AnsiString part;
        switch (contents[k]) {
            case 1: part = series.Label(index); break;
            case 2:
                part = Plain(graphKind == 9 && series.Kind() == skLine ? format.Sum2 : format.Sum, v);
                break;
            case 3: {
                double t = total();
                // Values of opposite sign can cancel to 0; the ratio then stays empty and is left
                // out together with its separator.
                if (t != 0) part = Percent(v / t * 100);
                break;
            }
            case 4: part = Plain(format.Sum, total()); break;
            default: break;
        }
        if (part.IsEmpty()) continue;
        if (!text.IsEmpty()) text += multiLine ? "\r" : " / ";
        text += part;
    }
    return text;
}

bool AxisLabel100(const TChartAxis& axis, const TChart& chart, int index, int graphKind,
                  const std::vector<AnsiString>& captions, AnsiString& label) {
    // Axes are recognised by address, so axis must be a member of this chart and not a copy.
    bool ours = (graphKind == 5 && &axis == &chart.BottomAxis) || (graphKind == 6 && &axis == &chart.LeftAxis);
    if (!ours) return false;
    // Answering true with an empty text blanks the label, whereas false leaves the chart's own
    // label in place.
    if (captions.size() < 2) {
        label = "";
        return true;
    }
    if (index < 0 || index >= int(captions.size())) return false;
    label = captions[index];
    return true;
}

bool LeastSM(const TChartSeries& series, double& slope, double& intercept) {
    double n = series.Count(), sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int i = 0; i < series.Count(); ++i) {
        double x = series.XValue(i), y = series.YValue(i);
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    // Zero with no points, one point or equal x values. For (0,1), (1,3), (2,5): d = 3 * 5 - 3 * 3
    // = 6, slope = (39 - 27) / 6 = 2, intercept = (45 - 39) / 6 = 1.
    double d = n * sxx - sx * sx;
    if (d == 0) return false;
    slope = (n * sxy - sx * sy) / d;
    intercept = (sxx * sy - sx * sxy) / d;
    return true;
}

bool CalcCrossedPt(const TChart& chart, double a, double b, double points[4]) {
    double xmin = chart.BottomAxis.Minimum, xmax = chart.BottomAxis.Maximum;
    double ymin = chart.LeftAxis.Minimum, ymax = chart.LeftAxis.Maximum;
    auto inY = [&](double y) { return y >= ymin && y <= ymax; };
    auto inX = [&](double x) { return x >= xmin && x <= xmax; };
    // One end: the line at the edge x if it lies within the Y range, else where it meets the top or the
    // bottom edge it passes there (the top for a falling line at the left, the bottom at the right).
    auto end = [&](double x, double* out) {
        double y = a * x + b;
        if (inY(y)) {
            out[0] = x, out[1] = y;
            return true;
        }
        // With both ranges 0 to 10, y = 2x reaches 20 at the right edge, so that end moves to the
        // top at x = 5. A flat line outside the range has no crossing, and testing a first avoids
        // dividing by zero.
        const double yEdge = y > ymax ? ymax : ymin;
        if (a == 0 || !inX((yEdge - b) / a)) return false;
        out[0] = (yEdge - b) / a, out[1] = yEdge;
        return true;
    };
    return end(xmin, points) && end(xmax, points + 2);
}

void CalcScatterLines(TQvPointSeries& s, const TChart& chart, bool average, bool regression) {
    // An empty series would divide by zero; its averages keep their earlier values.
    if (average && s.Count() > 0) {
        double sx = 0, sy = 0;
        for (int i = 0; i < s.Count(); ++i) sx += s.XValue(i), sy += s.YValue(i);
        s.AvgX = sx / s.Count();
        s.AvgY = sy / s.Count();
        s.AvgXPos = chart.BottomAxis.CalcPosValue(s.AvgX);
        s.AvgYPos = chart.LeftAxis.CalcPosValue(s.AvgY);
    }
    // When the fit fails, Slope and Intercept keep their old values, so RegressionValid has to be
    // checked before they are used.
    if (regression) s.RegressionValid = LeastSM(s, s.Slope, s.Intercept);
}

namespace {
// Right and bottom edges are exclusive, so a point on a border shared by two areas belongs to one
// of them, and an empty rectangle contains nothing.
bool Inside(const TChartRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
bool HasTitle(const TChartAxis& a) { return a.TitleRect.Bottom > a.TitleRect.Top; }
}  // namespace

int CalcPart(const TChart& chart, int x, int y, TChartRect& rect) {
    // Title and legend are tested before the bands, so they win where they overlap one.
    if (Inside(chart.TitleRect, x, y)) {
        rect = chart.TitleRect;
        return 5;
    }
    if (Inside(chart.LegendRect, x, y)) {
        rect = chart.LegendRect;
        return 6;
    }
    const TChartRect& p = chart.ChartRect;
    const TChartRect& b = chart.Bounds;
    // The bands around the plot, out to the panel's edge or, with an axis title, to the title's outer edge.
    const TChartRect bands[4] = {
        {HasTitle(chart.LeftAxis) ? chart.LeftAxis.TitleRect.Left : b.Left, p.Top, p.Left, p.Bottom},
        {p.Left, p.Bottom, p.Right, HasTitle(chart.BottomAxis) ? chart.BottomAxis.TitleRect.Bottom : b.Bottom},
        {p.Right, p.Top, HasTitle(chart.RightAxis) ? chart.RightAxis.TitleRect.Right : b.Right, p.Bottom},
        {p.Left, HasTitle(chart.TopAxis) ? chart.TopAxis.TitleRect.Top : b.Top, p.Right, p.Top},
    };
    // The codes name roles: they follow where the categories and values lie.
    static const int kCodes[3][4] = {{1, 2, 3, 4}, {2, 1, 4, 3}, {1, 3, 2, 2}};
    int layout = 0;
    // Runs from the last series back and stops at the first horizontal bar or scatter series; with
    // neither, layout 0 stays.
    for (int s = chart.SeriesCount() - 1; s >= 0; --s) {
        const TChartSeries* ser = chart.Series(s);
        if (ser->Kind() == skHorizBar) {
            layout = 1;
            break;
        }
        if (dynamic_cast<const TQvPointSeries*>(ser)) {
            layout = 2;
            break;
        }
    }
    // The band order is left, bottom, right, top, as in the columns of kCodes: with horizontal
    // bars the left band answers 2 and the bottom band 1.
    for (int k = 0; k < 4; ++k)
        if (Inside(bands[k], x, y)) {
            rect = bands[k];
            return kCodes[layout][k];
        }
    if (Inside(p, x, y)) {
        rect = p;
        return 7;
    }
    // The corners diagonal to the plot lie in no band and end here, unless the title or legend
    // covers them.
    return 0;
}

}  // namespace ChartCalc
