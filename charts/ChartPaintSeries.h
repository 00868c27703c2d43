// ChartPaintSeries: the chart painter's drawing of the series on a laid-out chart: bars in seven styles
// with their 3D sides, outline pen and dark sides; lines (flat with their pen, in 3D as bands outlined by
// it), areas (in 3D with their top and side), points in twelve shapes with their pen; pies with rotation,
// radii, the biggest slice pulled out and, in 3D, tilted with their edge showing; and the data labels with their font, background, frame and leader. Each records the point
// boxes for hit tests.
#pragma once
#include "charts/model/Chart.h"
#include "vcl/Canvas.h"

namespace ChartPaintSeries {

// The series of a chart with axes over plot; depth is the offset of the plot's back from its front.
void Series(TChart& chart, TCanvas& c, const TRect& plot, bool horizontal, TPoint depth);
// One pie per series side by side in area; threeD tilts them and draws their edge.
void Pies(TChart& chart, TCanvas& c, const TRect& area, bool threeD);
// The data labels of the series whose marks are visible; base is the font a label font starts from.
void Marks(TChart& chart, TCanvas& c, const TFont& base);

}  // namespace ChartPaintSeries
