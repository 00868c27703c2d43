// TChart: owning series, automatic axis ranges and the point hit test.
#include "charts/model/Chart.h"

#include <algorithm>
#include <cmath>

// Keeps a chart's series and settings and derives the axis ranges and hit tests from them. The
// chart owns its series, and each added one points back to it. CalcAxisRanges reads the series and
// writes the axis limits, so it has to run again after values change. Clicked looks at PointBoxes
// alone and answers for the boxes last stored there.
TChart::TChart() {
    RightAxis.Visible = false;
    TopAxis.Visible = false;
    LeftWall.Color = BottomWall.Color = RightWall.Color = 0xC0C0C0;
}

// Copies settings, not series or PointBoxes. A new setting must be added here by hand, or
// TQvChart::Clone will not carry it over.
void TChart::Assign(const TChart& o) {
    LeftAxis = o.LeftAxis;
    RightAxis = o.RightAxis;
    BottomAxis = o.BottomAxis;
    TopAxis = o.TopAxis;
    Title = o.Title;
    SubTitle = o.SubTitle;
    Foot = o.Foot;
    SubTitleVisible = o.SubTitleVisible;
    View3D = o.View3D;
    Chart3DPercent = o.Chart3DPercent;
    View3DWalls = o.View3DWalls;
    TitleFont = o.TitleFont;
    SubTitleFont = o.SubTitleFont;
    Orthogonal = o.Orthogonal;
    Rotation = o.Rotation;
    Elevation = o.Elevation;
    Zoom = o.Zoom;
    FontZoom = o.FontZoom;
    HorizOffset = o.HorizOffset;
    VertOffset = o.VertOffset;
    MarginTop = o.MarginTop;
    MarginRight = o.MarginRight;
    MarginBottom = o.MarginBottom;
    MarginLeft = o.MarginLeft;
    Color = o.Color;
    Gradient = o.Gradient;
    BackWall = o.BackWall;
    LeftWall = o.LeftWall;
    BottomWall = o.BottomWall;
    RightWall = o.RightWall;
    Legend = o.Legend;
    BarWidthPercent = o.BarWidthPercent;
}

TChartSeries* TChart::AddSeries(std::unique_ptr<TChartSeries> s) {
    s->chart_ = this;
    series_.push_back(std::move(s));
    // The pointer stays valid as the vector grows, because the series itself does not move.
    return series_.back().get();
}

// The target index counts after the removal: moving 0 to 2 in A, B, C gives B, C, A. Neither index
// is checked.
void TChart::MoveSeries(int from, int to) {
    auto s = std::move(series_[from]);
    series_.erase(series_.begin() + from);
    series_.insert(series_.begin() + to, std::move(s));
}

namespace {

void Widen(double& lo, double& hi, double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void Apply(TChartAxis& axis, double lo, double hi) {
    const bool autoMin = axis.Automatic || axis.AutomaticMinimum, autoMax = axis.Automatic || axis.AutomaticMaximum;
    if (!autoMin && !autoMax) return;
    if (lo > hi) lo = hi = 0;
    if (lo == hi) hi = lo + 1;
    // A set end stays; the automatic one keeps the range from being empty.
    if (!autoMin) lo = axis.Minimum;
    if (!autoMax) hi = axis.Maximum;
    // With a set minimum of 50 and data up to 30, the maximum becomes 51; with a set maximum of -5
    // and lo at 0, the minimum becomes -6.
    if (hi <= lo) (autoMax ? hi : lo) = autoMax ? lo + 1 : hi - 1;
    axis.Minimum = lo;
    axis.Maximum = hi;
}

}  // namespace

void TChart::CalcAxisRanges() {
    // Starting from 0 keeps zero on the value axes: values from 20 to 80 give 0 to 80.
    double lo[2] = {0, 0}, hi[2] = {0, 0};  // value axes: left (or bottom for horizontal bars), right
    double cLo = 0, cHi = 0;                // the category or X axis
    bool anyX = false, percent = false;
    std::vector<double> posStack, negStack;
    for (const auto& s : series_) {
        if (s->Kind() == skPie) continue;
        int a = s->UseRightAxis ? 1 : 0;
        bool stacked = (s->Kind() == skBar || s->Kind() == skHorizBar) &&
                       (s->MultiBar == mbStacked || s->MultiBar == mbStacked100);
        if (s->MultiBar == mbStacked100 && stacked) percent = true;
        if (posStack.size() < size_t(s->Count())) {
            posStack.resize(s->Count(), 0);
            negStack.resize(s->Count(), 0);
        }
        for (int i = 0; i < s->Count(); ++i) {
            if (s->IsNull(i)) continue;
            double v = s->Value(i);
            // Horizontal bars hold their category position in Y.
            double c = s->Horizontal() ? s->YValue(i) : s->XValue(i);
            // The first point that is not null seeds this range, so unlike the value ranges it
            // need not include 0.
            if (!anyX) cLo = cHi = c, anyX = true;
            Widen(cLo, cHi, c);
            // Positive and negative values pile up separately: 3, -2 and 4 at one point reach 7
            // and -2.
            if (stacked) {
                (v >= 0 ? posStack[i] : negStack[i]) += v;
                Widen(lo[a], hi[a], v >= 0 ? posStack[i] : negStack[i]);
            } else {
                Widen(lo[a], hi[a], v);
            }
        }
    }
    // The first series decides the orientation for the whole chart.
    bool horizontal = !series_.empty() && series_[0]->Horizontal();
    if (percent) lo[0] = 0, hi[0] = 100;
    bool scatter = !series_.empty() && series_[0]->Kind() == skPoint;
    if (scatter && anyX) {
        // Scatter charts show X as values: pad a zero-width range.
        if (cLo == cHi) cLo -= 1, cHi += 1;
    } else {
        // Half a category of room at both ends: positions 0 to 4 give -0.5 to 4.5.
        cLo -= 0.5;
        cHi += 0.5;
    }
    Apply(horizontal ? BottomAxis : LeftAxis, lo[0], hi[0]);
    Apply(horizontal ? LeftAxis : BottomAxis, cLo, cHi);
    Apply(RightAxis, lo[1], hi[1]);
}

bool TChart::Clicked(int x, int y, int& series, int& point) const {
    // Runs backwards, so the later series wins where boxes overlap.
    for (int s = int(PointBoxes.size()) - 1; s >= 0; --s)
        for (int i = 0; i < int(PointBoxes[s].size()); ++i) {
            const TChartRect& r = PointBoxes[s][i];
            // Right and bottom edges are excluded: neighbouring boxes never share a pixel, and a
            // zero-width box is never hit.
            if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
                series = s;
                point = i;
                return true;
            }
        }
    return false;
}
