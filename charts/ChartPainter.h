// ChartPainter: lays a TChart out in a rectangle and draws it on a vcl canvas: panel, titles, 3D walls,
// axes with labels, the series (bars in 3D, horizontal bars, lines, areas, points, several pies) and the
// legend. The same drawing serves the screen and images; it records the point boxes for hit tests.
#pragma once
#include "charts/model/Chart.h"
#include "vcl/Canvas.h"

namespace ChartPainter {
void Paint(TChart& chart, TCanvas& canvas, const TRect& bounds);
// The legend's entries as drawn: one per slice of a pie chart's first pie, else one per series shown in
// the legend; at most the first most of them.
std::vector<std::pair<AnsiString, TColor>> LegendItems(const TChart& chart, size_t most = size_t(-1));
}  // namespace ChartPainter
