// TChart: the chart model: titles, 3D view, walls, gradient, legend, the four axes and the owned series.
// No Qt: the painter (charts/ChartPainter) lays it out and draws it; a worker may fill it while it is not
// drawn.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "charts/model/ChartAxis.h"
#include "charts/model/ChartSeries.h"
#include "rtl/Color.h"

class TChart {
public:
    TChart();
    virtual ~TChart() = default;
    TChart(const TChart&) = delete;
    TChart& operator=(const TChart&) = delete;

    // Copies the chart's settings (titles, view, walls, colours, legend, axes), not its series.
    void Assign(const TChart& other);

    // Takes ownership of the series; returns it.
    TChartSeries* AddSeries(std::unique_ptr<TChartSeries> s);
    void RemoveAllSeries() { series_.clear(); }
    // Moves the series at index from to index to, keeping the others' order.
    void MoveSeries(int from, int to);
    int SeriesCount() const { return static_cast<int>(series_.size()); }
    TChartSeries* Series(int i) const { return series_[i].get(); }

    // Sets the automatic axes' ranges from the series (stacks summed, 100% kinds 0..100).
    void CalcAxisRanges();
    // The hit test of a pixel: the series and point index under it, from the last layout; false if none.
    bool Clicked(int x, int y, int& series, int& point) const;

    TChartAxis LeftAxis{false}, RightAxis{false}, BottomAxis{true}, TopAxis{true};
    AnsiString Title, SubTitle, Foot;
    bool SubTitleVisible = false;
    TFontTextValues TitleFont, SubTitleFont;
    bool View3D = true;
    int Chart3DPercent = 50;  // depth of the 3D view, 1 to 100; 50 is a twentieth of the plot's width
    bool View3DWalls = true;
    // The 3D view: orthogonal (drawn straight) or turned by rotation and elevation (270 to 360 degrees);
    // zoom and font zoom in percent, the offsets in pixels.
    bool Orthogonal = true;
    int Rotation = 340, Elevation = 340, Zoom = 100, FontZoom = 100, HorizOffset = 0, VertOffset = 0;
    // The plot's margins in percent of the panel.
    int MarginTop = 5, MarginRight = 5, MarginBottom = 10, MarginLeft = 5;
    TColor Color = clWhite;          // the panel behind the chart
    TChartGradient Gradient;         // the panel's gradient, drawn in place of Color when visible
    TChartWall BackWall, LeftWall, BottomWall, RightWall;
    TChartLegend Legend;
    int BarWidthPercent = 70;
    // The label of a category axis position; may change the label the chart made.
    std::function<void(const TChartAxis& axis, int index, AnsiString& label)> OnGetAxisLabel;

    // Set by the painter's layout: the plot rectangle, the 3D depth in pixels and, per series, the boxes
    // of its points (for hit tests).
    TChartRect ChartRect;
    TChartRect Bounds, TitleRect, LegendRect;  // the panel inside its margins, the title, the legend (empty: none)
    int Depth = 0;
    int DepthX = 0, DepthY = 0;  // the plot's back lies this far right of and above its front
    std::vector<std::vector<TChartRect>> PointBoxes;

private:
    std::vector<std::unique_ptr<TChartSeries>> series_;
};
