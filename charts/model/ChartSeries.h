// TChartSeries: one series of a chart (values, labels, colours, null points) and its kinds: vertical and
// horizontal bar, line, area, pie and point series. No Qt: a worker thread may fill a series.
#pragma once
#include <functional>
#include <vector>

#include "charts/model/ChartParts.h"
#include "rtl/AnsiString.h"
#include "rtl/Color.h"

class TChart;
class TChartAxis;

enum TSeriesKind { skBar, skHorizBar, skLine, skArea, skPie, skPoint };
// How bar series of one chart share a category: side by side, stacked, or stacked to 100%.
enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100 };

class TChartSeries {
public:
    explicit TChartSeries(TSeriesKind kind) : kind_(kind) {}
    virtual ~TChartSeries() = default;
    TChartSeries(const TChartSeries&) = delete;
    TChartSeries& operator=(const TChartSeries&) = delete;

    TSeriesKind Kind() const { return kind_; }
    // Horizontal bars carry their values on the X axis; every other kind on Y.
    bool Horizontal() const { return kind_ == skHorizBar; }
    TChart* ParentChart() const { return chart_; }

    // A point with value y (x is its index), label and colour (clDefault: the series colour).
    int Add(double y, const AnsiString& label = "", TColor color = clDefault);
    int AddXY(double x, double y, const AnsiString& label = "", TColor color = clDefault);
    // A point without a value: it keeps its label and category place but is not drawn.
    int AddNull(const AnsiString& label = "");
    void Clear();
    int Count() const { return static_cast<int>(y_.size()); }

    double XValue(int i) const { return x_[i]; }
    double YValue(int i) const { return y_[i]; }
    // The values the series shows: X for horizontal bars, else Y.
    double Value(int i) const { return Horizontal() ? x_[i] : y_[i]; }
    bool IsNull(int i) const { return null_[i]; }
    const AnsiString& Label(int i) const { return labels_[i]; }
    TColor PointColor(int i) const { return colors_[i] == clDefault ? SeriesColor : colors_[i]; }
    void SetPointColor(int i, TColor color) { colors_[i] = color; }

    // Orders the points by their values, largest first (Pareto bars); nulls go last.
    void SortDescending();

    AnsiString Title;
    TColor SeriesColor = clRed;
    bool ShowInLegend = true;
    bool MarksVisible = false;
    TMultiBar MultiBar = mbSide;
    bool UseRightAxis = false;  // values on the right axis instead of the left
    // The line of line and area series (its width is the series line width); its colour follows the series
    // unless the chart is 3D.
    TChartPen LinePen;
    // Outlines: of bars, of pie slices, of an area's lines, of points.
    TChartPen BarPen, PiePen, AreaLinesPen, PointerPen;
    bool Dark3D = true;       // bars: darker sides in 3D
    bool SideMargins = true;  // bars: space at both ends of the category axis
    bool BarGradient = false; // bars drawn with a gradient (style 6)
    // Data labels: leader length and visibility, frame, transparency, background colour and font.
    int MarksArrowLength = 10;
    bool MarksLeaderVisible = false, MarksFrameVisible = true, MarksTransparent = false;
    TColor MarksBackColor = 15793151;
    TFontTextValues MarksFont;
    // Pies: how far the largest slice is pulled out, the rotation and the radii (0: automatic).
    int PieExplodeBiggest = 0, PieRotation = 0, PieRadiusX = 0, PieRadiusY = 0;
    // Bars: 0 rectangle, 1 arrow, 2 cylinder, 3 pyramid, 4 inverted pyramid, 5 ellipse, 6 gradient rectangle.
    int BarStyle = 0;
    // Points of line and point series: 0 rectangle, 1 circle, 2 triangle, 3 down triangle, 4 cross,
    // 5 diagonal cross, 6 star, 7 diamond, 8 small dot, 9 nothing, 10 left triangle, 11 right triangle.
    int PointerStyle = 0;
    int PointerSize = 4;  // half the width of a point's mark in pixels
    bool PointerVisible = true;
    TColor PointerColor = clDefault;  // the points' fill of a line series; clDefault: the point's colour
    // The text of a point's data label, when marks are visible; unset: the value.
    std::function<void(const TChartSeries& series, int index, AnsiString& text)> OnGetMarkText;

private:
    friend class TChart;
    TSeriesKind kind_;
    TChart* chart_ = nullptr;
    std::vector<double> x_, y_;
    std::vector<AnsiString> labels_;
    std::vector<TColor> colors_;
    std::vector<bool> null_;
};

// The point series of scatter charts, keeping its averages and least-squares line for drawing.
class TQvPointSeries : public TChartSeries {
public:
    TQvPointSeries() : TChartSeries(skPoint) {}
    double AvgX = 0, AvgY = 0;
    int AvgXPos = 0, AvgYPos = 0;
    double Slope = 0, Intercept = 0;
    bool RegressionValid = false;
    TChartPen AvgPen{clBlue, 0, 2, true}, RegressionPen{clBlue, 0, 2, true};
};

// The cumulative-percentage line of a Pareto chart; its class tells it apart from other lines.
class TPaLineSeries : public TChartSeries {
public:
    TPaLineSeries() : TChartSeries(skLine) {}
};
